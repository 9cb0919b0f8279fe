#include "stat/format/stat_read/row_ring.h"

#include <algorithm>

namespace stat_read {

void RowRing::start(std::size_t capacityBytes)
{
    constexpr std::size_t oneForEachSide = 2;
    const std::lock_guard lock(mutex_);
    batches_.resize(std::max(capacityBytes / RowBatch::nominalBytes, oneForEachSide));
    submitted_ = taken_ = returned_ = 0;
    finished_ = cancelled_ = false;
}

void RowRing::release()
{
    const std::lock_guard lock(mutex_);
    batches_.clear();
}

RowBatch* RowRing::nextEmpty()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return cancelled_ || submitted_ - returned_ < batches_.size(); });
    if (cancelled_)
        return nullptr;
    RowBatch& batch = batchAt(submitted_);
    batch.arena.reset();
    batch.cells.clear();
    batch.bytes = 0;
    return &batch;
}

void RowRing::submit()
{
    const std::lock_guard lock(mutex_);
    ++submitted_;
    changed_.notify_all();
}

void RowRing::finish()
{
    const std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

const RowBatch* RowRing::nextFilled()
{
    std::unique_lock lock(mutex_);
    returned_ = taken_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return cancelled_ || finished_ || taken_ < submitted_; });
    return cancelled_ || taken_ == submitted_ ? nullptr : &batchAt(taken_++);
}

void RowRing::cancel()
{
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
}

} // namespace stat_read
