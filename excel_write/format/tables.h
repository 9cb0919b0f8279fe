#pragma once

#include "excel_write/format/open_sheet.h"
#include "excel_write/format/source_package.h"
#include "excel_write/format/write_options.h"

namespace xlsx_write {

/// Excel repairs a workbook in which the header cells of a table differ from the table's column names. This takes
/// the tables whose header is about to be overwritten with something else out of the tail of the sheet `part`.
void removeOverwrittenTables(SheetFrame& frame, SourcePackage& source, const std::string& part,
                             const WriteOptions& options, const Notify& notify);

} // namespace xlsx_write
