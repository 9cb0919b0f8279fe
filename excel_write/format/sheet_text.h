#pragma once

#include "common/text/date_parser.h"
#include "common/zip/zip_writer.h"
#include "excel_write/format/hyperlinks.h"
#include "excel_write/format/open_sheet.h"
#include "excel_write/format/write_options.h"

#include <varnoque/one_row.h>

namespace xlsx_write {

/// Turns rows into the XML of a sheet and hands it to the open entry in blocks. Every failure throws Error.
class SheetText {
public:
    /// All arguments must outlive this object.
    SheetText(ZipWriter& output, const WriteOptions& options, const OpenSheet& sheet, Hyperlinks& hyperlinks,
              const NoticeHandler& notify);

    void writeTitleRow();
    void writeRow(const OneRow& row);
    void flushBuffer();

    /// The number of the row written last.
    std::int64_t lastRow() const { return row_; }

private:
    void startRow();
    void endRow();
    void writeCell(const OneRow& row, std::size_t column);
    void writeKey(std::size_t column, std::uint32_t key);
    void writeFloat(std::size_t column, Cell cell);
    void writeDate(std::size_t column, Utf16View text);
    void writeText(std::size_t column, Utf16View text, bool isFormula);
    void writeFormula(std::size_t column, Utf16View formula);
    void writeString(std::size_t column, Utf16View text, std::string_view style = {});
    Utf16View withinLimit(Utf16View text) const;
    std::optional<double> serialNumber(qint64 msSince1970) const;

    char* reserve(std::size_t bytes);
    /// Makes room for a cell with that many bytes of content, and writes it up to the end of its reference.
    char* startCell(std::size_t column, std::size_t contentBytes);

    ZipWriter& output_;
    const std::vector<Column>& columns_;
    const CellOptions& options_;
    Hyperlinks& hyperlinks_;
    const NoticeHandler& notify_;
    DateParser dateParser_;
    bool date1904_;
    bool floatsAreNumbers_;

    // Pieces of text that are the same in every row.
    std::vector<std::string> cellStarts_;
    std::string rowStartEnd_;
    std::string dateStyle_;
    std::string linkStyle_;

    std::int64_t row_;
    std::string rowText_;
    bool warnedOfRowCount_ = false;

    std::vector<char> buffer_;
    char* cursor_;
};

} // namespace xlsx_write
