/*
 * Decodes the definition levels of a page batch by batch, from runs or from plain bits, and
 * remembers its place between batches.
 */
#include "parquet/format/level_decoder.h"

namespace parquet {

DefinitionLevelDecoder DefinitionLevelDecoder::takeFrom(PageCursor& page, Encoding encoding, std::size_t count)
{
    if (encoding == Encoding::Rle)
        return DefinitionLevelDecoder(page.takeCounted());
    if (encoding != Encoding::BitPacked)
        throwUnsupported("level encoding " + nameOf(encoding));

    DefinitionLevelDecoder decoder;
    decoder.form_ = Form::BitPacked;
    // One bit for each value, rounded up to whole bytes: 10 values take 2.
    decoder.bits_ = page.take((count + CHAR_BIT - 1) / CHAR_BIT);
    return decoder;
}

std::size_t DefinitionLevelDecoder::decodeLevels(std::span<std::uint32_t> levels)
{
    if (form_ == Form::None || (form_ == Form::Runs && runs_.skipRepeats(1, levels.size())))
        return levels.size();

    if (form_ == Form::Runs)
        runs_.nextValues(levels);
    else
        unpackBits(levels);
    return levels.size() - std::count(levels.begin(), levels.end(), 0u);
}

/// Unlike the bit-packed runs, this older encoding starts at the most significant bit of a byte.
void DefinitionLevelDecoder::unpackBits(std::span<std::uint32_t> levels)
{
    for (std::uint32_t& level : levels) {
        // Bit 10 lies in byte 1, which is shifted right by 7 - 2 = 5. The position is kept across
        // calls, as a batch may end within a byte.
        level = bits_[bitPosition_ / CHAR_BIT] >> (CHAR_BIT - 1 - bitPosition_ % CHAR_BIT) & 1;
        ++bitPosition_;
    }
}

} // namespace parquet
