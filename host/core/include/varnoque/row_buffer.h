#pragma once

#include <varnoque/export.h>
#include <varnoque/utf16_view.h>

#include <memory>
#include <vector>

/// The arena that holds an action's cells. What it hands out is unaligned and stays in place until the next reset.
class VARNOQUE_API RowBuffer {
public:
    /// Memory is taken at the first alloc, in blocks of at least `blockSize` bytes (0: a default).
    explicit RowBuffer(std::size_t blockSize = 0);

    Byte* alloc(std::size_t bytes)
    {
        if (bytes > static_cast<std::size_t>(end_ - next_)) [[unlikely]]
            moveToBlockOf(bytes);
        Byte* start = next_;
        next_ += bytes;
        return start;
    }

    /// Gives back what follows `end` in the latest allocation, for callers that had to reserve for the worst case.
    void shrinkLast(Byte* end) { next_ = end; }

    /// Ends the life of everything handed out and keeps the memory.
    void reset()
    {
        blocksInUse_ = blocks_.empty() ? 0 : 1;
        next_ = blocks_.empty() ? nullptr : blocks_.front().data.get();
        end_ = blocks_.empty() ? nullptr : next_ + blocks_.front().size;
    }

    /// Like reset, and releases the memory.
    void deepReset(std::size_t blockSize = 0);

    std::size_t totalSizeAllocated() const;

private:
    struct Block {
        std::unique_ptr<Byte[]> data;
        std::size_t size = 0;
    };

    void moveToBlockOf(std::size_t bytes);

    Byte* next_ = nullptr;
    Byte* end_ = nullptr;
    std::vector<Block> blocks_;
    std::size_t blocksInUse_ = 0;
    std::size_t blockSize_;
};
