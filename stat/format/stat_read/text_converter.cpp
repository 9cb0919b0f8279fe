#include "stat/format/stat_read/text_converter.h"

#include "common/text/string_cell.h"

namespace stat_read {

QString TextConverter::toQString(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size() * TextDecoder::maxUnitsPerByte), Qt::Uninitialized);
    text.truncate(static_cast<qsizetype>(convert(bytes, reinterpret_cast<Byte*>(text.data()))));
    return text;
}

Cell TextConverter::toCell(std::string_view bytes, RowBuffer& arena)
{
    while (!bytes.empty() && isPadding(static_cast<Byte>(bytes.front())))
        bytes.remove_prefix(1);
    return makeStringCell(arena, bytes.size() * TextDecoder::maxUnitsPerByte,
                          [&](Byte* text) { return convert(bytes, text); });
}

std::size_t TextConverter::convert(std::string_view bytes, Byte* destination)
{
    const auto result = decoder_.decode(bytes, destination, bytes.size() * TextDecoder::maxUnitsPerByte);
    droppedBytes_ |= result.bytesDropped != 0;

    const Utf16View text(destination, result.unitsWritten);
    std::size_t units = text.size();
    while (units > 0 && isPadding(text[units - 1]))
        --units;
    return units;
}

} // namespace stat_read
