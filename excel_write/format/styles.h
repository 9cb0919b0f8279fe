#pragma once

#include "excel_write/format/outcome.h"
#include "excel_write/format/vocabulary.h"

namespace xlsx_write {

/// The numbers of the cell formats that written cells use; by default those of newStyles.
struct CellStyles {
    std::size_t date = 1;
    std::size_t link = 2;
};

/// The styles part of a workbook that has none. A `dateFormatExcel` out of range counts as 0.
std::string newStyles(const Dialect& dialect, int dateFormatExcel);

struct MergedStyles {
    std::string xml;
    CellStyles styles;
};

/// Adds the date and link formats to a styles part, unless an earlier run has.
MergedStyles mergeStyles(const std::string& xml, int dateFormatExcel, const NoticeHandler& notify);

} // namespace xlsx_write
