#pragma once

#include "common/text/string_cell.h"
#include "parquet/format/byte_buffer.h"

namespace parquet {

/// Converts bytes that are not well-formed UTF-8, such as those of a binary column, and answers the number of code
/// units: one per byte at most. A byte that starts no character, or one that the end cuts off, stands for the code
/// point of its own value; the bytes that follow a lead byte are taken as they come.
std::size_t decodeLooseUtf8(Bytes bytes, Byte* destination);

/// The string cell of a byte array, without the zero bytes that pad its end.
inline Cell appendUtf8StringCell(RowBuffer& storage, Bytes value)
{
    while (!value.empty() && value.back() == 0)
        value = value.first(value.size() - 1);

    return makeStringCell(storage, value.size(), [value](Byte* text) {
        const Utf8Conversion conversion = utf8ToUtf16(charsOf(value), text);
        return conversion.hadInvalid ? decodeLooseUtf8(value, text) : conversion.unitsWritten;
    });
}

} // namespace parquet
