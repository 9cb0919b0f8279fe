#pragma once

#include "excel_write/format/relationships.h"
#include "excel_write/format/source_package.h"
#include "excel_write/format/styles.h"
#include "excel_write/format/workbook_part.h"

#include <optional>

namespace xlsx_write {

/// What surrounds the rows that are written into a sheet.
struct SheetFrame {
    std::int64_t firstRow = 1;
    /// Everything after the rows, from the end tag of the sheet data on.
    std::string tail;
};

/// A package that is written up to the first new row, and what is needed to finish it.
struct OpenSheet {
    WorkbookPart workbook;
    StoredName workbookEntry;
    /// The sheet's place in workbook.sheets().
    std::size_t position = 0;
    CellStyles styles;
    SheetFrame frame;
    /// Where the sheet's relationships go, and those of its old ones that have not been copied there yet.
    StoredName relationshipsEntry;
    std::optional<Relationships> keptRelationships;
};

} // namespace xlsx_write
