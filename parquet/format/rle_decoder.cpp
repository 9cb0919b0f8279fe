/*
 * Reads values of a fixed bit width from a chain of runs, each with a varint header. nextValues
 * and skipRepeats use up leftInRun_ and call startRun when it is 0. repeated_ tells them whether
 * the run repeats one value or has to be unpacked from literals_.
 */
#include "parquet/format/rle_decoder.h"

#include "parquet/format/varint.h"

namespace parquet {

namespace {

constexpr unsigned maxBitWidth = 32;
constexpr std::size_t valuesPerGroup = 8;

/// The little-endian number in the first eight bytes, or in all if there are fewer.
std::uint64_t leadingWord(Bytes bytes)
{
    if (bytes.size() >= sizeof(std::uint64_t)) [[likely]]
        return loadUnaligned<std::uint64_t>(bytes.data());
    std::uint64_t word = 0;
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<Byte*>(&word));
    return word;
}

} // namespace

RleBitPackedDecoder::RleBitPackedDecoder(Bytes data, unsigned bitWidth) : data_(data), bitWidth_(bitWidth)
{
    if (bitWidth > maxBitWidth)
        throwDamagedPage();
}

void RleBitPackedDecoder::nextValues(std::span<std::uint32_t> values)
{
    while (!values.empty()) {
        if (leftInRun_ == 0)
            startRun();
        const auto part = values.first(std::min(values.size(), leftInRun_));
        if (repeated_)
            std::fill(part.begin(), part.end(), *repeated_);
        else
            unpack(part);
        leftInRun_ -= part.size();
        values = values.subspan(part.size());
    }
}

bool RleBitPackedDecoder::skipRepeats(std::uint32_t value, std::size_t count)
{
    if (leftInRun_ == 0)
        startRun();
    // An empty repeated_ equals no value, so a bit-packed run answers false. No value is used up
    // then, and nextValues can go on from the same place.
    if (repeated_ != value || leftInRun_ < count)
        return false;
    leftInRun_ -= count;
    return true;
}

void RleBitPackedDecoder::startRun()
{
    const auto header = readUleb128([this] { return data_.takeByte(); });
    if (!header || *header > UINT32_MAX)
        throwDamagedPage();

    // The lowest bit tells the kind of run: 6 means a value repeated 3 times, 7 means 3 groups of
    // 8 packed values.
    const std::size_t length = *header >> 1;
    if (*header & 1) {
        startLiterals(length);
    } else {
        leftInRun_ = length;
        repeated_ = static_cast<std::uint32_t>(leadingWord(data_.take((bitWidth_ + CHAR_BIT - 1) / CHAR_BIT)));
    }
}

void RleBitPackedDecoder::startLiterals(std::size_t groups)
{
    repeated_.reset();
    literals_ = data_.rest();
    bitPosition_ = 0;

    // Some writers do not pad the last run to a whole group.
    const Bytes run = data_.take(std::min(groups * bitWidth_, literals_.size()));
    // Width 0 takes no bytes and must not be divided by. A run cut to 2 bytes at width 3 still
    // gives 16 / 3 = 5 values.
    leftInRun_ = bitWidth_ == 0 ? groups * valuesPerGroup : run.size() * CHAR_BIT / bitWidth_;
}

void RleBitPackedDecoder::unpack(std::span<std::uint32_t> values)
{
    const unsigned width = bitWidth_;
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    for (std::uint32_t& value : values) {
        // A value starts at most 7 bits into its first byte, so even one of 32 bits ends within
        // the word: 7 + 32 = 39.
        const std::uint64_t word = leadingWord(literals_.subspan(bitPosition_ / CHAR_BIT));
        value = static_cast<std::uint32_t>(word >> (bitPosition_ % CHAR_BIT) & mask);
        bitPosition_ += width;
    }
}

} // namespace parquet
