/*
 * Declares the .xls and .xlt reader, which keeps its workbook and table open between the calls of
 * its base classes.
 */
#pragma once

#include "excel_read/format/xls_table.h"
#include "excel_read/sheet_action.h"

/// readExcelOld: a range of one sheet of each .xls or .xlt workbook, as texts.
class ActionReadExcelOld final : public SheetAction {
public:
    ActionReadExcelOld(const XMLNode& node, GlobalParameters* globals);

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

private:
    void exchangeParameters(ParameterExchange exchange);

    Status openWorkbook(const QString& path) override;
    Status openSheet() override;
    bool readRow() override;
    void releaseFiles() override;
    std::optional<QString> whyUnreadable() const override;

    qsizetype chooseSheet(const QStringList& names) const;

    // Declared before table_, so that it is destroyed after the table built over it.
    std::optional<excel_read::XlsWorkbook> workbook_;
    // Filled by openWorkbook and read by whyUnreadable; it has a meaning only after a failed open.
    excel_read::XlsWorkbook::Failure failure_;
    std::optional<excel_read::XlsTable> table_;
};
