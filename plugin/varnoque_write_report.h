#pragma once

#include <varnoque/plugin_interface.h>

#include <QObject>

/// The plug-in's root object. Q_PLUGIN_METADATA brings the entry point qt_plugin_instance, which hands it out.
class VarnoqueWriteReport final : public QObject, public VarnoquePluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VARNOQUE_PLUGIN_INTERFACE_ID)
    Q_INTERFACES(VarnoquePluginInterface)

public:
    ActionItem* createAction(int index, qint32 flags) override;
    void idleHook() override {}
    double interfaceVersion() override;
    void* firstZeroQuery() override { return nullptr; }
    void* secondZeroQuery() override { return nullptr; }
    ActionItem* xmlNodeQuery(XMLNode /*node*/) override { return nullptr; }
};
