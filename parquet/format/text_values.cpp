/*
 * Decodes UTF-8 leniently, one code point at a time, and stores the result as UTF-16; a byte that
 * cannot lead a sequence becomes a code point itself instead of an error.
 */
#include "parquet/format/text_values.h"

#include <QChar>

#include <bit>

namespace parquet {

namespace {

constexpr std::size_t maxSequenceBytes = 4;
constexpr int continuationBits = 6;

char32_t takeCodePoint(Bytes& bytes)
{
    const Byte lead = bytes.front();
    const auto announced = static_cast<std::size_t>(std::countl_one(lead));
    // No leading ones mean ASCII, a single one a stray continuation byte, and more than four no
    // lead byte at all.
    if (announced < 2 || announced > std::min(maxSequenceBytes, bytes.size())) {
        bytes = bytes.subspan(1);
        return lead;
    }

    // For C3 A9, two leading ones leave 3 of the lead, and 3 << 6 | 0x29 gives E9.
    char32_t codePoint = lead & (0xFF >> announced);
    for (const Byte continuation : bytes.subspan(1, announced - 1))
        codePoint = codePoint << continuationBits | continuation % (1 << continuationBits);
    bytes = bytes.subspan(announced);
    return codePoint;
}

} // namespace

std::size_t decodeLooseUtf8(Bytes bytes, Byte* destination)
{
    std::size_t units = 0;
    // The destination needs two bytes of room per input byte, but no alignment.
    const auto append = [&](char16_t unit) { storeUnaligned(destination + units++ * sizeof unit, unit); };
    while (!bytes.empty()) {
        const char32_t codePoint = takeCodePoint(bytes);
        if (QChar::requiresSurrogates(codePoint)) {
            append(QChar::highSurrogate(codePoint));
            append(QChar::lowSurrogate(codePoint));
        } else {
            append(static_cast<char16_t>(codePoint));
        }
    }
    return units;
}

} // namespace parquet
