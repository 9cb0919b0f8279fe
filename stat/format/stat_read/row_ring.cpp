/*
 * Passes batches between two threads through a circle of slots. Counts that only grow between
 * starts choose the slot, and their differences tell how many are in use. Every change also raises
 * one shared counter, on which both sides sleep.
 */
#include "stat/format/stat_read/row_ring.h"

#include <algorithm>

namespace stat_read {

void RowRing::start(std::size_t capacityBytes)
{
    constexpr std::size_t oneForEachSide = 2;
    batches_.resize(std::max(capacityBytes / RowBatch::nominalBytes, oneForEachSide));
    submitted_ = taken_ = returned_ = 0;
    finished_ = cancelled_ = false;
}

void RowRing::release()
{
    batches_.clear();
}

void RowRing::announce()
{
    changes_.fetch_add(1, std::memory_order_release);
    changes_.notify_all();
}

template <typename Condition>
void RowRing::waitFor(Condition isDone)
{
    for (;;) {
        // Read before the test, so that a change after it ends the wait at once.
        const std::uint32_t seen = changes_.load(std::memory_order_acquire);
        if (cancelled_.load(std::memory_order_acquire) || isDone())
            return;
        changes_.wait(seen, std::memory_order_acquire);
    }
}

RowBatch* RowRing::nextEmpty()
{
    waitFor([this] {
        // With 4 slots, 6 submitted and 2 returned, the producer waits: slot 6 % 4 = 2 is still
        // the consumer's.
        return submitted_.load(std::memory_order_relaxed) - returned_.load(std::memory_order_acquire) < batches_.size();
    });
    if (cancelled_.load(std::memory_order_acquire))
        return nullptr;
    RowBatch& batch = batchAt(submitted_.load(std::memory_order_relaxed));
    batch.clear();
    return &batch;
}

void RowRing::submit()
{
    // The release order makes the rows written into the batch visible to the consumer that reads
    // this count.
    submitted_.fetch_add(1, std::memory_order_release);
    announce();
}

void RowRing::finish()
{
    finished_.store(true, std::memory_order_release);
    announce();
}

const RowBatch* RowRing::nextFilled()
{
    // Gives back the batch taken last; on the first call the count is still 0.
    returned_.store(taken_, std::memory_order_release);
    announce();
    waitFor([this] {
        // The flag first: once it is set, every batch has been counted.
        return finished_.load(std::memory_order_acquire) || taken_ < submitted_.load(std::memory_order_acquire);
    });
    // After finish, batches still waiting are handed out before null; after cancel they are
    // dropped.
    if (cancelled_.load(std::memory_order_acquire) || taken_ == submitted_.load(std::memory_order_acquire))
        return nullptr;
    return &batchAt(taken_++);
}

void RowRing::cancel()
{
    cancelled_.store(true, std::memory_order_release);
    announce();
}

} // namespace stat_read
