#pragma once

#include <varnoque/utf16_view.h>

namespace tree_write {

/// These functions write UTF-8, and this much of it at most for one code unit: "&quot;", "\u001f".
inline constexpr std::size_t maxEscapeBytes = 6;

/// Writes the inside of a JSON string and answers its end. Every control character, the line feed too, and a
/// surrogate without its partner are written as escapes, since JSON allows none of them raw.
char* escapeJSONText(Utf16View text, char* out);

struct EscapedXML {
    char* end;
    /// A character that XML 1.0 forbids became U+FFFD.
    bool replaced;
};

/// Reads the two bytes before `out`, since "]]>" can also arise where two texts meet.
EscapedXML escapeXMLText(Utf16View text, char* out);
/// For a value between double quotes.
EscapedXML escapeXMLAttribute(Utf16View text, char* out);

} // namespace tree_write
