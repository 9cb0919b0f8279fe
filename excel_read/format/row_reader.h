#pragma once

#include "excel_read/format/part_reader.h"
#include "excel_read/format/shared_strings.h"
#include "excel_read/format/xlsx_options.h"

namespace excel_read {

enum class CellType : std::uint8_t {
    Empty, ///< only a format
    Number,
    Boolean,
    FormulaResult, ///< a text that a formula gave
    Formula,       ///< "=" and the formula itself
    SharedString,
    InlineString,
    Error,
    Unsupported
};

/// A cell as the worksheet stores it.
struct SheetCell {
    int column = 0;
    CellType type = CellType::Empty;
    qint64 style = 0;
    /// Of an unsupported cell, the name of its type. Null for empty and error cells, and for an unknown shared string.
    Cell text = nullptr;
};

struct ColumnSpan {
    int first = 0;
    int last = 0;

    int count() const { return last - first + 1; }
};

struct SheetRow {
    qint64 number = 0;
    std::vector<SheetCell> cells;

    /// Whether a cell holds more than a format.
    bool holdsValue() const;
};

/// The columns from the first to the last cell that holds a value; nothing for a row without one. Programs declare
/// spans and write formatted cells out to the last column of the sheet, so neither says where the table ends.
std::optional<ColumnSpan> rowColumnSpan(const SheetRow& row);

/// Reads the row elements of a worksheet one after the other. Rows and cells without a number follow the one before.
class RowReader {
public:
    enum class Result {
        Row,
        End,
        BadRow,
        BadSheet ///< damaged between rows, or by its checksum
    };

    RowReader(PartReader& part, const SharedStrings& strings, bool readFormulas, XlsxObserver& observer);

    /// Moves to the rows of a worksheet part.
    Status open(const QString& worksheet);
    Result next();
    /// The last row read; it lasts, with its texts, until the next one is.
    const SheetRow& row() const { return row_; }

private:
    enum class RowStatus { Read, Damaged, OutsideSheet };

    RowStatus readRow();
    Status readCell();
    void readValue(SheetCell& cell);
    void readInlineString(SheetCell& cell);
    Cell readFormula();

    PartReader& part_;
    const SharedStrings& strings_;
    bool readFormulas_;
    XlsxObserver& observer_;
    PartReader::Depth sheetData_ = 0;

    SheetRow row_;
    RowBuffer texts_;
    std::u16string value_;
    std::u16string formula_;
};

} // namespace excel_read
