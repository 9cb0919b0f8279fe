#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

/// The code tables of the legacy encodings that browsers read, each filled once per process by the glibc converter
/// closest to it, code by code, and put right where that converter decodes a code otherwise than browsers do. A code
/// without a character holds 0. Each answer lives as long as the process; an empty table means that iconv lacks the
/// converter.
namespace legacy_tables {

/// JIS X 0208 with the NEC and IBM rows, by pointer: Shift_JIS, EUC-JP and ISO-2022-JP share it.
const std::vector<char32_t>& jis0208();
/// JIS X 0212, the third set of EUC-JP.
const std::vector<char32_t>& jis0212();
/// KS X 1001 with the unified Hangul of windows-949.
const std::vector<char32_t>& eucKr();
/// Big5 with the HKSCS and Windows additions. The four codes that stand for two characters are left to the decoder.
const std::vector<char32_t>& big5();
/// The two-byte codes of gb18030.
const std::vector<char32_t>& gb18030();
/// The four-byte codes of gb18030 below the supplementary planes, which all stand for characters of the BMP.
const std::vector<char32_t>& gb18030FourByte();

// How many trail bytes follow each lead byte in an index: a pair's pointer is the lead's place times these, plus the
// trail's place. The tables and the decoders count with the same ones.
inline constexpr std::size_t jisTrails = 94; ///< JIS X 0208 and 0212 by row and cell: EUC-JP and ISO-2022-JP
inline constexpr std::size_t shiftJisTrails = 188;
inline constexpr std::size_t eucKrTrails = 190;
inline constexpr std::size_t big5Trails = 157;
inline constexpr std::size_t gb18030Trails = 190;

inline constexpr std::size_t gb18030FourBytePointers = 39420;

using SingleByteTable = std::array<char16_t, 128>;

/// The bytes 0x80 to 0xFF of a single-byte encoding, filled by the glibc converter `iconvName`; nothing when iconv
/// lacks it. `name` is the encoding's name in the table of labels.
const SingleByteTable* singleByte(std::string_view name, const char* iconvName);

} // namespace legacy_tables
