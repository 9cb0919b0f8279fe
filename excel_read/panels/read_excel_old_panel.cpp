/*
 * Builds the panel of readExcelOld from its own form, and leaves the fields and their storing to
 * SheetPanel.
 */
#include "excel_read/panels/read_excel_old_panel.h"

#include "ui_read_excel_old_panel.h"

UpdateClassWidget* ActionReadExcelOld::createPanel(QWidget* parent)
{
    return new Interface_ActionReadExcelOld(parent, *this);
}

Interface_ActionReadExcelOld::Interface_ActionReadExcelOld(QWidget* parent, ActionReadExcelOld& action)
    : SheetPanel(parent, action)
{
    const auto guard = refreshing();
    // The form may be local: it holds just pointers, and setupUi makes the widgets children of the
    // panel.
    Ui::Interface_ActionReadExcelOld form;
    setUpForm(form);
}

QString Interface_ActionReadExcelOld::fileFilter() const
{
    return tr("All Excel files (*.xls *.xlt *.xlw);; All files (*.*)");
}

std::optional<QStringList> Interface_ActionReadExcelOld::sheetNamesOf(const QString& path) const
{
    // A workbook without readable names gives an empty list, not nullopt, so the next press does
    // not try it again.
    return excel_read::xlsSheetNames(path).value_or(QStringList());
}
