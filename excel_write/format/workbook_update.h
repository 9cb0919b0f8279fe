#pragma once

#include "common/zip/zip_writer.h"
#include "excel_write/format/open_sheet.h"
#include "excel_write/format/write_options.h"

namespace xlsx_write {

/// Starts a copy of the workbook `source` in which one sheet is new or partly rewritten. The parts that have to know
/// change in those places only; every other entry stays as it is. Throws Error.
OpenSheet openExisting(ZipReader& source, ZipWriter& output, const WriteOptions& options, const NoticeHandler& notify);

} // namespace xlsx_write
