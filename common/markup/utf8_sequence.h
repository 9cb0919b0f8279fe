#pragma once

#include "common/text/utf.h"

#include <algorithm>

namespace markup {

/// How many bytes the character that starts with `lead` has; 1 for a byte that can start none.
constexpr std::size_t utf8SequenceLength(char lead)
{
    const auto byte = static_cast<Byte>(lead);
    if (byte < 0xC2 || byte > 0xF4)
        return 1;
    return byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

/// Whether all bytes of `sequence` but the first are continuation bytes.
inline bool isContinued(std::string_view sequence)
{
    return std::all_of(sequence.begin() + 1, sequence.end(), isUtf8Continuation);
}

} // namespace markup
