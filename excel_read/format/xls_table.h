#pragma once

#include "excel_read/format/sheet_table.h"
#include "excel_read/format/xls_workbook.h"

namespace excel_read {

/// A range of the selected sheet of a legacy workbook. Unlike in a package, rows are counted from 0, the header is one
/// of TableOptions::rowCount, and a range ends with the last row that holds a value unless it has a last row of its
/// own, which the sheet's dimensions bound.
class XlsTable final : public SheetTable {
public:
    /// The workbook must outlive the table, with the same sheet selected.
    XlsTable(const XlsWorkbook& workbook, const TableOptions& options);

    /// Whether the range misses the sheet, so that it cannot even give columns.
    bool isEmpty() const { return isEmpty_; }

    TableColumns defineColumns() override;
    void fitColumns(const TableColumns& columns) override;

    bool atEnd() const { return row_ >= endRow_; }
    /// Points the cells that the sheet feeds to the texts of the next row, which last until the next call.
    void fillNextRow(Cell* cells) { fillRowFromSheet(row_++, cells); }
    float progress() const { return row_ > 0 && endRow_ > 0 ? static_cast<float>(row_) / endRow_ : 0; }

private:
    bool hasFilledCell(qint64 row) const;
    void chooseRows();
    void chooseColumns();
    void fillRowFromSheet(qint64 row, Cell* cells);

    const XlsWorkbook& workbook_;
    TableOptions options_;
    bool isEmpty_ = false;

    qint64 startRow_ = 0;
    qint64 columnsRow_ = 0; ///< whose cells give the columns
    qint64 endRow_ = 0;
    qint64 row_ = 0;
    int firstColumn_ = 0;
    int endColumn_ = 0;
    ColumnMap map_;
    RowBuffer texts_;
};

} // namespace excel_read
