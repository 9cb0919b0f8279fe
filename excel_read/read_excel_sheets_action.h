#pragma once

#include "excel_read/workbook_action.h"

/// readExcelSheets: one row, with the names of the file and the sheet, for each sheet of each workbook, old or new.
class ActionReadExcelSheets final : public WorkbookAction {
public:
    ActionReadExcelSheets(const XMLNode& node, GlobalParameters* globals);

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

private:
    Status startRun() override;
    QStringList readFileNames() override;
    Status openFile() override;
    bool readRow() override;
    void releaseFiles() override { sheetNames_.clear(); }

    Status listPackageSheets();
    Status listLegacySheets();
    Status skipUnreadableFile(const QString& reason);

    QStringList sheetNames_;
    qsizetype sheetIndex_ = 0;
    OwnedCell fileCell_;
    OwnedCell sheetCell_;
};
