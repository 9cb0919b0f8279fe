#pragma once

#include "parquet/format/page_cursor.h"

#include <optional>

namespace parquet {

/// Decodes the hybrid of repeated and bit-packed runs in which levels and dictionary indices are stored.
/// Throws ReadError when the data is damaged or ends before the values asked for.
class RleBitPackedDecoder {
public:
    RleBitPackedDecoder() = default;
    RleBitPackedDecoder(Bytes data, unsigned bitWidth);

    void nextValues(std::span<std::uint32_t> values);
    /// Passes over the next `count` values if they all lie in one repeated run of `value`.
    bool skipRepeats(std::uint32_t value, std::size_t count);

private:
    void startRun();
    void startLiterals(std::size_t groups);
    void unpack(std::span<std::uint32_t> values);

    PageCursor data_;
    unsigned bitWidth_ = 0;

    std::size_t leftInRun_ = 0;
    std::optional<std::uint32_t> repeated_; ///< nothing in a bit-packed run
    Bytes literals_;                        ///< from the start of that run to the end of the data
    std::size_t bitPosition_ = 0;
};

} // namespace parquet
