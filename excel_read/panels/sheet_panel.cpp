/*
 * Fills the widgets for file, sheet and range from a SheetAction and stores what the user changes
 * in them. Filling happens while refreshing, which storeForMode and the file source slot test, so
 * that showing a value does not pass for an edit. Most range and sheet fields belong to one mode,
 * and editing such a field also selects its mode. commitEdits sends pending text through the same
 * slots as live edits.
 */
#include "excel_read/panels/sheet_panel.h"

#include "common/widgets/sheet_name_combo.h"
#include "excel_read/panels/sheet_range_page.h"

#include <varnoque/main_ui.h>

SheetPanel::SheetPanel(QWidget* parent, SheetAction& action)
    : ActionPanel(parent, action, Notify::Properties), action_(action)
{
}

void SheetPanel::showParameters(const SharedWidgets& widgets)
{
    // These pointers come first, because the show methods below and the slots work through them.
    page_ = widgets.page;
    leTimeOut_ = widgets.leTimeOut;
    // The callback looks up the file name when it is called, so it lists the workbook that is set
    // at that moment and not the one set now.
    sheetNames_ = new SheetNameCombo(page_->cmbSheetName, [this] { return listSheets(); });

    showFileAndSheet();
    showRanges();
    widgets.cbByName->setChecked(action_.mergeByName);
    widgets.cbOutputFilenames->setChecked(action_.outputFilenames);
    widgets.cbAbortMissing->setChecked(action_.abortIfMissing);
    widgets.cmbErrorCells->setCurrentIndex(static_cast<int>(action_.ecc));
    widgets.leTimeOut->setValue(action_.timeOut);
}

void SheetPanel::showFileAndSheet()
{
    page_->cmbFileName->setCurrentIndex(action_.fileNameFromPin ? 1 : 0);
    // The slot of cmbFileName returns early while refreshing, so the visibility has to be set
    // here.
    showFileSource();
    page_->leFilename->setText(action_.fileName);
    showOnButton(page_->pbFileCol, action_.colFile);
    page_->cbColNameOnFirstLine->setChecked(action_.firstLineContainsColumnNames);

    // The mode stored is the one already there; what counts here is that its radio button gets
    // checked.
    choose(action_.sheetMode);
    page_->leSheetNumber->setText(action_.sheetIdx);
    page_->cmbSheetName->setEditText(action_.sheetName);
    showOnButton(page_->pbSheetCol, action_.colSheet);
}

void SheetPanel::showRanges()
{
    choose(action_.columnMode);
    page_->leColumnStart1->setText(action_.columnStart1);
    page_->leColumnEnd->setText(action_.columnEnd);
    page_->leColumnStart2->setText(action_.columnStart2);
    page_->sbNColumn->setValue(action_.columnNumber);

    choose(action_.rowMode);
    page_->sbRowStart1->setValue(action_.rowStart1);
    page_->sbRowStart2->setValue(action_.rowStart2);
    page_->sbRowEnd->setValue(action_.rowEnd);
    page_->sbRowStart3->setValue(action_.rowStart3);
    page_->sbNRow->setValue(action_.rowNumber);
}

void SheetPanel::showFileSource()
{
    setAllVisible({page_->leFilename, page_->pbBrowse, page_->lblOpen}, !action_.fileNameFromPin);
    // A column can name the file or the sheet only when a pin supplies rows, so these widgets go
    // with that source.
    setAllVisible({page_->pbFileCol, page_->rbSheetCol, page_->pbSheetCol}, action_.fileNameFromPin);
}

void SheetPanel::refreshDisplayOfProperties()
{
    const auto guard = refreshing();
    page_->leFilename->setText(action_.fileName);
}

// The order decides when pending edits belong to different modes, because the later one wins: a
// new sheet number followed by a new sheet name ends in SheetMode::ByName.
void SheetPanel::commitEdits()
{
    if (typedInto(page_->leFilename))
        on_leFilename_textChanged(page_->leFilename->text());
    if (typedInto(page_->leSheetNumber))
        on_leSheetNumber_textChanged(page_->leSheetNumber->text());
    if (typedInto(page_->cmbSheetName))
        on_cmbSheetName_editTextChanged(page_->cmbSheetName->currentText());
    if (typedInto(page_->leColumnStart1))
        on_leColumnStart1_textChanged(page_->leColumnStart1->text());
    if (typedInto(page_->leColumnStart2))
        on_leColumnStart2_textChanged(page_->leColumnStart2->text());
    if (typedInto(page_->leColumnEnd))
        on_leColumnEnd_textChanged(page_->leColumnEnd->text());
    if (typedInto(page_->sbNColumn))
        on_sbNColumn_valueChanged(page_->sbNColumn->value());
    // A row box starts at 1 and readExcelOld counts from 0: its boxes cannot show every row that it reads from.
    if (typedInto(page_->sbRowStart1))
        on_sbRowStart1_valueChanged(page_->sbRowStart1->value());
    if (typedInto(page_->sbRowStart2))
        on_sbRowStart2_valueChanged(page_->sbRowStart2->value());
    if (typedInto(page_->sbRowStart3))
        on_sbRowStart3_valueChanged(page_->sbRowStart3->value());
    if (typedInto(page_->sbRowEnd))
        on_sbRowEnd_valueChanged(page_->sbRowEnd->value());
    if (typedInto(page_->sbNRow))
        on_sbNRow_valueChanged(page_->sbNRow->value());
    if (typedInto(leTimeOut_))
        on_leTimeOut_valueChanged(leTimeOut_->value());
}

