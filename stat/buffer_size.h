#pragma once

#include <algorithm>
#include <cstddef>

/// The bytes that a reader's `bufferSize` stands for. A graph written by hand may hold any number there.
constexpr std::size_t bufferBytes(int mebibytes)
{
    constexpr int largest = 2047;
    return static_cast<std::size_t>(std::clamp(mebibytes, 1, largest)) << 20;
}
