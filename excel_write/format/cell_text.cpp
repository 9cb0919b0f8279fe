/*
 * Escapes the text of cells for SpreadsheetML. The rules are in pieceAt, which decides how the
 * character at an index is spelled; measuring, cropping and writing all step through the text with
 * it, so their results agree. Lengths count UTF-16 units of the escaped text, while the output is
 * UTF-8.
 */
#include "excel_write/format/cell_text.h"

#include "common/text/utf.h"

#include <algorithm>
#include <array>

namespace xlsx_write {

namespace {

constexpr char16_t byteSwappedMark = 0xFFFE;
constexpr char16_t lastUnit = 0xFFFF;
constexpr std::string_view hexDigits = "0123456789ABCDEF";
constexpr std::size_t hexDigitCount = 4;

/// The ASCII characters that stand for themselves wherever they are.
constexpr auto isPlain = [] {
    std::array<bool, 0x80> plain{};
    // '>' and '_' are left out because their spelling depends on their neighbours, which pieceAt
    // looks at.
    for (std::size_t unit = ' '; unit < plain.size(); ++unit)
        plain[unit] = unit != '<' && unit != '>' && unit != '&' && unit != '_';
    return plain;
}();

bool isHexDigit(char16_t unit)
{
    return (unit >= '0' && unit <= '9') || (unit >= 'A' && unit <= 'F') || (unit >= 'a' && unit <= 'f');
}

/// Whether a reader would take the start of `text` for an escape.
bool looksEscaped(Utf16View text)
{
    // The size has to be tested first, as units up to index 6 are read. The caller has already
    // found the '_' at index 0.
    if (text.size() < maxEscapedUnitLength || text[1] != 'x' || text[maxEscapedUnitLength - 1] != '_')
        return false;
    return isHexDigit(text[2]) && isHexDigit(text[3]) && isHexDigit(text[4]) && isHexDigit(text[5]);
}

/// One character of a text, and how it is written.
struct Piece {
    enum class Form { Literal, Entity, Hex };

    Form form = Form::Literal;
    char32_t character = 0;
    std::string_view entity;

    std::size_t sourceUnits() const { return character > lastUnit ? 2 : 1; }

    std::size_t escapedUnits() const
    {
        return form == Form::Literal ? sourceUnits() : form == Form::Entity ? entity.size() : maxEscapedUnitLength;
    }
};

Piece pieceAt(Utf16View text, std::size_t at)
{
    const char16_t unit = text[at];
    if (unit == '<' || unit == '&')
        return {Piece::Form::Entity, unit, unit == '<' ? "&lt;" : "&amp;"};
    // XML forbids "]]>" in character data; elsewhere a '>' may stand as it is.
    if (unit == '>' && at >= 2 && text[at - 1] == ']' && text[at - 2] == ']')
        return {Piece::Form::Entity, unit, "&gt;"};
    // Whole pairs have to be taken here, because the test for hex below treats every surrogate
    // that reaches it as unpaired.
    if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1]))
        return {Piece::Form::Literal, joinSurrogates(unit, text[at + 1])};
    // The unit is given up for an underscore, which counts as one unit; other units that need hex
    // keep their value.
    if (unit == byteSwappedMark)
        return {Piece::Form::Literal, '_'};
    // An underscore that seems to start an escape is escaped itself: "_x0041_" is written
    // "_x005F_x0041_" and so reads back as the text it was.
    const bool needsHex = unit < ' ' || unit == lastUnit || isHighSurrogate(unit) || isLowSurrogate(unit) ||
                          (unit == '_' && looksEscaped(text.from(at)));
    return {needsHex ? Piece::Form::Hex : Piece::Form::Literal, unit};
}

char* writePiece(char* out, const Piece& piece)
{
    if (piece.form == Piece::Form::Literal)
        return encodeUtf8(piece.character, out);
    if (piece.form == Piece::Form::Entity)
        return std::copy(piece.entity.begin(), piece.entity.end(), out);
    *out++ = '_';
    *out++ = 'x';
    // Highest digit first: for 0x1F the shifts by 12, 8, 4 and 0 give "001F".
    for (std::size_t digit = hexDigitCount; digit-- > 0;)
        *out++ = hexDigits[(piece.character >> 4 * digit) % hexDigits.size()];
    *out++ = '_';
    return out;
}

} // namespace

std::size_t xlsxEscapedLength(Utf16View text)
{
    std::size_t length = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Piece piece = pieceAt(text, at);
        length += piece.escapedUnits();
        at += piece.sourceUnits();
    }
    return length;
}

Utf16View cropCellText(Utf16View text)
{
    std::size_t at = 0;
    for (std::size_t length = 0; at < text.size();) {
        const Piece piece = pieceAt(text, at);
        length += piece.escapedUnits();
        // A piece that crosses the limit is left out whole, so no escape and no surrogate pair is
        // split. 4681 control characters take 7 * 4681 = 32767 units and all stay; one more is
        // dropped.
        if (length > maxCellTextUnits)
            break;
        at += piece.sourceUnits();
    }
    return text.first(at);
}

char* writeCellText(char* destination, Utf16View text)
{
    for (std::size_t at = 0; at < text.size();) {
        // A shortcut for common characters. It has to write what pieceAt and writePiece would, so
        // a new rule in pieceAt for an ASCII character needs a change in `isPlain` too.
        if (const char16_t unit = text[at]; unit < isPlain.size() && isPlain[unit]) [[likely]] {
            *destination++ = static_cast<char>(unit);
            ++at;
        } else {
            const Piece piece = pieceAt(text, at);
            destination = writePiece(destination, piece);
            at += piece.sourceUnits();
        }
    }
    return destination;
}

} // namespace xlsx_write
