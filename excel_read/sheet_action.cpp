/*
 * Works out which file, sheet and range a sheet reader takes, and fits the rows of all files into
 * one set of columns. readFileNames lists the files and, with SheetMode::ByColumn, gathers their
 * sheet names from the same pin rows. openFile then has the subclass open the workbook, with
 * retries, and choose its sheet, for which tableOptions describes the range. The first table that
 * reaches adoptTable defines columns_, and later ones are fitted to it until startRun clears it.
 */
#include "excel_read/sheet_action.h"

#include "excel_read/format/cell_reference.h"

#include <varnoque/main_ui.h>

using namespace excel_read;

namespace {

constexpr int triesPerSecond = 4;

QString describeSheets(const QStringList& names)
{
    // Both texts continue a sentence that skipForMissingSheet begins with "The".
    if (names.size() == 1)
        return QStringLiteral("only sheet is named '%1'.").arg(names.first());
    // The separator closes one quote and opens the next: Jan and Feb become 'Jan', 'Feb'.
    return QStringLiteral("%1 available sheets have the following names: '%2'.")
        .arg(QString::number(names.size()), names.join(u"', '"));
}

} // namespace

void SheetAction::exchangeSheetParameters(ParameterExchange& exchange)
{
    exchange.value("abortIfMissing", abortIfMissing, true);
    exchange.value("timeOut", timeOut, 0);
    // Has no default: an empty name stands for the first pin column in readFileNames.
    exchange.value("colFile", colFile);
    exchange.value("colSheet", colSheet, "SheetNames");
    exchange.value("sheetMode", sheetMode, SheetMode::ByNumber);
    exchange.value("columnMode", columnMode, ColumnMode::Automatic);
    exchange.value("rowMode", rowMode, RowMode::Automatic);
    exchange.value("sheetIdx", sheetIdx, "1");
    exchange.value("sheetName", sheetName, "Sheet1");
    exchange.value("columnStart1", columnStart1, "A");
    exchange.value("columnStart2", columnStart2, "A");
    exchange.value("columnEnd", columnEnd, "Z");
    exchange.value("columnNumber", columnNumber, 100);
    exchange.value("rowStart1", rowStart1, 1);
    exchange.value("rowStart2", rowStart2, 1);
    exchange.value("rowStart3", rowStart3, 1);
    exchange.value("rowEnd", rowEnd, 10000);
    exchange.value("rowNumber", rowNumber, 10000);
    exchange.value("ecc", ecc, ErrorCell::Missing);
}

Status SheetAction::startRun()
{
    // Names are appended and later found by file index, so leftovers would pair files with the
    // wrong sheets. Without columns_ the first table of the new run defines the columns afresh.
    pinSheetNames_.clear();
    columns_.reset();
    return WorkbookAction::startRun();
}

QStringList SheetAction::readFileNames()
{
    const OneRow* first = getNextRowFromInPin(0);
    if (!first) {
        // Once the run has stopped, a missing row says nothing about the pin, so neither message
        // is given.
        if (isRunning() && abortIfMissing) {
            stopWithError("ERROR: Cannot read the name of the Excel file on input pin??");
        } else if (isRunning()) {
            MainUI::addLog(LogLevel::Error, "Warning: empty input pin??");
            raiseWarningFlag();
        }
        return {};
    }
    const std::optional<int> fileColumn = colFile.isEmpty() ? 0 : findPinColumn(*first, colFile);
    // Tests whether there is a value, not whether it is nonzero: column 0 is valid. A missing
    // column has already stopped the run.
    if (!fileColumn)
        return {};
    if (sheetMode != SheetMode::ByColumn)
        return fileNamesFromPin(*first, *fileColumn);
    const std::optional<int> sheetColumn = findPinColumn(*first, colSheet);
    if (!sheetColumn)
        return {};
    // pinSheetNames_ must stay parallel to the file list, one name for each file, because
    // wantedSheetName looks up by files_.index().
    return fileNamesFromPin(*first, *fileColumn,
                            [&](const OneRow& row) { pinSheetNames_.append(row.col(*sheetColumn)); });
}

