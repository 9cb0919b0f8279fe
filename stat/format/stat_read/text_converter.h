#pragma once

#include "common/text/string_cell.h"
#include "common/text/text_decoder.h"

#include <varnoque/cell.h>

namespace stat_read {

/// Converts the texts of one file, which the library hands over as they are stored: its own conversion would end the
/// parse at the first invalid byte. Here such bytes are dropped.
class TextConverter {
public:
    /// What a format fills its text fields with.
    enum class Padding { Blanks, BlanksAndTabs };

    TextConverter(TextDecoder decoder, Padding padding) : decoder_(std::move(decoder)), padding_(padding) {}

    /// A name or a label, without padding at its end.
    QString toQString(std::string_view bytes);
    /// A value, without padding at either end.
    Cell toCell(std::string_view bytes, RowBuffer& arena)
    {
        // Most values: well-formed UTF-8 without padding. makeStringCell's steps, written out so that they stay in
        // the caller's loop.
        if (decoder_.isUtf8() && !bytes.empty() && !isPadding(static_cast<Byte>(bytes.front())) &&
            !isPadding(static_cast<Byte>(bytes.back()))) [[likely]] {
            Byte* const text = arena.alloc(maxPrefixBytes + bytes.size() * sizeof(char16_t)) + maxPrefixBytes;
            const Utf8Conversion conversion = utf8ToUtf16(bytes, text);
            arena.shrinkLast(text + conversion.unitsWritten * sizeof(char16_t));
            if (!conversion.hadInvalid) [[likely]]
                return prefixInPlace(text, conversion.unitsWritten);
        }
        return paddedOrOtherCell(bytes, arena);
    }

    bool hasDroppedBytes() const { return droppedBytes_; }

private:
    Cell paddedOrOtherCell(std::string_view bytes, RowBuffer& arena);
    std::size_t convert(std::string_view bytes, Byte* destination);
    bool isPadding(char16_t unit) const { return unit == ' ' || (unit == '\t' && padding_ == Padding::BlanksAndTabs); }

    TextDecoder decoder_;
    Padding padding_;
    bool droppedBytes_ = false;
};

} // namespace stat_read
