#include "heap.h"

#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>

namespace {

constexpr int mebibyte = 1 << 20;
constexpr std::uintptr_t hugePageBytes = 2 * mebibyte;
/// Address space only: memory is taken as it is touched.
constexpr int reservedBytes = 256 * mebibyte;
/// The most that malloc allows. Larger blocks get a mapping of their own, which goes back to the system when freed.
constexpr int largestHeapBlock = 32 * mebibyte;
constexpr int defaultMappingLimit = 65536;

} // namespace

void preferHugePages()
{
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * reservedBytes);

    // Stretch the heap with one block, mark that stretch, and leave it to later allocations.
    mallopt(M_MMAP_MAX, 0);
    void* block = std::malloc(reservedBytes);
    mallopt(M_MMAP_MAX, defaultMappingLimit);
    if (block == nullptr)
        return;
    const std::uintptr_t toBoundary = -reinterpret_cast<std::uintptr_t>(block) % hugePageBytes;
    madvise(static_cast<char*>(block) + toBoundary, reservedBytes - hugePageBytes, MADV_HUGEPAGE);
    std::free(block);
}
