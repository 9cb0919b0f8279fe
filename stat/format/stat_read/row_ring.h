#pragma once

#include <varnoque/cell.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace stat_read {

/// Some whole rows and the memory of their cells. It grows to hold a row of any width.
class RowBatch {
public:
    /// The size at which a batch is handed over: large enough to make locking rare, small enough to stay in cache.
    static constexpr std::size_t nominalBytes = 256 << 10;

    RowBuffer arena;
    std::size_t bytes = 0; ///< what the cells and their addresses take

    bool isFull() const { return bytes >= nominalBytes; }
    /// The cells of the rows, row after row.
    std::span<const Cell> cells() const { return {slots_.data(), used_}; }

    /// Room for the cells of one more row. The slots are kept from batch to batch, so that adding a row costs nothing
    /// once the first batches have been filled.
    Cell* addRow(std::size_t width)
    {
        if (slots_.size() - used_ < width) [[unlikely]]
            slots_.resize(std::max(used_ + width, 2 * slots_.size()));
        Cell* row = slots_.data() + used_;
        used_ += width;
        return row;
    }
    /// Takes back the latest `width` cells.
    void dropRow(std::size_t width) { used_ -= width; }
    void clear()
    {
        arena.reset();
        bytes = used_ = 0;
    }

private:
    std::vector<Cell> slots_;
    std::size_t used_ = 0;
};

/// Carries rows from one producing thread to one consuming thread. The two meet once per batch, not per row or cell.
/// Each side holds one batch at a time, which is its own until it asks for the next.
class RowRing {
public:
    /// Empties the ring for a new producer, which may run about `capacityBytes` ahead. Neither side may be active.
    void start(std::size_t capacityBytes);
    /// Frees the memory. Neither side may be active.
    void release();

    /// Producer: waits for an empty batch. Null when the ring is cancelled.
    RowBatch* nextEmpty();
    /// Producer: hands over the batch that nextEmpty gave.
    void submit();
    /// Producer: no more batches will come.
    void finish();

    /// Consumer: gives back the batch it holds and waits for another. Null after the last one, and when cancelled.
    const RowBatch* nextFilled();

    /// Ends all waiting until the next start. Any thread may call it at any time.
    void cancel();

private:
    RowBatch& batchAt(std::size_t count) { return batches_[count % batches_.size()]; }
    /// Tells the other side that something changed.
    void announce();
    /// Waits until `isDone` answers true, or until cancel.
    template <typename Condition>
    void waitFor(Condition isDone);

    // Atomics, not a mutex: their order is what the producer's cells rely on, and each side waits rarely.
    std::vector<RowBatch> batches_;
    // Counts of batches since the start: returned_ <= taken_ <= submitted_. taken_ is the consumer's own.
    std::atomic<std::size_t> submitted_ = 0;
    std::size_t taken_ = 0;
    std::atomic<std::size_t> returned_ = 0;
    std::atomic<bool> finished_ = false;
    std::atomic<bool> cancelled_ = false;
    std::atomic<std::uint32_t> changes_ = 0; ///< grows at every change of the above, and is waited on
};

} // namespace stat_read
