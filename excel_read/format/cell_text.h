#pragma once

#include "excel_read/format/part_reader.h"

#include <varnoque/cell.h>

namespace excel_read {

/// Replaces every _xHHHH_ by its code unit, in place, and answers the new length. An escaped underscore protects an
/// escape that follows it.
std::size_t decodeXmlEscapes(std::span<char16_t> text);

/// A string cell of a text as a part stores it: the blanks at its ends go, and then its escapes are decoded.
Cell cellFromStoredText(std::u16string_view stored, RowBuffer& buffer);

/// Appends the text of the string item (si, is) just started: its plain text and its runs, without phonetic hints.
void appendStringItem(PartReader& part, std::u16string& text);

} // namespace excel_read
