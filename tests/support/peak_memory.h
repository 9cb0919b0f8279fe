#pragma once

#include <cstdint>

#include <sys/resource.h>

/// Whether a peak says what the code held: the sanitizers add memory of their own and keep freed memory for a while.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool peakMemoryIsMeaningful = false;
#else
inline constexpr bool peakMemoryIsMeaningful = true;
#endif

/// The most memory that the process has held so far. Each test runs in a process of its own.
inline std::int64_t peakMemoryBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t{usage.ru_maxrss} * 1024;
}
