/*
 * Moves a ByteBuffer's contents down to its front or into larger memory.
 */
#include "parquet/format/byte_buffer.h"

namespace parquet {

void ByteBuffer::dropFront(std::size_t count)
{
    if (count == 0)
        return;
    size_ -= count;
    std::memmove(data(), data() + count, size_);
}

void ByteBuffer::grow(std::size_t capacity)
{
    // Grows by at least half: asking for 101 at capacity 100 gives 150.
    capacity = std::max(capacity, capacity_ + capacity_ / 2);
    auto larger = std::make_unique_for_overwrite<Byte[]>(capacity);
    std::copy_n(data(), size_, larger.get());
    data_ = std::move(larger);
    capacity_ = capacity;
}

} // namespace parquet
