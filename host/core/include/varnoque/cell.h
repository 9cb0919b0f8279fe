#pragma once

#include <varnoque/export.h>
#include <varnoque/row_buffer.h>
#include <varnoque/utf16_view.h>

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "cells are stored little-endian");

/// The address of a value, with no alignment. The column's MetaType says how to read it.
using Cell = const Byte*;

enum class MetaType : char {
    Key = 'K',   ///< 4 bytes: an unsigned integer
    Float = 'F', ///< 8 bytes: a double
    Text = 'U',  ///< a length prefix and UTF-16 code units
};

inline constexpr std::uint32_t missingKey = 0xFFFFFFFF;
/// Several writers take this key for missing as well.
inline constexpr std::uint32_t reservedKey = 0xFFFFFFFE;
inline constexpr std::uint64_t missingFloatBits = ~std::uint64_t{0};

inline constexpr Byte missingKeyCell[] = {0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr Byte missingFloatCell[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr Byte missingTextCell[] = {0x80};
inline constexpr Byte emptyTextCell[] = {0x81};

constexpr Cell missingCell(MetaType type)
{
    return type == MetaType::Key ? missingKeyCell : type == MetaType::Float ? missingFloatCell : missingTextCell;
}

template <typename T>
T loadUnaligned(const void* address)
{
    T value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

template <typename T>
void storeUnaligned(void* address, T value)
{
    std::memcpy(address, &value, sizeof value);
}

inline std::uint32_t keyOf(Cell cell)
{
    return loadUnaligned<std::uint32_t>(cell);
}

inline double floatOf(Cell cell)
{
    return loadUnaligned<double>(cell);
}

inline bool isMissingFloat(Cell cell)
{
    return loadUnaligned<std::uint64_t>(cell) == missingFloatBits;
}

inline Cell makeKeyCell(RowBuffer& buffer, std::uint32_t key)
{
    Byte* cell = buffer.alloc(sizeof key);
    storeUnaligned(cell, key);
    return cell;
}

inline Cell makeFloatCell(RowBuffer& buffer, double value)
{
    Byte* cell = buffer.alloc(sizeof value);
    storeUnaligned(cell, value);
    return cell;
}

// A string cell starts with its number of code units plus one (0 is the missing value) in groups of 7 bits, the least
// significant first; the last group has its top bit set.

inline constexpr std::size_t maxPrefixBytes = 4;
inline constexpr int prefixGroupBits = 7;
inline constexpr Byte prefixEndBit = 0x80;
inline constexpr std::size_t maxCellUnits = (std::size_t{1} << (maxPrefixBytes * prefixGroupBits)) - 2;

[[noreturn]] VARNOQUE_API void throwCellTooLong();

/// Throws std::length_error above maxCellUnits, as does everything that makes a string cell.
inline std::size_t prefixSize(std::size_t units)
{
    if (units + 1 < prefixEndBit) [[likely]]
        return 1;
    if (units > maxCellUnits)
        throwCellTooLong();
    return (std::bit_width(units + 1) + prefixGroupBits - 1) / prefixGroupBits;
}

/// Writes prefixSize(units) bytes and answers where the text goes.
inline Byte* writePrefix(Byte* destination, std::size_t units)
{
    std::size_t rest = units + 1;
    for (; rest >= prefixEndBit; rest >>= prefixGroupBits)
        *destination++ = static_cast<Byte>(rest % prefixEndBit);
    *destination++ = static_cast<Byte>(rest | prefixEndBit);
    return destination;
}

/// The text of a string cell; null for the missing value.
inline Utf16View textOf(Cell cell)
{
    std::size_t value = 0;
    int shift = 0;
    for (; *cell < prefixEndBit; shift += prefixGroupBits)
        value |= std::size_t{*cell++} << shift;
    value |= std::size_t{*cell++} % prefixEndBit << shift;
    return value == 0 ? Utf16View() : Utf16View(cell, value - 1);
}

/// The bytes that a stored string cell takes, its prefix included.
inline std::size_t stringCellSize(Cell cell)
{
    const Utf16View text = textOf(cell);
    return text.isNull() ? sizeof missingTextCell : static_cast<std::size_t>(text.bytes() - cell) + text.sizeInBytes();
}

/// The bytes that a string cell of that many code units needs.
inline std::size_t memConsumptionInByte(std::size_t units)
{
    return prefixSize(units) + units * sizeof(char16_t);
}

/// Writes a string cell, never the missing one, into memConsumptionInByte(text.size()) bytes.
inline Cell bytesFromQString(Byte* destination, Utf16View text)
{
    text.copyTo(writePrefix(destination, text.size()));
    return destination;
}

inline Cell bytesFromQString(RowBuffer& buffer, Utf16View text)
{
    return bytesFromQString(buffer.alloc(memConsumptionInByte(text.size())), text);
}

/// Null for the missing value.
inline QString qStringFromBytes(Cell cell)
{
    return textOf(cell).toQString();
}
