/*
 * Shows the options of readExcel and writes the user's changes back to the action. The constructor
 * fills the form while refreshing() is held, and afterwards the slots store what changes. Which
 * date widgets are visible depends on autoDate, so that has to be settled both at the start and
 * after a click on its box.
 */
#include "excel_read/panels/read_excel_panel.h"

#include "excel_read/format/cell_reference.h"
#include "excel_read/format/workbook_part.h"

#include <varnoque/main_ui.h>

UpdateClassWidget* ActionReadExcel::createPanel(QWidget* parent)
{
    return new Interface_ActionReadExcel(parent, *this);
}

Interface_ActionReadExcel::Interface_ActionReadExcel(QWidget* parent, ActionReadExcel& action)
    : SheetPanel(parent, action), action_(action)
{
    const auto guard = refreshing();
    setUpForm(ui_);
    ui_.cbAutoDate->setChecked(action.autoDate);
    ui_.cbAllisDT->setChecked(action.allisDT);
    showOnButton(ui_.pbColDates, action.colDates);
    ui_.leDateFormat->setText(action.dateFormat);
    // setChecked emits no clicked signal, so on_cbAutoDate_clicked has not run and the visibility
    // must be set here.
    showDateOptions();
    ui_.cbFormula->setChecked(action.readFormulas);
    ui_.cbExtractURL->setChecked(action.extractURL);
    ui_.cbDropEmptyRows->setChecked(action.dropEmptyLine);
    ui_.cbExcelHack->setChecked(action.excelHack);
    ui_.sbBufferSize->setValue(action.bufferSize);
}

void Interface_ActionReadExcel::commitEdits()
{
    SheetPanel::commitEdits();
    if (typedInto(ui_.sbBufferSize))
        on_sbBufferSize_valueChanged(ui_.sbBufferSize->value());
    // Called without a test, since the slot checks for typed text itself.
    on_leDateFormat_editingFinished();
}

QString Interface_ActionReadExcel::fileFilter() const
{
    return tr("All Excel files (*.xlsx *.xlsm);; Excel files without Macros (*.xlsx);; All files (*.*)");
}

std::optional<QStringList> Interface_ActionReadExcel::sheetNamesOf(const QString& path) const
{
    excel_read::ZipEntryInput package;
    if (!failed(package.openArchive(path, action_.globals())))
        return xlsxSheetNames(package);
    // Returning nullopt after this lets the next press on the sheet names try again, for example
    // once the file exists.
    MainUI::addLog(LogLevel::Warning, QStringLiteral("Could not open file '%1'.").arg(path));
    return std::nullopt;
}

// The two groups exclude each other: with autoDate on, the box for dates with time shows; with it
// off, the date columns and their format do.
void Interface_ActionReadExcel::showDateOptions()
{
    ui_.cbAllisDT->setVisible(action_.autoDate);
    setAllVisible({ui_.lblColDates, ui_.pbColDates, ui_.lblDateFormat, ui_.leDateFormat}, !action_.autoDate);
}

void Interface_ActionReadExcel::on_cbAutoDate_clicked(bool checked)
{
    storeAlways(action_.autoDate, checked);
    showDateOptions();
}

/// The focus leaving the field untouched tidies nothing.
void Interface_ActionReadExcel::on_leDateFormat_editingFinished()
{
    if (typedInto(ui_.leDateFormat))
        store(action_.dateFormat, ui_.leDateFormat->text().trimmed());
}

void Interface_ActionReadExcel::on_pbColDates_clicked()
{
    bool accepted = false;
    QStringList chosen = MainUI::selectColumn(this, excel_read::allColumnLetters(), {}, action_.colDates, &accepted);
    if (!accepted || chosen == action_.colDates)
        return;
    // The order is that of text, not of the sheet: B and AA become AA, B.
    chosen.sort();
    chosen.removeDuplicates();
    showOnButton(ui_.pbColDates, chosen);
    storeAlways(action_.colDates, chosen);
}