std::optional<int> SheetAction::findPinColumn(const OneRow& row, const QString& name)
{
    if (const int column = row.getIndexOfColumn(name); column >= 0)
        return column;
    stopWithError(QStringLiteral("ERROR: Column '%1' not found on input pin??").arg(name));
    return std::nullopt;
}

Status SheetAction::openFile()
{
    const MissingFilePolicy policy{QStringLiteral("Excel"), abortIfMissing, timeOut, triesPerSecond};
    const OpenResult result = openWithRetries(
        policy, [this] { return !failed(openWorkbook(currentFileName())); }, [this] { return whyUnreadable(); });
    // Only the opening is retried; a workbook that lacks the wanted sheet fails at once.
    return result == OpenResult::Opened ? openSheet() : Status::Failed;
}

QString SheetAction::wantedSheetName() const
{
    // value() gives an empty text for an index beyond the list, where operator[] would be out of
    // bounds.
    return sheetMode == SheetMode::ByColumn ? pinSheetNames_.value(files_.index()) : sheetName;
}

QString SheetAction::describeWantedSheet() const
{
    switch (sheetMode) {
    case SheetMode::ByNumber:
        return QStringLiteral("number %1").arg(wantedSheetNumber());
    case SheetMode::ByName:
    case SheetMode::ByColumn:
        // Expanded as in the search, so the message shows the name that was really looked for.
        return u'\'' + expandString(wantedSheetName()) + u'\'';
    }
    return {};
}

Status SheetAction::skipForMissingSheet(const QStringList& sheetNames)
{
    // One arg() call with all texts replaces the markers in a single pass, so a file named
    // "a%3.xls" is not mistaken for a marker.
    warn(QStringLiteral("Could not find the sheet %1 inside the file '%2'. The %3")
             .arg(describeWantedSheet(), currentFileName(), describeSheets(sheetNames)));
    return Status::Failed;
}

int SheetAction::columnOf(const QString& field) const
{
    return columnNumberFromLetters(expandString(field));
}

TableOptions SheetAction::tableOptions() const
{
    const bool hasColumnEnd = columnMode == ColumnMode::Range;
    const int firstColumn = columnOf(hasColumnEnd ? columnStart1 : columnStart2);
    // Both ends count: B to D is 4 - 2 + 1 = 3 columns. A reversed range such as D to B gives -1,
    // which the clamp below turns into 0.
    const int columnCount = hasColumnEnd ? columnOf(columnEnd) - firstColumn + 1 : columnNumber;
    const bool hasRowEnd = rowMode == RowMode::Range;
    // Each row mode has a start field of its own: rowStart2 for a range, rowStart3 for a count,
    // rowStart1 otherwise. A range's row count is computed in 64 bits, so extreme row numbers
    // cannot overflow.
    const int firstRow = hasRowEnd ? rowStart2 : rowMode == RowMode::Count ? rowStart3 : rowStart1;
    return {.columnMode = columnMode,
            .firstColumn = firstColumn,
            .columnCount = std::clamp(columnCount, 0, maxColumns),
            .rowMode = rowMode,
            .firstRow = firstRow,
            .rowCount = hasRowEnd ? qint64{rowEnd} - firstRow + 1 : rowNumber,
            .hasHeader = firstLineContainsColumnNames,
            .mergeByName = mergeByName,
            .errorCell = cellOf(ecc)};
}

void SheetAction::adoptTable(SheetTable& table, const QString& sheet)
{
    OneRow& row = outputRow();
    if (columns_) {
        table.fitColumns(*columns_);
    } else {
        columns_ = table.defineColumns();
        const QStringList origin = {fileNamesColumn, QStringLiteral("_SheetNames")};
        row.setColName(outputFilenames ? columns_->names + origin : columns_->names);
    }
    // Clears what the previous sheet left, so a column that this table does not fill shows as
    // missing rather than with an old value.
    std::fill_n(row.getAllColForWrite(), columns_->count(), missingTextCell);
    if (outputFilenames) {
        // The two names follow the sheet's own columns: with 3 of those they take indexes 3 and 4,
        // matching the order of origin above.
        row.setCol(columns_->count(), fileCell_.assign(currentFileName()));
        row.setCol(columns_->count() + 1, sheetCell_.assign(sheet));
    }
}
