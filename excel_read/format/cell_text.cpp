/*
 * Turns the text stored in a workbook part into the text of a cell. appendStringItem gathers the
 * pieces of one string item in document order, and cellFromStoredText trims and decodes a stored
 * text and puts the result into the row's buffer.
 */
#include "excel_read/format/cell_text.h"

namespace excel_read {
namespace {

constexpr std::u16string_view escapeStart = u"_x";
constexpr std::size_t escapeDigits = 4;
constexpr std::size_t escapeLength = escapeStart.size() + escapeDigits + 1;

/// The code unit of the escape that `text` starts with, if it does.
std::optional<char16_t> escapeAt(std::u16string_view text)
{
    if (text.size() < escapeLength || !text.starts_with(escapeStart) || text[escapeLength - 1] != u'_')
        return std::nullopt;
    char16_t unit = 0;
    for (const char16_t digit : text.substr(escapeStart.size(), escapeDigits)) {
        if (markup::digitValue(digit) == markup::notADigit)
            return std::nullopt;
        // Each digit adds four bits, so "_x0041_" gives 0x41, an "A".
        unit = static_cast<char16_t>(unit << 4 | markup::digitValue(digit));
    }
    return unit;
}

/// A run without text counts as a blank.
void appendRun(PartReader& part, std::u16string& text)
{
    const std::size_t sizeBefore = text.size();
    part.forEachChild([&] {
        if (part.is(u"t"))
            part.appendText(text);
    });
    if (text.size() == sizeBefore)
        text += u' ';
}

} // namespace

std::size_t decodeXmlEscapes(std::span<char16_t> text)
{
    std::u16string_view rest(text.data(), text.size());
    std::size_t length = 0;
    while (!rest.empty()) {
        const std::optional<char16_t> escaped = escapeAt(rest);
        // Writing in place works because the write position never passes the read position: seven
        // units shrink to one, and others are copied one for one.
        text[length++] = escaped.value_or(rest.front());
        rest.remove_prefix(escaped ? escapeLength : 1);
        // "_x005F__x0041_" becomes "__x0041_": the second escape is copied as it stands, and
        // skipped so that the next turn does not decode it.
        if (escaped == u'_' && escapeAt(rest)) {
            std::copy_n(rest.data(), escapeLength, &text[length]);
            length += escapeLength;
            rest.remove_prefix(escapeLength);
        }
    }
    return length;
}

Cell cellFromStoredText(std::u16string_view stored, RowBuffer& buffer)
{
    // Trimming comes before decoding, so a blank written as "_x0020_" survives at the ends.
    stored = markup::trimBlanks(stored);
    if (stored.find(escapeStart) == stored.npos) [[likely]]
        return bytesFromQString(buffer, stored);
    // Decoding overwrites its input, and `stored` is only a view, hence the copy.
    std::u16string decoded(stored);
    return bytesFromQString(buffer, {decoded.data(), decodeXmlEscapes(decoded)});
}

void appendStringItem(PartReader& part, std::u16string& text)
{
    part.forEachChild([&] {
        if (part.is(u"t"))
            part.appendText(text);
        else if (part.is(u"r"))
            appendRun(part, text);
    });
}

} // namespace excel_read
