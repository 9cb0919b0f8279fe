#pragma once

#include "common/zip/zip_writer.h"
#include "excel_write/format/open_sheet.h"
#include "excel_write/format/write_options.h"

namespace xlsx_write {

/// Starts a workbook of one sheet.
OpenSheet createPackage(ZipWriter& output, const WriteOptions& options, const NoticeHandler& notify);

/// Writes the head of an empty sheet into the open entry.
SheetFrame startEmptySheet(ZipWriter& output, const Dialect& dialect);

/// Throws Error for an operation on the output that failed.
void requireWritten(Status status);

} // namespace xlsx_write
