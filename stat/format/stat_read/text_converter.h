#pragma once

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
    Cell toCell(std::string_view bytes, RowBuffer& arena);

    bool hasDroppedBytes() const { return droppedBytes_; }

private:
    std::size_t convert(std::string_view bytes, Byte* destination);
    bool isPadding(char16_t unit) const { return unit == ' ' || (unit == '\t' && padding_ == Padding::BlanksAndTabs); }

    TextDecoder decoder_;
    Padding padding_;
    bool droppedBytes_ = false;
};

} // namespace stat_read
