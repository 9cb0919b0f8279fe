#pragma once

#include "excel_read/format/cached_results.h"

#include <string_view>

namespace excel_read {

/// Whether the bytes of an .xls file may be handed to FreeXL. The library trusts the lengths and counts in a file: a
/// wrong one can crash it, and it takes a workbook that is cut short, or encrypted, for a sound one. On the way it
/// gathers into `results`, when given, the values that FreeXL leaves out.
bool isSafeForFreeXL(std::string_view file, CachedResults* results = nullptr);

} // namespace excel_read
