/*
 * Edits the settings of readExcelOld, with SheetPanel doing the shared work and asking here for
 * file filter and sheet names.
 */
#pragma once

#include "excel_read/panels/sheet_panel.h"
#include "excel_read/read_excel_old_action.h"

class Interface_ActionReadExcelOld final : public SheetPanel {
    Q_OBJECT

public:
    Interface_ActionReadExcelOld(QWidget* parent, ActionReadExcelOld& action);

private:
    QString fileFilter() const override;
    std::optional<QStringList> sheetNamesOf(const QString& path) const override;
};
