#pragma once

#include <cstdint>

#include <sys/resource.h>

/// The most memory that the process has held so far. Each test runs in a process of its own. AddressSanitizer holds
/// freed memory back for a while, so under it the peak tells nothing about the code: there it is always 0.
inline std::int64_t peakMemoryBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return 0;
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t{usage.ru_maxrss} * 1024;
#endif
}
