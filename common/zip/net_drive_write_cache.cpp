/*
 * Collects writes in fixed-size chunks that stand for the file from base_ to end_, with position_
 * moving between the two. A flush passes the chunks to the inner file in order and moves base_ up
 * to end_, after which earlier bytes are out of reach.
 */
#include "common/zip/net_drive_write_cache.h"

#include <cstring>

Status NetDriveWriteCache::close(const void* lastBytes, std::size_t count)
{
    const bool complete = !failed(write(lastBytes, count)) && !failed(flush());
    chunks_.clear();
    base_ = position_ = end_;
    // The inner file is closed even when writing or flushing failed, and either failure is
    // reported.
    return okIf(!failed(inner_->close(nullptr, 0)) && complete);
}

Status NetDriveWriteCache::seek(std::int64_t position)
{
    if (position < base_ || position > end_)
        return Status::Failed;
    position_ = position;
    return Status::Ok;
}

Status NetDriveWriteCache::write(const void* bytes, std::size_t count)
{
    const auto* source = static_cast<const char*>(bytes);
    while (count > 0) {
        const auto cached = static_cast<std::size_t>(position_ - base_);
        const std::size_t index = cached / chunkBytes;
        const std::size_t offset = cached % chunkBytes;
        // As position_ never passes end_, the index is at most one past the last chunk. Chunks
        // kept from before a flush are filled again from the first.
        if (index == chunks_.size())
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunkBytes));

        const std::size_t piece = std::min(count, chunkBytes - offset);
        std::memcpy(chunks_[index].get() + offset, source, piece);
        source += piece;
        count -= piece;
        position_ += static_cast<std::int64_t>(piece);
    }
    end_ = std::max(end_, position_);
    return Status::Ok;
}

Status NetDriveWriteCache::flush()
{
    if (position_ < end_)
        return Status::Failed;
    // What an earlier flush wrote before it failed is not written again.
    const auto total = static_cast<std::size_t>(end_ - base_);
    // 12 MiB go out as blocks of 5, 5 and 2 MiB.
    for (auto done = static_cast<std::size_t>(inner_->tell() - base_); done < total; done += chunkBytes) {
        if (failed(inner_->write(chunks_[done / chunkBytes].get(), std::min(chunkBytes, total - done))))
            return Status::Failed;
    }
    base_ = end_;
    return Status::Ok;
}
