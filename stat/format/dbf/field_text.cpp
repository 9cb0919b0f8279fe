/*
 * Turns the bytes of a field into UTF-16 cells in the arena, from UTF-8 or through a code page.
 * UTF-8 is first converted as a whole; only when that meets something invalid does a second pass
 * write the text anew, sequence by sequence. Both ways raise `invalid` but never clear it, so one
 * flag can gather the result of many fields.
 */
#include "stat/format/dbf/field_text.h"

#include <bit>

namespace dbf {
namespace {

std::size_t decodeKeepingStrayBytes(std::string_view utf8, Byte* text)
{
    constexpr int longestSequence = 4;
    std::size_t units = 0;
    while (!utf8.empty()) {
        const auto lead = static_cast<Byte>(utf8.front());
        // The leading ones of the first byte give the length: C3 makes 2, ASCII and a stray 80
        // make 1, and FF is held to 4.
        const std::string_view sequence = utf8.substr(0, std::clamp(std::countl_one(lead), 1, longestSequence));
        Byte* next = text + units * sizeof(char16_t);
        const Utf8Conversion conversion = utf8ToUtf16(sequence, next);
        if (conversion.hadInvalid)
            storeUnaligned(next, char16_t{lead});
        units += conversion.hadInvalid ? 1 : conversion.unitsWritten;
        utf8.remove_prefix(conversion.hadInvalid ? 1 : sequence.size());
    }
    return units;
}

} // namespace

Cell utf8ToStringCell(std::string_view utf8, RowBuffer& arena, bool& invalid)
{
    while (utf8.size() > 1 && utf8.back() == '\0')
        utf8.remove_suffix(1);
    return makeStringCell(arena, utf8.size(), [&](Byte* text) {
        const Utf8Conversion conversion = utf8ToUtf16(utf8, text);
        invalid |= conversion.hadInvalid;
        return conversion.hadInvalid ? decodeKeepingStrayBytes(utf8, text) : conversion.unitsWritten;
    });
}

Cell codePageToStringCell(std::string_view bytes, TextDecoder& codePage, RowBuffer& arena, bool& invalid)
{
    const std::size_t maxUnits = bytes.size() * TextDecoder::maxUnitsPerByte;
    TextDecoder::Result result;
    const Cell cell = makeStringCell(arena, maxUnits, [&](Byte* text) {
        result = codePage.decode(bytes, text, maxUnits);
        return result.unitsWritten;
    });
    invalid |= result.bytesDropped != 0;
    // An empty field drops nothing, so it stays an empty cell and does not become the missing one.
    return result.bytesDropped != 0 && result.unitsWritten == 0 ? missingTextCell : cell;
}

} // namespace dbf
