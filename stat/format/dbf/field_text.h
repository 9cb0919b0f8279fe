#pragma once

#include "common/text/string_cell.h"
#include "common/text/text_decoder.h"

namespace dbf {

/// Graphs store the number. One that is none of these counts as Latin1.
enum class Encoding { Latin1, System, Utf8 };

/// Whether a byte is of those that pad a field or a memo.
constexpr bool isPadding(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

inline std::string_view withoutTrailingPadding(std::string_view text)
{
    // Most of a table is blanks, so take them a word at a time.
    constexpr std::string_view blanks = "        ";
    while (text.ends_with(blanks))
        text.remove_suffix(blanks.size());
    while (!text.empty() && isPadding(text.back()))
        text.remove_suffix(1);
    return text;
}

inline std::string_view withoutPadding(std::string_view text)
{
    text = withoutTrailingPadding(text);
    while (!text.empty() && isPadding(text.front()))
        text.remove_prefix(1);
    return text;
}

/// The text of a field: up to its first NUL, without padding.
inline std::string_view textOfField(std::string_view field)
{
    const std::string_view text = withoutPadding(field);
    const std::size_t nul = text.find('\0');
    return nul == text.npos ? text : withoutTrailingPadding(text.substr(0, nul));
}

/// Makes a cell of UTF-8 without the NULs at its end. A byte that is no part of a well-formed sequence becomes the
/// character of its own value, as if it were Latin-1, and sets `invalid`.
Cell utf8ToStringCell(std::string_view utf8, RowBuffer& arena, bool& invalid);

/// Bytes that the code page lacks are dropped and set `invalid`; when nothing is left the cell is the missing one.
Cell codePageToStringCell(std::string_view bytes, TextDecoder& codePage, RowBuffer& arena, bool& invalid);

} // namespace dbf
