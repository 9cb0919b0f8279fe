#pragma once

#include <varnoque/cell.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace stat_read {

/// Some whole rows, as the bytes of their values one after the other, which the producer writes and the consumer turns
/// into cells. It grows to hold a row of any size.
class RowBatch {
public:
    /// The size at which a batch is handed over: large enough to make locking rare, small enough to stay in cache.
    static constexpr std::size_t nominalBytes = 256 << 10;

    bool isFull() const { return used_ >= nominalBytes; }
    /// The values of the whole rows.
    std::span<const Byte> values() const { return {storage_.data(), used_}; }

    /// For the producer, who writes the row in progress right after the whole rows: where that row starts.
    Byte* rowStart() { return storage_.data() + used_; }
    /// For the producer: makes room for `bytes` from `next` on, a place in the row in progress, and answers where that
    /// place is now. The row keeps what has been written of it, and the room ends at end(). The storage is kept from
    /// batch to batch, so that this costs nothing once the first batches have been filled.
    Byte* makeRoom(Byte* next, std::size_t bytes)
    {
        const auto offset = static_cast<std::size_t>(next - storage_.data());
        if (storage_.size() - offset < bytes) [[unlikely]]
            grow(offset + bytes);
        return storage_.data() + offset;
    }
    Byte* end() { return storage_.data() + storage_.size(); }
    /// For the producer: the row in progress is whole, and ends before `rowEnd`.
    void addRow(const Byte* rowEnd) { used_ = static_cast<std::size_t>(rowEnd - storage_.data()); }
    void clear() { used_ = 0; }

private:
    void grow(std::size_t bytes)
    {
        // A little more than the nominal size at once, so that the row that fills a batch seldom needs another step.
        constexpr std::size_t firstSize = nominalBytes + nominalBytes / 8;
        storage_.resize(std::max({bytes, 2 * storage_.size(), firstSize}));
    }

    std::vector<Byte> storage_;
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
