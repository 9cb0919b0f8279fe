#pragma once

#include <cstddef>
#include <cstdint>

/// The few facts of the zip format (PKWARE's APPNOTE) that minizip does not keep to itself.
namespace zip_format {

/// In a 32-bit size or offset: the true value is in the Zip64 extra field.
inline constexpr std::uint32_t zip64Marker = 0xFFFFFFFF;
inline constexpr std::uint16_t zip64FieldId = 0x0001;
inline constexpr std::uint16_t zip64Version = 45;
/// An extra field starts with its id and the length of its data.
inline constexpr std::size_t fieldHeaderBytes = 4;

inline constexpr unsigned encryptedFlag = 1 << 0;
inline constexpr unsigned utf8NameFlag = 1 << 11;
inline constexpr unsigned storedMethod = 0;

/// The upper byte of "version made by" names the system, whose file attributes fill the external attributes.
inline constexpr unsigned systemShift = 8;
inline constexpr unsigned unixSystem = 3;
/// Unix keeps its mode in the upper half of the external attributes.
inline constexpr unsigned unixModeShift = 16;
inline constexpr std::uint32_t unixTypeMask = 0170000;
inline constexpr std::uint32_t unixLinkType = 0120000;

/// An MS-DOS date and time, as entries carry them: the date in the upper half, the time in 2-second steps in the
/// lower one.
namespace dos_date {
inline constexpr int firstYear = 1980;
inline constexpr unsigned yearShift = 25, monthShift = 21, dayShift = 16, hourShift = 11, minuteShift = 5;
inline constexpr std::uint32_t yearMask = 0x7F, monthMask = 0xF, dayMask = 0x1F, hourMask = 0x1F, minuteMask = 0x3F,
                               halfSecondsMask = 0x1F;
/// 1980-01-01 00:00, the first day that the format has, and the date that Office gives every entry.
inline constexpr std::uint32_t earliest = 1U << monthShift | 1U << dayShift;
} // namespace dos_date

namespace local_header {
inline constexpr std::uint32_t signature = 0x04034B50;
inline constexpr std::size_t versionAt = 4;
inline constexpr std::size_t sizesAt = 18;
inline constexpr std::size_t nameLengthAt = 26;
inline constexpr std::size_t extraLengthAt = 28;
inline constexpr std::size_t bytes = 30;
} // namespace local_header

namespace directory_record {
inline constexpr std::uint32_t signature = 0x02014B50;
inline constexpr std::size_t methodAt = 10;
inline constexpr std::size_t crcAt = 16;
inline constexpr std::size_t packedSizeAt = 20;
inline constexpr std::size_t sizeAt = 24;
inline constexpr std::size_t nameLengthAt = 28;
inline constexpr std::size_t extraLengthAt = 30;
inline constexpr std::size_t headerOffsetAt = 42;
inline constexpr std::size_t bytes = 46;
} // namespace directory_record

} // namespace zip_format
