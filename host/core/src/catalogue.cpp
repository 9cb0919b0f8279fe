/*
 * Gathers one prototype of each action that the plug-in library and the host offer, and makes new
 * actions by asking the prototype whose type name matches an XML element.
 */
#include "csv/read_csv.h"
#include "csv/write_csv.h"

#include <varnoque/catalogue.h>
#include <varnoque/plugin_interface.h>

#include <QCoreApplication>
#include <QPluginLoader>

VarnoquePluginInterface::~VarnoquePluginInterface() = default;

ActionCatalogue::ActionCatalogue()
{
    // Destroying a QPluginLoader does not unload its library, so the prototypes can outlive this
    // local.
    QPluginLoader loader(pluginPath());
    auto* plugin = qobject_cast<VarnoquePluginInterface*>(loader.instance());
    if (plugin == nullptr)
        throw std::runtime_error("cannot load the plug-in: " + loader.errorString().toStdString());

    constexpr int indexesToAsk = 64;
    for (int index = 0; index < indexesToAsk; ++index) {
        // An index without an action is skipped, so positions in pluginActions_ can differ from
        // plug-in indexes; pluginIndexes_ keeps the index for each position.
        if (ActionItem* action = plugin->createAction(index, 0)) {
            pluginActions_.emplace_back(action);
            pluginIndexes_.push_back(index);
        }
    }

    hostActions_.push_back(std::make_unique<ActionReadCSV>(XMLNode::emptyNode(), nullptr));
    hostActions_.push_back(std::make_unique<ActionWriteCSV>(XMLNode::emptyNode(), nullptr));
}

std::unique_ptr<ActionItem> ActionCatalogue::create(const XMLNode& element, GlobalParameters* globals) const
{
    // The plug-in's prototypes are searched first and win over a host action of the same type
    // name. An unknown name gives null.
    for (const auto* prototypes : {&pluginActions_, &hostActions_}) {
        for (const auto& prototype : *prototypes) {
            if (prototype->typeName() == element.getName())
                return std::unique_ptr<ActionItem>(prototype->newFromXML(element, globals));
        }
    }
    return nullptr;
}

QString ActionCatalogue::pluginPath()
{
    return QCoreApplication::applicationDirPath() + "/../lib/libVarnoqueWriteReport.so";
}
