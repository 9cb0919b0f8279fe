#pragma once

#include <cstdint>

#include <sys/resource.h>

/// A sanitizer holds freed memory back for a while, so that the peak says nothing of what the code keeps.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool peakMemoryIsBlurred = true;
#else
inline constexpr bool peakMemoryIsBlurred = false;
#endif
inline constexpr const char* blurredPeakMemory =
    "a sanitizer keeps freed memory for a while: peak memory says nothing here";

/// The most memory that the process has held so far. Each test runs in a process of its own.
inline std::int64_t peakMemoryBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t{usage.ru_maxrss} * 1024;
}
