/*
 * Supplies the .xlsx and .xlsm steps that SheetAction and WorkbookAction call during a run:
 * startRun once, openWorkbook and openSheet for a file, readRow for a row, and releaseFiles at the
 * end.
 */
#pragma once

#include "excel_read/sheet_action.h"

/// readExcel: a range of one sheet of each .xlsx or .xlsm workbook, as texts.
class ActionReadExcel final : public SheetAction {
public:
    ActionReadExcel(const XMLNode& node, GlobalParameters* globals);
    // Must be defined where Run is a complete type, because run_ deletes it there.
    ~ActionReadExcel() override;

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

    int bufferSize = 1; ///< in MiB
    bool dropEmptyLine = false;
    bool readFormulas = false;
    bool extractURL = false;

    bool autoDate = true;
    bool allisDT = false;
    bool excelHack = true;
    QString dateFormat;
    QStringList colDates;

private:
    struct Run;

    void exchangeParameters(ParameterExchange exchange);

    // Hides SheetAction::startRun, which has to be reached as well: it forgets the columns and
    // sheet names of the previous run.
    Status startRun() override;
    Status openWorkbook(const QString& path) override;
    Status openSheet() override;
    bool readRow() override;
    void releaseFiles() override;
    int columnOf(const QString& field) const override;
    std::optional<QString> whyUnreadable() const override;

    std::optional<int> sheetNumber() const;
    qsizetype chooseSheet(const QStringList& names) const;

    std::unique_ptr<Run> run_;
};
