#pragma once

#include "excel_write/format/sheet_text.h"

namespace xlsx_write {

/// Writes a table as one sheet of a package: open, writeRow for each row, finish. After a failure, which error()
/// explains, nothing more may be called, and the file is not a workbook.
class WorkbookWriter {
public:
    WorkbookWriter(std::unique_ptr<ZipWriter> output, WriteOptions options, NoticeHandler notify);
    Q_DISABLE_COPY_MOVE(WorkbookWriter)

    /// Starts a copy of `source`, or a new workbook when that is null. The source is not needed afterwards.
    Status open(ZipReader* source);
    Status writeRow(const OneRow& row);
    /// Writes the parts that depend on the rows, and closes the file.
    Status finish();

    const Error& error() const { return error_; }

private:
    template <typename Step>
    Status attempt(Step step);
    CellRange writtenCells() const;
    std::string namedCells() const;
    void writeWorkbook();
    void writeSheetRels();

    std::unique_ptr<ZipWriter> output_;
    WriteOptions options_;
    NoticeHandler notify_;
    std::optional<OpenSheet> sheet_;
    std::optional<Hyperlinks> hyperlinks_;
    std::optional<SheetText> text_;
    Error error_;
};

} // namespace xlsx_write
