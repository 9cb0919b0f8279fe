/*
 * Turns UTF-16 text into UTF-8 that can stand inside a JSON string, XML text or an XML attribute.
 * The three public functions share one conversion loop, which copies plain ASCII by table lookup,
 * encodes other characters and leaves the rest to an escape function of the format. Output goes
 * straight to the caller's memory without a bounds check, so the caller provides maxEscapeBytes
 * for each code unit.
 */
#include "tree_write/format/escaping.h"

#include "common/text/utf.h"

#include <array>

namespace tree_write {
namespace {

constexpr char16_t firstNonAscii = 0x80;
constexpr char16_t firstNonCharacter = 0xFFFE;

/// For every ASCII character, whether it is copied as it is.
using PlainCharacters = std::array<bool, firstNonAscii>;

constexpr PlainCharacters printableExcept(std::string_view special)
{
    PlainCharacters plain{};
    // The fill starts at the space, so the control characters below it stay false and reach the
    // escape function.
    std::fill(plain.begin() + ' ', plain.end(), true);
    for (const char character : special)
        plain[character] = false;
    return plain;
}

constexpr PlainCharacters plainInJSON = printableExcept("\"\\");
constexpr PlainCharacters plainInXMLText = printableExcept("<&>");
constexpr PlainCharacters plainInXMLAttribute = printableExcept("<&\"");

char* put(std::string_view bytes, char* out)
{
    return out + bytes.copy(out, bytes.size());
}

/// Converts to UTF-8. `escape(unit, out)` writes the ASCII characters that are not plain, and units that stand for
/// no character.
template <typename Escape>
char* convert(Utf16View text, const PlainCharacters& plain, char* out, Escape escape)
{
    // A surrogate pair is consumed as one character, with `++i` skipping its second half. This
    // test must come before the next one, which would treat both halves as lone surrogates.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < firstNonAscii && plain[unit]) [[likely]]
            *out++ = static_cast<char>(unit);
        else if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            out = encodeUtf8(joinSurrogates(unit, text[++i]), out);
        else if (unit < firstNonAscii || unit >= firstNonCharacter || QChar::isSurrogate(unit))
            out = escape(unit, out);
        else
            out = encodeUtf8(unit, out);
    }
    return out;
}

char* putJSONCodeUnit(char16_t unit, char* out)
{
    out = put("\\u", out);
    // Takes the four hex digits from the highest down: 0x001F gives 0, 0, 1, f.
    for (const int shift : {12, 8, 4, 0})
        *out++ = "0123456789abcdef"[unit >> shift & 0xF];
    return out;
}

char* putJSONEscape(char16_t unit, char* out)
{
    switch (unit) {
    case '"':
        return put("\\\"", out);
    case '\\':
        return put("\\\\", out);
    case '\n':
        return put("\\n", out);
    case '\r':
        return put("\\r", out);
    case '\t':
        return put("\\t", out);
    case '\b':
        return put("\\b", out);
    case '\f':
        return put("\\f", out);
    default:
        return unit >= firstNonCharacter ? encodeUtf8(unit, out) : putJSONCodeUnit(unit, out);
    }
}

/// Sets `replaced` for a unit that not even a character reference can stand for.
char* putXMLEscape(char16_t unit, char* out, bool& replaced)
{
    switch (unit) {
    case '<':
        return put("&lt;", out);
    case '&':
        return put("&amp;", out);
    case '"':
        return put("&quot;", out);
    case '\t':
        return put("&#9;", out);
    case '\n':
        return put("&#10;", out);
    case '\r':
        return put("&#13;", out);
    default:
        // Reached by the remaining control characters, lone surrogates, U+FFFE and U+FFFF.
        replaced = true;
        return encodeUtf8(replacementCharacter, out);
    }
}

} // namespace

char* escapeJSONText(Utf16View text, char* out)
{
    return convert(text, plainInJSON, out, putJSONEscape);
}

EscapedXML escapeXMLText(Utf16View text, char* out)
{
    bool replaced = false;
    char* end = convert(text, plainInXMLText, out, [&replaced](char16_t unit, char* at) {
        // Only "]]>" is forbidden in XML text, so "a>b" stays as it is while "]]>" becomes
        // "]]&gt;".
        if (unit == '>')
            return put(at[-1] == ']' && at[-2] == ']' ? "&gt;" : ">", at);
        // Raw tabs and line feeds survive in text, but a parser would turn them into spaces in an
        // attribute. A carriage return needs its reference in both, since parsers normalize line
        // ends.
        if (unit == '\t' || unit == '\n')
            return encodeUtf8(unit, at);
        return putXMLEscape(unit, at, replaced);
    });
    return {end, replaced};
}

EscapedXML escapeXMLAttribute(Utf16View text, char* out)
{
    bool replaced = false;
    char* end = convert(text, plainInXMLAttribute, out,
                        [&replaced](char16_t unit, char* at) { return putXMLEscape(unit, at, replaced); });
    return {end, replaced};
}

} // namespace tree_write
