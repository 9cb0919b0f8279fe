#pragma once

#include <bit>
#include <cstddef>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace markup {

// Searches in the text of a CharBuffer, whose padding makes it safe to read whole blocks.

inline constexpr std::ptrdiff_t scanBlockUnits = 8;

/// The index of the first of scanBlockUnits code units that is one of `wanted`; at least scanBlockUnits when none is.
template <typename... Units>
std::ptrdiff_t findInBlock(const char16_t* block, Units... wanted)
{
#ifdef __SSE2__
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i matches = (_mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(wanted))) | ...);
    return std::countr_zero(static_cast<unsigned>(_mm_movemask_epi8(matches))) / sizeof(char16_t);
#else
    std::ptrdiff_t index = 0;
    while (index < scanBlockUnits && ((block[index] != wanted) && ...))
        ++index;
    return index;
#endif
}

/// The first code unit that is one of `wanted`, or zero.
template <typename... Units>
const char16_t* findUnit(const char16_t* text, Units... wanted)
{
    for (;; text += scanBlockUnits) {
        if (const std::ptrdiff_t index = findInBlock(text, u'\0', wanted...); index < scanBlockUnits)
            return text + index;
    }
}

/// The first code unit that is one of `wanted`, or `limit`.
template <typename... Units>
const char16_t* findUnitBefore(const char16_t* text, const char16_t* limit, Units... wanted)
{
    for (; text < limit; text += scanBlockUnits) {
        if (const std::ptrdiff_t index = findInBlock(text, wanted...); index < scanBlockUnits)
            return text + index < limit ? text + index : limit;
    }
    return limit;
}

/// Like findUnitBefore, for long texts in which `wanted` is rare: it passes over four blocks at a time.
template <typename... Units>
const char16_t* findRareUnitBefore(const char16_t* text, const char16_t* limit, Units... wanted)
{
#ifdef __SSE2__
    constexpr std::ptrdiff_t stride = 4 * scanBlockUnits;
    const auto matches = [wanted...](const char16_t* block) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        return (_mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(wanted))) | ...);
    };
    while (limit - text >= stride &&
           _mm_movemask_epi8(matches(text) | matches(text + scanBlockUnits) | matches(text + 2 * scanBlockUnits) |
                             matches(text + 3 * scanBlockUnits)) == 0)
        text += stride;
#endif
    return findUnitBefore(text, limit, wanted...);
}

} // namespace markup
