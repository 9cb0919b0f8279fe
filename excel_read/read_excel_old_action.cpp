/*
 * Reads a range of one sheet from each .xls or .xlt workbook through FreeXL. For each file the
 * base class calls openWorkbook, then openSheet, which picks the sheet, builds table_ over it and
 * has adoptTable prepare the output row; readRow then takes one row per call. The workbook stays
 * loaded after its last row, so a list that names it again at once only selects a sheet anew.
 */
#include "excel_read/read_excel_old_action.h"

using namespace excel_read;

namespace {

const ActionInfo info{.typeName = "readExcelOld",
                      .description = "Read an Old MS-Excel file",
                      .icon = ":/WriteReport/readXLS.svg",
                      .helpPage = "5_2_33_read_the_old_excel_file_",
                      .keywords = {"in", "read", "xls", "excel", "office", "load", "input", "import", "file"},
                      .fileTypes = {"xls", "xlt"},
                      .tags = {"Uncommon"},
                      .role = ActionRole::Reader,
                      .group = ActionGroup::Input};

constexpr double documentVersion = 2.74;

} // namespace

ActionReadExcelOld::ActionReadExcelOld(const XMLNode& node, GlobalParameters* globals)
    : SheetAction(node, globals, info)
{
    exchangeParameters(ParameterExchange::loading(node, globals));
}

ActionItem* ActionReadExcelOld::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionReadExcelOld(node, globals);
}

// Serves loading and saving alike, so names, order and defaults cannot drift apart between the
// two.
void ActionReadExcelOld::exchangeParameters(ParameterExchange exchange)
{
    exchange.value("firstLineContainsColumnNames", firstLineContainsColumnNames, true);
    exchange.value("outputFilenames", outputFilenames, false);
    exchange.value("mergeByName", mergeByName, false);
    exchangeSheetParameters(exchange);
    exchangeFileName(exchange);
}

void ActionReadExcelOld::saveXML(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, documentVersion);
    exchangeParameters(ParameterExchange::saving(stream, globals()));
    closeElement(stream, name);
}

void ActionReadExcelOld::releaseFiles()
{
    // The table is built over the workbook, so it goes first.
    table_.reset();
    workbook_.reset();
}

Status ActionReadExcelOld::openWorkbook(const QString& path)
{
    // FreeXL reads all sheets at once, and the pin often names several sheets of one workbook in a row.
    if (workbook_ && workbook_->path() == path)
        return Status::Ok;
    // Frees the old workbook before the new one loads. If loading fails, workbook_ stays empty, so
    // the next path cannot match a stale one.
    releaseFiles();
    workbook_ = XlsWorkbook::open(path, XlsWorkbook::Content::Cells, &failure_);
    return okIf(workbook_.has_value());
}

std::optional<QString> ActionReadExcelOld::whyUnreadable() const
{
    // False marks a reader of .xls files, so a zip package gets the hint to use readExcel.
    return unreadableReason(failure_.problem, false, failure_.freexlStatus);
}

/// The index may lie outside the list.
qsizetype ActionReadExcelOld::chooseSheet(const QStringList& names) const
{
    switch (sheetMode) {
    case SheetMode::ByNumber:
        // Users count sheets from 1: "2" gives index 1. A text that is no number counts as 0 and
        // gives -1, which openSheet rejects.
        return qsizetype{wantedSheetNumber()} - 1;
    case SheetMode::ByName:
    case SheetMode::ByColumn:
        // The match is on the whole name and respects case; without one the result is -1.
        return names.indexOf(expandString(wantedSheetName()));
    }
    return -1;
}

Status ActionReadExcelOld::openSheet()
{
    const QStringList names = workbook_->sheetNames();
    const qsizetype sheet = chooseSheet(names);
    if (sheet < 0 || sheet >= names.size())
        return skipForMissingSheet(names);

    // XlsTable gets the workbook but no sheet index, so the sheet must be selected before the
    // table is built.
    workbook_->selectSheet(static_cast<int>(sheet));
    // An empty range skips the file without a warning. It never reaches adoptTable, so it does not
    // settle the output columns either.
    if (table_.emplace(*workbook_, tableOptions()).isEmpty())
        return Status::Failed;
    adoptTable(*table_, names[sheet]);
    return Status::Ok;
}

bool ActionReadExcelOld::readRow()
{
    if (table_->atEnd())
        return false;
    // Only the cells of the sheet are filled here; the file and sheet names behind them were set
    // once by adoptTable.
    table_->fillNextRow(outputRow().getAllColForWrite());
    reportFileProgress(table_->progress());
    return true;
}
