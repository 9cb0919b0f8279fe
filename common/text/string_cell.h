#pragma once

#include "common/text/utf.h"

#include <varnoque/cell.h>

#include <vector>

/// Makes a string cell of a text that has maxPrefixBytes spare bytes in front of it, without moving the text.
inline Cell prefixInPlace(void* text, std::size_t units)
{
    Byte* cell = static_cast<Byte*>(text) - prefixSize(units);
    writePrefix(cell, units);
    return cell;
}

/// Makes a string cell whose length is not known in advance: `fill(Byte* text)` writes at most `maxUnits` code units,
/// to an unaligned address, and answers how many. It must not allocate from `buffer`.
template <typename Fill>
Cell makeStringCell(RowBuffer& buffer, std::size_t maxUnits, Fill&& fill)
{
    Byte* text = buffer.alloc(maxPrefixBytes + maxUnits * sizeof(char16_t)) + maxPrefixBytes;
    const std::size_t units = fill(text);
    buffer.shrinkLast(text + units * sizeof(char16_t));
    return prefixInPlace(text, units);
}

/// Ill-formed sequences become U+FFFD.
inline Cell cellFromUtf8(RowBuffer& buffer, std::string_view utf8)
{
    return makeStringCell(buffer, utf8.size(), [utf8](Byte* text) { return utf8ToUtf16(utf8, text).unitsWritten; });
}

inline Cell cellFromLatin1(RowBuffer& buffer, std::string_view latin1)
{
    Byte* cell = buffer.alloc(memConsumptionInByte(latin1.size()));
    latin1ToUtf16(latin1, writePrefix(cell, latin1.size()));
    return cell;
}

/// A string cell with storage of its own, for a text that outlasts many rows. It starts as the missing value.
class OwnedCell {
public:
    OwnedCell() = default;
    explicit OwnedCell(Utf16View text) { assign(text); }

    Cell assign(Utf16View text)
    {
        bytes_.resize(memConsumptionInByte(text.size()));
        return bytesFromQString(bytes_.data(), text);
    }

    Cell get() const { return bytes_.empty() ? missingTextCell : bytes_.data(); }

private:
    std::vector<Byte> bytes_;
};
