#pragma once

#include "parquet/format/byte_buffer.h"

#include <array>
#include <cstdint>
#include <optional>

// Unsigned LEB128, as Thrift and the run headers of a page use it: groups of 7 bits, the least significant first,
// with the top bit set on every byte but the last.

namespace parquet {

inline constexpr int varintGroupBits = 7;
inline constexpr Byte varintMoreBit = 0x80;
inline constexpr int maxVarintBytes = 10;

/// The encoded form of a number.
class Varint {
public:
    explicit Varint(std::uint64_t value)
    {
        for (; value >= varintMoreBit; value >>= varintGroupBits)
            bytes_[size_++] = static_cast<Byte>(value | varintMoreBit);
        bytes_[size_++] = static_cast<Byte>(value);
    }

    Bytes bytes() const { return {bytes_.data(), size_}; }

private:
    std::array<Byte, maxVarintBytes> bytes_;
    std::size_t size_ = 0;
};

/// Nothing for a number of more than maxVarintBytes.
template <typename NextByte>
std::optional<std::uint64_t> readUleb128(NextByte&& nextByte)
{
    std::uint64_t value = 0;
    for (int group = 0; group < maxVarintBytes; ++group) {
        const std::uint64_t byte = nextByte();
        value |= byte % varintMoreBit << (group * varintGroupBits);
        if (byte < varintMoreBit)
            return value;
    }
    return std::nullopt;
}

} // namespace parquet
