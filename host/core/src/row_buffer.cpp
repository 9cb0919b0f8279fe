/*
 * Supplies raw memory from a list of blocks: moveToBlockOf makes the next block current and points
 * next_ and end_ at its bounds, and deepReset replaces the whole buffer with a new one.
 */
#include <varnoque/cell.h>
#include <varnoque/row_buffer.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

constexpr std::size_t defaultBlockSize = std::size_t{64} << 10;

} // namespace

RowBuffer::RowBuffer(std::size_t blockSize) : blockSize_(blockSize == 0 ? defaultBlockSize : blockSize) {}

void RowBuffer::deepReset(std::size_t blockSize)
{
    *this = RowBuffer(blockSize);
}

std::size_t RowBuffer::totalSizeAllocated() const
{
    return std::accumulate(blocks_.begin(), blocks_.end(), std::size_t{0},
                           [](std::size_t sum, const Block& block) { return sum + block.size; });
}

void RowBuffer::moveToBlockOf(std::size_t bytes)
{
    if (blocksInUse_ == blocks_.size())
        blocks_.emplace_back();
    Block& block = blocks_[blocksInUse_];
    // A spare block that is too small is replaced rather than passed over, so that blocks cannot pile up.
    if (block.size < bytes) {
        // With blockSize_ at 65536, a request for 100 bytes gets 65536 and one for 100000 gets
        // 100000.
        const std::size_t size = std::max(bytes, blockSize_);
        block = {std::make_unique_for_overwrite<Byte[]>(size), size};
    }
    // Counted only once the block is ready, so an allocation that throws leaves the count as it
    // was.
    ++blocksInUse_;
    next_ = block.data.get();
    end_ = next_ + block.size;
}

void throwCellTooLong()
{
    throw std::length_error("a text is too long for a cell");
}
