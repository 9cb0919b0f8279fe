/*
 * Binds the fields of an ActionWriteExcel to the widgets that edit them. The constructor fills the
 * widgets from the action under a refresh guard; from then on the slots carry what the user does
 * back into the action, and a new mode, date format type or file name also updates what depends on
 * it. The combo box for the sheet name gets its entries from listSheets, so code that may change
 * the workbook behind them calls forget. commitEdits sends texts that were typed in through the
 * same slots.
 */
#include "excel_write/panels/write_excel_panel.h"

#include "common/widgets/sheet_name_combo.h"
#include "excel_read/format/workbook_part.h"
#include "excel_read/format/zip_entry_input.h"
#include "ui_write_excel_panel.h"

#include <varnoque/main_ui.h>

namespace {

using Mode = ActionWriteExcel::Mode;

/// By mode.
constexpr const char* ignoreErrorTexts[] = {
    "Create the Excel file if it does not exists",
    "Create the Excel file if it does not exists",
    "Create the Excel file and/or the Excel Sheet if it does not exists",
    "Ignore error if the Source Excel File does not exists",
    "Ignore error if the Source Excel File and/or the Sheet to replace does not exists",
};

/// By `dateFormatExcel`.
QStringList excelDateFormats()
{
    // The position in this list is the value that gets stored: 0 is yyyy-MM-dd, 5 is d-MMM-yy.
    // Moving or inserting an entry would change the meaning of documents that are already saved.
    return {"yyyy-MM-dd",
            "yyyy-MM-dd h:mm",
            "yyyy-MM-dd h:mm:ss",
            effectiveDateFormat(DateFormatType::ShortDateTime, {}) + " (System date-time format short)",
            effectiveDateFormat(DateFormatType::ShortDate, {}) + " (System date format short)",
            "d-MMM-yy",
            "d-MMM",
            "MMM-yy",
            "h:mm AM/PM",
            "h:mm:ss AM/PM",
            "h:mm",
            "h:mm:ss"};
}

} // namespace

UpdateClassWidget* ActionWriteExcel::createPanel(QWidget* parent)
{
    return new Interface_ActionWriteExcel(parent, *this);
}

Interface_ActionWriteExcel::Interface_ActionWriteExcel(QWidget* parent, ActionWriteExcel& action)
    : WriterPanel(parent, action), action_(action), ui_(std::make_unique<Ui::Interface_ActionWriteExcel>())
{
    // Held until the constructor returns: setupUi connects the slots, and filling the widgets
    // below emits signals that reach them.
    const auto guard = refreshing();
    ui_->setupUi(this);
    // Has to exist before the fields are shown, because updateModeWidgets and the slots for the
    // mode, the file names and the sheet name call forget on it.
    sheetNames_ = new SheetNameCombo(ui_->cmbSheetName, [this] { return listSheets(); });
    showStandardParameters();
    showAdvancedParameters();
    updateModeWidgets();
}

// Defaulted here and not in the header, since the unique_ptr needs the complete Ui class to delete
// it.
Interface_ActionWriteExcel::~Interface_ActionWriteExcel() = default;

void Interface_ActionWriteExcel::showStandardParameters()
{
    refreshDisplayOfProperties();
    ui_->cmbMode->setCurrentIndex(static_cast<int>(action_.mode));
    ui_->cbIgnoreError->setChecked(action_.createIfNotExists);
    ui_->cbColNameOnFirstLine->setChecked(action_.firstLineContainsColumnNames);
    ui_->lblDownload->setVisible(MainUI::isWebOn());
    ui_->leRow->setText(action_.startRow);
    // The buttons are listed in the order of the enum values, as the value picks the button.
    checkButton({ui_->rbSheetNumber, ui_->rbSheetName}, static_cast<int>(action_.sheetMode));
    ui_->leSheetNumber->setText(action_.sheetIdx);
    ui_->cmbSheetName->setEditText(action_.sheetName);
    // The flag serves as position: false (0) checks the selected columns, true (1) checks all
    // columns.
    checkButton({ui_->rbProcessSelectedColumns, ui_->rbProcessAllColumns}, action_.columns.writeAllColumns);
    showOnButton(ui_->pbColumnSelectionList, action_.columns.names);
    ui_->leNamedSelection->setText(action_.namedRange);
    ui_->cbIncludeTR->setChecked(action_.nrIncludeTitleRow);
}

