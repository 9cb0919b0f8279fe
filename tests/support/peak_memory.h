#pragma once

#include <cstdint>

#include <sys/resource.h>

/// The most memory that the process has held so far. Each test runs in a process of its own.
inline std::int64_t peakMemoryBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t{usage.ru_maxrss} * 1024;
}
