#pragma once

#include "excel_write/format/cell_reference.h"
#include "excel_write/format/open_sheet.h"
#include "excel_write/format/source_package.h"
#include "excel_write/format/write_options.h"

// What follows the rows of an overwritten sheet is kept, except where it would contradict the new rows.

namespace xlsx_write {

/// Excel repairs a workbook in which the header cells of a table differ from the table's column names. This takes
/// the tables whose header is about to be overwritten with something else out of the sheet `part`.
void removeOverwrittenTables(SheetFrame& frame, SourcePackage& source, const std::string& part,
                             const WriteOptions& options, const NoticeHandler& notify);

/// Merged cells show their first value only. This splits those that would hide a cell of `written`.
void unmergeWrittenCells(SheetFrame& frame, const CellRange& written);

} // namespace xlsx_write