std::optional<QStringList> SheetPanel::listSheets() const
{
    // Expanded and matched anew at each call, so a changed file name needs no further notice here.
    const auto files = InputFiles::matching(action_.expandFile(action_.fileName), InputFiles::NoMatch::MissingFile);
    return sheetNamesOf(files.current());
}

void SheetPanel::choose(SheetMode mode)
{
    action_.sheetMode = mode;
    // The buttons must stand in the order of the SheetMode values, because the number of the mode
    // picks one of them. The other two overloads follow the same rule.
    checkButton({page_->rbSheetNumber, page_->rbSheetName, page_->rbSheetCol}, static_cast<int>(mode));
}

void SheetPanel::choose(ColumnMode mode)
{
    action_.columnMode = mode;
    checkButton({page_->rbAutoColumn, page_->rbFixedColumnRange, page_->rbFixedColumnNumber}, static_cast<int>(mode));
}

void SheetPanel::choose(RowMode mode)
{
    action_.rowMode = mode;
    checkButton({page_->rbAutoRow, page_->rbSemiAutoRow, page_->rbFixedRowRange, page_->rbFixedRowNumber},
                static_cast<int>(mode));
}

// The definition is visible in this source alone, so calls to it must stay here too.
template <typename Value, typename Mode>
bool SheetPanel::storeForMode(Value& field, const Value& value, Mode mode)
{
    // An unchanged value must not switch the mode: sending the stored sheet name again while the
    // mode is ByNumber leaves ByNumber in place.
    if (isRefreshing() || field == value)
        return false;
    // The mode is written first, so that it already fits the field when store reports the change.
    choose(mode);
    return store(field, value);
}

void SheetPanel::on_cmbFileName_currentIndexChanged(int index)
{
    // A combo box gives -1 when it has no current entry, which is no valid number of pins.
    if (index < 0 || isRefreshing())
        return;
    action_.setInputPinCount(index);
    MainUI::invalidate();
    // The button for ByColumn is hidden when the file name is typed, so the mode falls back to one
    // whose button shows with either source.
    if (action_.sheetMode == SheetMode::ByColumn)
        choose(SheetMode::ByNumber);
    storeAlways(action_.fileNameFromPin, index == 1);
    // Reads fileNameFromPin, so it must follow the line that stores it.
    showFileSource();
}

void SheetPanel::on_leFilename_textChanged(const QString& text)
{
    // The names listed so far belong to the old file; they are dropped only if the name really
    // changed.
    if (storeFileName(action_.fileName, text, Folder::DataRead))
        sheetNames_->forget();
}

void SheetPanel::on_pbBrowse_clicked()
{
    // The new text reaches the action through on_leFilename_textChanged, which also drops the old
    // sheet names.
    if (const auto name = browseToOpen(action_.fileName, tr("Open Excel file for reading..."), fileFilter()))
        page_->leFilename->setText(*name);
}

void SheetPanel::on_lblOpen_linkActivated(const QString& link)
{
    // The link "#1" opens the file itself, any other link its folder.
    link == u"#1" ? openFile(action_.fileName) : openFolderOf(action_.fileName);
}

void SheetPanel::on_pbFileCol_clicked()
{
    pickColumn(action_.colFile, page_->pbFileCol);
}

void SheetPanel::on_pbSheetCol_clicked()
{
    pickColumn(action_.colSheet, page_->pbSheetCol);
}

void SheetPanel::on_cmbSheetName_editTextChanged(const QString& text)
{
    if (storeForMode(action_.sheetName, text, SheetMode::ByName))
        sheetNames_->forget();
}

void SheetPanel::on_leSheetNumber_textChanged(const QString& text)
{
    storeForMode(action_.sheetIdx, text, SheetMode::ByNumber);
}

void SheetPanel::on_leColumnStart1_textChanged(const QString& text)
{
    storeForMode(action_.columnStart1, text, ColumnMode::Range);
}

void SheetPanel::on_leColumnEnd_textChanged(const QString& text)
{
    storeForMode(action_.columnEnd, text, ColumnMode::Range);
}

void SheetPanel::on_leColumnStart2_textChanged(const QString& text)
{
    storeForMode(action_.columnStart2, text, ColumnMode::Count);
}

void SheetPanel::on_sbNColumn_valueChanged(int value)
{
    storeForMode(action_.columnNumber, value, ColumnMode::Count);
}

void SheetPanel::on_sbRowStart1_valueChanged(int value)
{
    storeForMode(action_.rowStart1, value, RowMode::ToTheEnd);
}

void SheetPanel::on_sbRowStart2_valueChanged(int value)
{
    storeForMode(action_.rowStart2, value, RowMode::Range);
}

void SheetPanel::on_sbRowEnd_valueChanged(int value)
{
    storeForMode(action_.rowEnd, value, RowMode::Range);
}

void SheetPanel::on_sbRowStart3_valueChanged(int value)
{
    storeForMode(action_.rowStart3, value, RowMode::Count);
}

void SheetPanel::on_sbNRow_valueChanged(int value)
{
    storeForMode(action_.rowNumber, value, RowMode::Count);
}
