#pragma once

#include <varnoque/utf16_view.h>

#include <optional>

namespace excel_read {

struct ParsedNumber {
    double value = 0;
    /// Whether the text ends with the number.
    bool isWholeText = false;
};

/// Reads the decimal number at the start of `text`, after any blanks, without allocating and whatever the locale.
/// A soft hyphen serves as a minus sign, and "nan", "inf" and "null" (the missing float) are numbers, but "1,5" is
/// none. Of a fraction 17 digits count. Magnitudes beyond a double become the largest or the smallest one.
std::optional<ParsedNumber> parseUtf16Double(Utf16View text);

} // namespace excel_read
