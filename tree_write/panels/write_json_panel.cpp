/*
 * Builds the panel of writeJSON: the shared part comes from TreeWriterPanel, and this code adds
 * the JSON options and the splitting into several files. The constructor copies the action's
 * values into the widgets, and the slots carry the user's changes back.
 */
#include "tree_write/panels/write_json_panel.h"

#include "ui_write_json_panel.h"

namespace {

TreePanelLook jsonLook()
{
    // The position of a text is the item type it stands for, so the order must follow the type
    // numbers.
    return {
        .kindTexts = {"A simple text", "A dictionary containing all columns",
                      "A dictionary containing some user-selected columns", "An array containing all columns",
                      "An array containing some user-selected columns", "An array containing some sub-level",
                      "Adds a comma if the previous dictionary is non empty", "One pre-formated column \"as-is\""},
        .kindListWidth = 25,
        .browseTitle = Interface_ActionWriteJSON::tr("Choose JSON file for save..."),
        .browseFilter = Interface_ActionWriteJSON::tr("JSON Files (*.json);; All files (*.*)"),
        .viewer = "/../JsonViewer/JsonView.exe",
    };
}

/// The expression that puts the split value where plain naming would.
QString splitNameExpression(const QString& fileName)
{
    // For out.json this gives > "out"+SplitVal+".json", where the leading > marks an expression.
    return "> \"" + insertBeforeExtension(fileName, "\"+SplitVal+\"") + '"';
}

} // namespace

UpdateClassWidget* ActionWriteJSON::createPanel(QWidget* parent)
{
    return new Interface_ActionWriteJSON(parent, *this);
}

Interface_ActionWriteJSON::Interface_ActionWriteJSON(QWidget* parent, ActionWriteJSON& action)
    : TreeWriterPanel(parent, action, jsonLook()), json_(action), ui_(std::make_unique<Ui::Interface_ActionWriteJSON>())
{
    // Has to precede setupUi, which connects the slots by name: filling line edits and combo boxes
    // then calls them, and the guard marks this as refreshing, not editing.
    const auto guard = refreshing();
    ui_->setupUi(this);
    showSharedParameters();
    ui_->cbReplaceLF->setChecked(action.replaceLF);
    ui_->cbBoolIsSpecial->setChecked(action.specialBool);
    ui_->cbCommaSeparated->setChecked(action.levels.front().commaSeparated);
    checkButton({ui_->rbOneFile, ui_->rbSplitOnVariable}, action.splitFile);
    showOnButton(ui_->pbSplitVariable, action.splitCol);
    ui_->widgetAN->setVisible(action.splitFile);
    ui_->cbAdvancedNames->setChecked(action.advancedNaming);
}

Interface_ActionWriteJSON::~Interface_ActionWriteJSON() = default;

void Interface_ActionWriteJSON::on_pbSplitVariable_clicked()
{
    // A cancelled dialog gives no column, and the button changes only if the store counts as an
    // edit.
    if (const std::optional<QString> column = chooseColumn(json_.splitCol); column && store(json_.splitCol, *column))
        showOnButton(ui_->pbSplitVariable, *column);
}

void Interface_ActionWriteJSON::on_cbAdvancedNames_clicked(bool checked)
{
    // Tests the flag before the click is stored, so a plain name is converted when the option is
    // switched on. A name that already starts with > is left alone.
    if (!json_.advancedNaming && !json_.fileName.startsWith(u'>'))
        ui_->leFilename->setText(splitNameExpression(json_.fileName));
    storeAlways(json_.advancedNaming, checked);
}

void Interface_ActionWriteJSON::setSplitting(bool split)
{
    store(json_.splitFile, split);
    ui_->widgetAN->setVisible(split);
}