void Interface_ActionWriteExcel::showAdvancedParameters()
{
    ui_->cbForceCompute->setChecked(action_.forceRecompute);
    ui_->cbCreateDir->setChecked(action_.createDir);
    ui_->cbCheckNameCollision->setChecked(action_.checkNameCollision);
    ui_->cbURLActive->setChecked(action_.urlTag);
    ui_->cbCrop->setChecked(action_.crop);

    showOnButton(ui_->pbDateColumns, action_.toDate);
    ui_->cbDateFormat->setCurrentIndex(static_cast<int>(action_.dateFormatType));
    // Called directly as well, because setCurrentIndex emits nothing when the index is already the
    // current one.
    fillDateFormat();
    // The entries come first: an index cannot be selected in a combo box that does not have it
    // yet.
    ui_->cmbDFExcel->addItems(excelDateFormats());
    ui_->cmbDFExcel->setCurrentIndex(action_.dateFormatExcel);

    ui_->cbFormula->setChecked(action_.equalisFormula);
    showOnButton(ui_->pbFormulaColumns, action_.toFormula);
    ui_->cbNoNans->setChecked(action_.noNans);
    // findText gives -1 for a format that is not in the list; max turns that into 0, the first
    // entry.
    ui_->cbFloatToString->setCurrentIndex(std::max(ui_->cbFloatToString->findText(action_.floatToString), 0));
    showRowFilter();
    ui_->cbRunExcel->setChecked(action_.runExcel);
    ui_->cbExcelHack->setChecked(action_.excelHack);
}

void Interface_ActionWriteExcel::refreshDisplayOfProperties()
{
    ui_->leFilenameSource->setText(action_.fileNameSource);
    ui_->leFilenameDestination->setText(action_.fileNameDestination);
}

// Each text goes through the slot that its signal would have called, so the side effects are the
// same: a typed sheet name also switches the sheet mode to ByName.
void Interface_ActionWriteExcel::commitEdits()
{
    if (typedInto(ui_->leFilenameSource))
        on_leFilenameSource_textChanged(ui_->leFilenameSource->text());
    if (typedInto(ui_->leFilenameDestination))
        on_leFilenameDestination_textChanged(ui_->leFilenameDestination->text());
    if (typedInto(ui_->leSheetNumber))
        on_leSheetNumber_textChanged(ui_->leSheetNumber->text());
    if (typedInto(ui_->cmbSheetName))
        on_cmbSheetName_editTextChanged(ui_->cmbSheetName->currentText());
    if (typedInto(ui_->leNamedSelection))
        on_leNamedSelection_textChanged(ui_->leNamedSelection->text());
    if (typedInto(ui_->leRow))
        on_leRow_textChanged(ui_->leRow->text());
    commitRowFilter();
}

void Interface_ActionWriteExcel::updateModeWidgets()
{
    // The mode decides which workbook the sheets come from, so names listed earlier may be out of
    // date.
    sheetNames_->forget();
    ui_->cbIgnoreError->setVisible(action_.mode != Mode::Create);
    const auto mode = static_cast<std::size_t>(action_.mode);
    // The cast turns a negative mode into a huge number, so this one test catches values on both
    // sides of the table. A new mode needs its own text in ignoreErrorTexts, or the widgets below
    // stay as they were.
    if (mode >= std::size(ignoreErrorTexts))
        return;

    ui_->cbIgnoreError->setText(ignoreErrorTexts[mode]);
    setAllVisible({ui_->labelFilenameSource, ui_->leFilenameSource, ui_->pbBrowseSource, ui_->lblOpen2},
                  action_.copiesSource());
    // Takes turns with lblOpen2, which is shown when there is a separate source and offers links
    // to both files.
    ui_->lblOpen->setVisible(!action_.copiesSource());
    ui_->groupBoxRow->setVisible(action_.overwritesSheet());
    setAllEnabled({ui_->rbSheetNumber, ui_->leSheetNumber}, action_.overwritesSheet());
    // setChecked does not emit clicked, so sheetMode keeps its value. That has no effect on the
    // run here: sheetOptions adds a sheet whatever sheetMode says unless the mode overwrites one.
    if (!action_.overwritesSheet())
        ui_->rbSheetName->setChecked(true);
}

void Interface_ActionWriteExcel::fillDateFormat()
{
    // The type must be stored before this runs: setText triggers on_leDateFormat_textChanged,
    // which looks at dateFormatType to decide whether the text is the user's.
    const DateFormatType type = action_.dateFormatType;
    if (type < DateFormatType::Custom || type > DateFormatType::LongDateTime)
        return;
    // dateFormat itself is left alone for a system format, so the user's own text is there again
    // on the return to Custom.
    ui_->leDateFormat->setText(effectiveDateFormat(type, action_.dateFormat));
    ui_->leDateFormat->setReadOnly(type != DateFormatType::Custom);
}

