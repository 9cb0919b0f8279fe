/*
 * Lets the user type the file name for readExcelSheets or take it from an input pin, and stores
 * the choice in the action.
 */
#include "excel_read/panels/read_excel_sheets_panel.h"

#include <varnoque/main_ui.h>

UpdateClassWidget* ActionReadExcelSheets::createPanel(QWidget* parent)
{
    return new Interface_ActionReadExcelSheets(parent, *this);
}

Interface_ActionReadExcelSheets::Interface_ActionReadExcelSheets(QWidget* parent, ActionReadExcelSheets& action)
    : ActionPanel(parent, action, Notify::Properties), action_(action)
{
    const auto guard = refreshing();
    ui_.setupUi(this);
    // A change of index emits currentIndexChanged even while refreshing, and the slot relies on
    // that: it greys out the file name when the pin supplies it.
    ui_.cmbFileName->setCurrentIndex(action.fileNameFromPin ? 1 : 0);
    ui_.leFilename->setText(action.fileName);
}

void Interface_ActionReadExcelSheets::refreshDisplayOfProperties()
{
    const auto guard = refreshing();
    ui_.leFilename->setText(action_.fileName);
}

void Interface_ActionReadExcelSheets::on_pbBrowse_clicked()
{
    const QString filter = tr("All Excel files (*.xlsx *.xlsm *.xls *.xlt);; All files (*.*)");
    // Setting the text emits textChanged, whose slot stores the name.
    if (const auto name = browseToOpen(action_.fileName, tr("Open Excel file for reading..."), filter))
        ui_.leFilename->setText(*name);
}

void Interface_ActionReadExcelSheets::on_cmbFileName_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    setAllEnabled({ui_.leFilename, ui_.pbBrowse}, index == 0);
    // The index doubles as the number of pins: 0 for a typed name, 1 for a name from the pin.
    action_.setInputPinCount(index);
    MainUI::invalidate();
    store(action_.fileNameFromPin, index == 1);
}
