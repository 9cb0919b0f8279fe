#include "stat/format/stat_read/text_converter.h"

namespace stat_read {

QString TextConverter::toQString(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size() * TextDecoder::maxUnitsPerByte), Qt::Uninitialized);
    text.truncate(static_cast<qsizetype>(convert(bytes, reinterpret_cast<Byte*>(text.data()))));
    return text;
}

Cell TextConverter::paddedOrOtherCell(std::string_view bytes, RowBuffer& arena)
{
    while (!bytes.empty() && isPadding(static_cast<Byte>(bytes.front())))
        bytes.remove_prefix(1);
    if (decoder_.isUtf8()) {
        // Padding is ASCII, so in UTF-8 the bytes can lose it before they are converted.
        while (!bytes.empty() && isPadding(static_cast<Byte>(bytes.back())))
            bytes.remove_suffix(1);
        bool valid = false;
        const Cell cell = makeStringCell(arena, bytes.size(), [&](Byte* text) {
            const Utf8Conversion conversion = utf8ToUtf16(bytes, text);
            valid = !conversion.hadInvalid;
            return conversion.unitsWritten;
        });
        if (valid)
            return cell;
    }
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
