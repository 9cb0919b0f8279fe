/*
 * Connects the widgets of the panel with the settings of a readParquet action. Showing goes from
 * the action to the widgets under a refreshing() guard; editing goes from the slots back into the
 * action, followed by new pins or a notification where needed. The file name waits in its field
 * until commitEdits stores it. The column list is replaced as a whole, and the table model, which
 * refers to the action's list, is refreshed right after.
 */
#include "parquet/panels/read_parquet_panel.h"

#include "parquet/format/parquet_reader.h"
#include "ui_read_parquet_panel.h"

#include <varnoque/main_ui.h>

#include <QMessageBox>

namespace {

// The items of the combo boxes.
enum FileNameItem { ConstantName, NameFromPin };
// These numbers are compared with combo box indexes, so their order must be that of the items in
// the form.
enum Int64Item { AsKey, AsFloat };

/// A name that starts with ">" is an expression for the application to work out.
QString withExtension(const QString& name)
{
    // "data" becomes "data.parquet", while "Data.PARQUET" stays as it is. An empty name stays
    // empty, so a cleared field does not turn into a bare extension.
    const QString extension = ".parquet";
    const bool complete = name.isEmpty() || name.startsWith('>') || name.endsWith(extension, Qt::CaseInsensitive);
    return complete ? name : name + extension;
}

} // namespace

UpdateClassWidget* ActionReadParquet::createPanel(QWidget* parent)
{
    return new Interface_ActionReadParquet(parent, *this);
}

Interface_ActionReadParquet::Interface_ActionReadParquet(QWidget* parent, ActionReadParquet& action)
    : ActionPanel(parent, action, Notify::Properties), action_(action),
      ui_(std::make_unique<Ui::Interface_ActionReadParquet>()), model_(action.ColumnsToRead)
{
    // setupUi connects the on_... slots by name, so filling the widgets already runs some of them,
    // such as on_cmbFileName_currentIndexChanged. The guard must therefore exist before both
    // steps.
    const auto guard = refreshing();
    ui_->setupUi(this);
    ui_->pbAddColumns->setIcon(getPlusIcon());
    ui_->pbRemoveColumns->setIcon(getMinusIcon());
    ui_->tableView->setModel(&model_);
    ui_->tableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    showParameters();
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
Interface_ActionReadParquet::~Interface_ActionReadParquet() = default;

void Interface_ActionReadParquet::showParameters()
{
    ui_->leFilename->setText(action_.fileName);
    ui_->cmbFileName->setCurrentIndex(action_.fileNameFromPin ? NameFromPin : ConstantName);
    ui_->cmbInt64ToKey->setCurrentIndex(action_.int64ToKey ? AsKey : AsFloat);
    ui_->cbAbortMissing->setChecked(action_.abortIfMissing);
    ui_->cbOutputFilenames->setChecked(action_.outputFilenames);
    // The value of columnSelection serves as a position in this list, so the buttons must follow
    // the order of the enumerators.
    checkButton({ui_->rbReallAllColumns, ui_->rbCustomColumns, ui_->rbFromSecondPin},
                static_cast<int>(action_.columnSelection));
}

void Interface_ActionReadParquet::commitEdits()
{
    // The stored name can differ from the typed one, by trimming or an added extension, so the
    // field is shown again after a change.
    if (typedInto(ui_->leFilename) &&
        storeFileName(action_.fileName, withExtension(ui_->leFilename->text().trimmed()), Folder::DataRead))
        refreshDisplayOfProperties();
}

void Interface_ActionReadParquet::refreshDisplayOfProperties()
{
    const auto guard = refreshing();
    ui_->leFilename->setText(action_.fileName);
}

void Interface_ActionReadParquet::on_pbBrowse_clicked()
{
    // Stores a name still being typed, so that the dialog starts from it.
    commitEdits();
    if (const auto name = browseToOpen(action_.fileName, tr("Open Parquet file for read..."),
                                       tr("Parquet files (*.Parquet);; All files (*.*)"))) {
        ui_->leFilename->setText(*name);
        // setText clears the modified mark, without which commitEdits would not take the name for
        // an edit.
        ui_->leFilename->setModified(true);
        commitEdits();
        MainUI::invalidate();
    }
}

void Interface_ActionReadParquet::on_cmbFileName_currentIndexChanged(int index)
{
    setAllEnabled({ui_->leFilename, ui_->pbBrowse}, index == ConstantName);
    // The pins are rebuilt only if the setting really changed.
    if (store(action_.fileNameFromPin, index == NameFromPin))
        changePins();
}

void Interface_ActionReadParquet::on_cmbInt64ToKey_currentIndexChanged(int index)
{
    store(action_.int64ToKey, index == AsKey);
}

void Interface_ActionReadParquet::on_pbAddColumns_clicked()
{
    if (const auto names = chooseColumnsOfFile()) {
        // Called directly because setChecked emits no clicked signal, so
        // on_rbCustomColumns_clicked does not run.
        selectColumnsBy(ColumnSelection::CustomList);
        ui_->rbCustomColumns->setChecked(true);
        storeColumnsToRead(*names);
    }
}

void Interface_ActionReadParquet::on_pbRemoveColumns_clicked()
{
    const QList<int> rows = selectedRowsOfView(ui_->tableView);
    if (rows.isEmpty())
        return;
    QStringList names = action_.ColumnsToRead;
    // Goes from the last row to the first, which needs rows in ascending order. Removing rows 1
    // and 3 from A, B, C, D takes D, then B, and leaves A, C; the other way round, row 3 would no
    // longer exist.
    std::for_each(rows.rbegin(), rows.rend(), [&names](int row) { names.removeAt(row); });
    storeColumnsToRead(names);
}

void Interface_ActionReadParquet::selectColumnsBy(ColumnSelection selection)
{
    // A click on the button already chosen leaves the pins alone and notifies no one.
    if (action_.columnSelection == selection)
        return;
    action_.columnSelection = selection;
    changePins();
    propertiesChanged();
}

void Interface_ActionReadParquet::changePins()
{
    action_.updateInputPins();
    MainUI::invalidate();
}

/// Offers the columns of the first file. Nothing when there is none to read, or the user cancels.
std::optional<QStringList> Interface_ActionReadParquet::chooseColumnsOfFile()
{
    if (action_.fileNameFromPin) {
        showColumnNamesError(tr("Invalid .parquet filename: Filename comes from the input pin."));
        return std::nullopt;
    }
    const auto files = InputFiles::matching(action_.expandFile(action_.fileName), InputFiles::NoMatch::MissingFile);
    // Read with the action's int64ToKey, so that the types offered match what the action would
    // deliver.
    const auto schema = parquet::readParquetSchema(action_.globals(), files.current(), action_.int64ToKey);
    if (!schema) {
        showColumnNamesError(tr("Error reading the .parquet file."));
        return std::nullopt;
    }
    bool accepted = false;
    const QStringList names =
        MainUI::selectColumn(this, schema->names, schema->types, action_.ColumnsToRead, &accepted);
    // An accepted empty choice is a list without names and clears the columns; only a cancelled
    // dialog gives nothing.
    return accepted ? std::optional(names) : std::nullopt;
}

void Interface_ActionReadParquet::showColumnNamesError(const QString& text)
{
    QMessageBox::critical(this, tr("Get Column Names"), text);
}

void Interface_ActionReadParquet::storeColumnsToRead(const QStringList& names)
{
    action_.ColumnsToRead = names;
    // The model looks at the list just assigned, so the refresh has to come after the assignment.
    model_.refreshItemModel();
    propertiesChanged();
}
