/*
 * Narrows the selected sheet to a block of rows and columns, then hands out its rows in order. The
 * constructor fixes the rows first, since the search for columns starts at the first of them.
 * Either defineColumns() or fitColumns() must then set the map, without which no cell is filled.
 */
#include "excel_read/format/xls_table.h"

namespace excel_read {

XlsTable::XlsTable(const XlsWorkbook& workbook, const TableOptions& options) : workbook_(workbook), options_(options)
{
    chooseRows();
    chooseColumns();
    const bool startsBelowSheet = startRow_ >= workbook_.rowCount();
    const bool hasNoColumns = endColumn_ <= firstColumn_;
    isEmpty_ =
        workbook_.rowCount() == 0 || (startsBelowSheet && options_.rowMode == RowMode::Automatic) || hasNoColumns;
}

bool XlsTable::hasFilledCell(qint64 row) const
{
    // Looks across the whole width of the sheet, so a value outside the chosen columns also makes
    // a row count as filled.
    for (int column = 0; column < workbook_.columnCount(); ++column) {
        if (workbook_.isFilled(row, column))
            return true;
    }
    return false;
}

void XlsTable::chooseRows()
{
    endRow_ = workbook_.rowCount();
    if (options_.hasFirstRow())
        startRow_ = options_.firstRow;
    if (options_.hasLastRow())
        endRow_ = std::min(endRow_, startRow_ + options_.rowCount);
    while (options_.rowMode == RowMode::Automatic && startRow_ < endRow_ && !hasFilledCell(startRow_))
        ++startRow_;
    // Programs give a sheet's dimensions as far down as its formats reach, often to the last row of the sheet: a range
    // that runs to the end of the sheet ends with its last value.
    while (!options_.hasLastRow() && endRow_ > startRow_ && !hasFilledCell(endRow_ - 1))
        --endRow_;
    row_ = startRow_ + options_.hasHeader;
}

void XlsTable::chooseColumns()
{
    columnsRow_ = startRow_;
    endColumn_ = workbook_.columnCount();
    if (options_.hasColumnRange()) {
        // Options count columns from 1, the sheet from 0: first column 2 and count 3 give 1 and 4,
        // or a lower end where the sheet is narrower.
        firstColumn_ = options_.firstColumn - 1;
        endColumn_ = std::min(endColumn_, firstColumn_ + options_.columnCount);
    } else if (options_.columnMode == ColumnMode::Automatic) {
        // An empty start row is still the header, but the columns are those of the first row that has cells.
        while (columnsRow_ < endRow_ && !hasFilledCell(columnsRow_))
            ++columnsRow_;
        while (endColumn_ > 0 && !workbook_.isFilled(columnsRow_, endColumn_ - 1))
            --endColumn_;
        while (firstColumn_ < endColumn_ && !workbook_.isFilled(columnsRow_, firstColumn_))
            ++firstColumn_;
    }
}

TableColumns XlsTable::defineColumns()
{
    const int count = endColumn_ - firstColumn_;
    map_ = ColumnMap::byPosition(firstColumn_, count);
    std::vector<Cell> header(count, missingTextCell);
    // Below an empty start row the header stays missing, so the names become C0, C1 and so on.
    if (options_.hasHeader && columnsRow_ == startRow_)
        fillRowFromSheet(startRow_, header.data());
    return {columnNamesFrom(header), firstColumn_};
}

void XlsTable::fitColumns(const TableColumns& columns)
{
    // Without header texts to match, columns pair up by position. The smaller count keeps a sheet
    // of 5 columns from writing past a table of 3.
    if (!options_.hasHeader || !options_.mergeByName || !hasFilledCell(startRow_)) {
        map_ = ColumnMap::byPosition(firstColumn_, std::min(endColumn_ - firstColumn_, columns.count()));
        return;
    }
    std::vector<HeaderCell> header;
    // Takes in every column of the sheet, so a name is also found outside the chosen range.
    for (int column = 0; column < workbook_.columnCount(); ++column)
        header.push_back({column, workbook_.cell(startRow_, column, texts_).value_or(missingTextCell)});
    map_ = ColumnMap::byName(header, columns.names);
}

void XlsTable::fillRowFromSheet(qint64 row, Cell* cells)
{
    // Ends the life of the texts read before, the header's included, so those must have been used
    // by now.
    texts_.reset();
    workbook_.fillRow(row, map_, options_.errorCell, texts_, cells);
}

} // namespace excel_read
