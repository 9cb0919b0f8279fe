#include "tree_read/panels/read_json_panel.h"

#include "tree_read/panels/read_level_tab.h"
#include "ui_read_json_panel.h"

#include <varnoque/main_ui.h>

namespace {

ReaderPanelLook jsonLook()
{
    return {
        .browseTitle = Interface_ActionReadJSON::tr("Open (compressed) JSON file for read..."),
        .browseFilter = Interface_ActionReadJSON::tr(
            "JSON files (*.json);; Compressed XML files (*.rar *.zip *.gz *.lzo *.Z);; All files (*.*)"),
        .viewer = "/../JsonViewer/JsonView.exe",
        .packages = {".zip"},
    };
}

} // namespace

UpdateClassWidget* ActionReadJSON::createPanel(QWidget* parent)
{
    return new Interface_ActionReadJSON(parent, *this);
}

Interface_ActionReadJSON::Interface_ActionReadJSON(QWidget* parent, ActionReadJSON& action)
    : TreeReaderPanel(parent, action, jsonLook()), json_(action), ui_(std::make_unique<Ui::Interface_ActionReadJSON>())
{
    const auto guard = refreshing();
    ui_->setupUi(this);
    showSharedParameters();
    levelTab(0)->setPathVisible(!action.oneJSONPerRow);
    ui_->cbOneJSONPerRowStructure->setChecked(action.oneJSONPerRow);
    ui_->cbReadTagsFromInPin->setChecked(action.readTagsFromInPin);
    ui_->cbPermissive->setChecked(action.permissiveNumbers);
    ui_->cbIgnoreErrors->setChecked(action.ignoreErrors);
    ui_->cbNewMode->setChecked(action.newMode);
}

Interface_ActionReadJSON::~Interface_ActionReadJSON() = default;

void Interface_ActionReadJSON::showSource()
{
    TreeReaderPanel::showSource();
    const bool columnText = json_.fromInputPin == TreeReaderAction::SourceMode::ColumnText;
    ui_->cbOutputFilenames->setEnabled(!columnText);
    ui_->cbAppend->setEnabled(columnText);
    ui_->cbOutputFilenames->setChecked(!columnText && json_.outputFilenames);
    ui_->cbAppend->setChecked(columnText && json_.copyInputColumns);
}

int Interface_ActionReadJSON::wantedPins() const
{
    return json_.readTagsFromInPin ? 2 : TreeReaderPanel::wantedPins();
}

void Interface_ActionReadJSON::on_cbReadTagsFromInPin_clicked(bool checked)
{
    json_.readTagsFromInPin = checked;
    json_.setInputPinCount(wantedPins());
    MainUI::invalidate();
    propertiesChanged();
}

void Interface_ActionReadJSON::on_cbOneJSONPerRowStructure_clicked(bool checked)
{
    levelTab(0)->setPathVisible(!checked);
    storeAlways(json_.oneJSONPerRow, checked);
}
