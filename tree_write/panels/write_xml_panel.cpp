/*
 * Builds the panel of writeXML on top of TreeWriterPanel, adding the options that only the XML
 * form has. Values go from the action into the widgets in the constructor and come back through
 * the slots and commitEdits().
 */
#include "tree_write/panels/write_xml_panel.h"

#include "ui_write_xml_panel.h"

namespace {

TreePanelLook xmlLook()
{
    // The texts stand in the order of the item types, because the position chosen in the list is
    // stored as the type.
    return {
        .kindTexts = {"A simple text", "All columns stored inside different XML Tag Attributes",
                      "Some user-selected columns stored inside different XML Tag Attributes",
                      "All columns stored inside XML subtags", "Some user-selected columns stored inside XML subtags",
                      "One column to be placed inside quotes", "One column to be placed inside a tag",
                      "One pre-formated column \"as-is\"", "An XML-writer sub-level"},
        .kindListWidth = 34,
        .browseTitle = Interface_ActionWriteXML::tr("Choose XML file for save..."),
        .browseFilter = Interface_ActionWriteXML::tr("XML Files (*.XML);; All files (*.*)"),
        .viewer = "/foxe.exe",
    };
}

} // namespace

UpdateClassWidget* ActionWriteXML::createPanel(QWidget* parent)
{
    return new Interface_ActionWriteXML(parent, *this);
}

Interface_ActionWriteXML::Interface_ActionWriteXML(QWidget* parent, ActionWriteXML& action)
    : TreeWriterPanel(parent, action, xmlLook()), xml_(action), ui_(std::make_unique<Ui::Interface_ActionWriteXML>())
{
    // Needed before setupUi connects the slots, as setText() and setCurrentIndex() below already
    // call two of them.
    const auto guard = refreshing();
    ui_->setupUi(this);
    showSharedParameters();
    ui_->cbComma->setChecked(action.useComma);
    ui_->cbHumanReadable->setChecked(action.humanReadable);
    ui_->leIndentationStart->setText(action.indentStart);
    ui_->cmbCharEncoding->setCurrentIndex(static_cast<int>(action.charMode));
}

Interface_ActionWriteXML::~Interface_ActionWriteXML() = default;

void Interface_ActionWriteXML::commitEdits()
{
    // The base class handles the shared widgets but does not know the indentation field, which is
    // stored here through its own slot.
    TreeWriterPanel::commitEdits();
    if (typedInto(ui_->leIndentationStart))
        on_leIndentationStart_textChanged(ui_->leIndentationStart->text());
}
