#pragma once

#include "excel_write/format/open_sheet.h"
#include "excel_write/format/source_package.h"

namespace xlsx_write {

/// Copies a sheet of the source into the open entry up to the place where new rows go, and keeps what follows its
/// rows. The rows pass through block by block, so the sheet may have any size.
class SheetSplitter {
public:
    SheetSplitter(SourcePackage& source, std::string part, ZipWriter& output, const Dialect& dialect);

    /// Drops the rows from `startRow` on. Below 1, new rows go after the last row that holds a value, and the rows
    /// of formats after it are dropped. Throws Error.
    SheetFrame split(std::int64_t startRow);

private:
    /// What becomes of the text that has been scanned.
    enum class Scanned { Hold, Copy, Drop };

    std::optional<std::int64_t> lastRowWithValue();
    XmlTag nextTag();
    XmlTag nextSheetData();
    void release(const char* end);
    std::size_t readMore();
    std::string editedHead(const XmlTag& sheetData) const;
    std::int64_t passRows(std::int64_t startRow);
    std::string readTail();

    SourcePackage& source_;
    std::string part_;
    ZipWriter& output_;
    Dialect dialect_;
    std::string buffer_;
    std::size_t scanOffset_ = 0;
    Scanned scanned_ = Scanned::Hold;
};

} // namespace xlsx_write
