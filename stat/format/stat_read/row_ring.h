#pragma once

#include <varnoque/cell.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace stat_read {

/// Some whole rows and the memory of their cells. It grows to hold a row of any width.
struct RowBatch {
    /// The size at which a batch is handed over: large enough to make locking rare, small enough to stay in cache.
    static constexpr std::size_t nominalBytes = 256 << 10;

    RowBuffer arena;
    std::vector<Cell> cells; ///< row after row
    std::size_t bytes = 0;   ///< what the cells and their addresses take

    bool isFull() const { return bytes >= nominalBytes; }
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

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<RowBatch> batches_;
    // Counts of batches since the start: returned_ <= taken_ <= submitted_.
    std::size_t submitted_ = 0;
    std::size_t taken_ = 0;
    std::size_t returned_ = 0;
    bool finished_ = false;
    bool cancelled_ = false;
};

} // namespace stat_read
