#pragma once

#include "parquet/format/metadata.h"
#include "parquet/format/rle_decoder.h"

namespace parquet {

/// Decodes the definition levels of one page of a flat column: 0 for a missing value, 1 for a present one.
/// Throws ReadError.
class DefinitionLevelDecoder {
public:
    /// For a required column, which stores no levels.
    DefinitionLevelDecoder() = default;
    /// Over repeated and bit-packed runs, as a version-2 page holds them.
    explicit DefinitionLevelDecoder(Bytes runs) : form_(Form::Runs), runs_(runs, 1) {}
    /// Takes the levels of `count` values from the front of a version-1 page.
    static DefinitionLevelDecoder takeFrom(PageCursor& page, Encoding encoding, std::size_t count);

    /// Answers how many of the next levels.size() values are present. If all are, `levels` may be left as it was.
    std::size_t decodeLevels(std::span<std::uint32_t> levels);

private:
    enum class Form { None, Runs, BitPacked };

    void unpackBits(std::span<std::uint32_t> levels);

    Form form_ = Form::None;
    RleBitPackedDecoder runs_;
    Bytes bits_;
    std::size_t bitPosition_ = 0;
};

} // namespace parquet
