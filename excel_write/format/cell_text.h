#pragma once

#include <varnoque/utf16_view.h>

// The text of a cell as SpreadsheetML spells it: XML's own escapes, and _xHHHH_ for what XML cannot hold.

namespace xlsx_write {

/// Excel's limit for a cell. It is applied to the escaped text.
inline constexpr std::size_t maxCellTextUnits = 32767;
/// What one code unit can grow to, in code units and in bytes of UTF-8 alike.
inline constexpr std::size_t maxEscapedUnitLength = 7;

/// The number of code units that `text` takes once it is escaped.
std::size_t xlsxEscapedLength(Utf16View text);

/// The longest start of `text` that is within Excel's limit and ends between two characters.
Utf16View cropCellText(Utf16View text);

/// Writes `text` escaped, as UTF-8, and answers the end.
char* writeCellText(char* destination, Utf16View text);

} // namespace xlsx_write