void Interface_ActionWriteExcel::storeWorkbookName(QString& field, const QString& name)
{
    if (storeFileName(field, name, Folder::DataWrite))
        sheetNames_->forget();
}

QStringList Interface_ActionWriteExcel::listSheets() const
{
    // Opens the same source file as a run would. One that cannot be opened gives an empty list and
    // no message.
    excel_read::ZipEntryInput input;
    return failed(input.openArchive(action_.sourceFile(), action_.globals())) ? QStringList()
                                                                              : excel_read::xlsxSheetNames(input);
}

void Interface_ActionWriteExcel::on_cmbMode_currentIndexChanged(int index)
{
    if (store(action_.mode, index))
        updateModeWidgets();
}

void Interface_ActionWriteExcel::on_pbBrowseSource_clicked()
{
    // An empty result leaves the field as it is. Otherwise setText emits textChanged, and that
    // slot stores the name.
    if (const auto name = browseToOpen(action_.fileNameSource, tr("Open Excel file for read..."),
                                       tr("Excel files (*.xlsx *.xlsm);; All files (*.*)")))
        ui_->leFilenameSource->setText(*name);
}

void Interface_ActionWriteExcel::on_pbBrowseDestination_clicked()
{
    if (const auto name = browseToSave(action_.fileNameDestination, tr("Choose Excel file for save..."),
                                       tr("Excel Files (*.xlsx *.xlsm);; All files (*.*)"))) {
        ui_->leFilenameDestination->setText(*name);
        // textChanged does not fire when the same name is picked again, yet the file may have
        // other sheets by now.
        sheetNames_->forget();
    }
}

void Interface_ActionWriteExcel::on_leFilenameDestination_textChanged(const QString& text)
{
    storeWorkbookName(action_.fileNameDestination, text);
}

void Interface_ActionWriteExcel::on_cbColNameOnFirstLine_clicked(bool on)
{
    store(action_.firstLineContainsColumnNames, on, Notify::Properties);
}

void Interface_ActionWriteExcel::on_pbColumnSelectionList_clicked()
{
    pickColumns(action_.columns.names, ui_->pbColumnSelectionList);
}

void Interface_ActionWriteExcel::on_pbFormulaColumns_clicked()
{
    pickColumns(action_.toFormula, ui_->pbFormulaColumns);
}

void Interface_ActionWriteExcel::on_pbDateColumns_clicked()
{
    pickColumns(action_.toDate, ui_->pbDateColumns);
}

void Interface_ActionWriteExcel::on_cbFloatToString_currentIndexChanged(int index)
{
    // The text is stored, not the index, because FloatFormat::parse reads it when the action runs.
    store(action_.floatToString, ui_->cbFloatToString->itemText(index));
}

void Interface_ActionWriteExcel::on_cmbSheetName_editTextChanged(const QString& text)
{
    if (!store(action_.sheetName, text))
        return;
    sheetNames_->forget();
    // Set by hand because checking the button from code does not emit clicked, so
    // on_rbSheetName_clicked does not run.
    action_.sheetMode = ActionWriteExcel::SheetMode::ByName;
    ui_->rbSheetName->setChecked(true);
}

void Interface_ActionWriteExcel::on_cbDateFormat_currentIndexChanged(int index)
{
    if (store(action_.dateFormatType, index))
        fillDateFormat();
}

/// A format of the system is only shown: it must not replace the user's own.
void Interface_ActionWriteExcel::on_leDateFormat_textChanged(const QString& text)
{
    if (action_.dateFormatType == DateFormatType::Custom)
        store(action_.dateFormat, text);
}

void Interface_ActionWriteExcel::on_lblOpen_linkActivated(const QString& link)
{
    if (link == "#1")
        openFile(action_.fileNameDestination);
    else
        openFolderOf(action_.fileNameDestination);
}

void Interface_ActionWriteExcel::on_lblOpen2_linkActivated(const QString& link)
{
    // Two choices in one link: #1 is the source file, #2 the destination file, #3 the folder of
    // the source, and anything else the folder of the destination.
    const QString& name = link == "#1" || link == "#3" ? action_.fileNameSource : action_.fileNameDestination;
    if (link == "#1" || link == "#2")
        openFile(name);
    else
        openFolderOf(name);
}
