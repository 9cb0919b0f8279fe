/*
 * Collects bytes in one block and writes them to the file when the next reservation does not fit,
 * before a patch, or on closing.
 */
#include "stat/format/sas/block_output.h"

#include <utility>

namespace sas {
namespace {

/// Small enough to be still in the processor's cache when the system copies it.
constexpr std::size_t blockBytes = 256 * 1024;

} // namespace

BlockOutput::BlockOutput(std::unique_ptr<MyWriteFile> file) : file_(std::move(file)), block_(blockBytes) {}

Status BlockOutput::append(std::string_view bytes)
{
    char* room = reserve(bytes.size());
    if (!room)
        return Status::Failed;
    commit(bytes.copy(room, bytes.size()));
    return Status::Ok;
}

Status BlockOutput::patch(std::int64_t position, std::uint64_t value)
{
    // The pending bytes belong at the old position, so they must be written before the seek.
    if (failed(flush()) || failed(file_->seek(position)))
        return Status::Failed;
    return file_->write(&value, sizeof value);
}

Status BlockOutput::close()
{
    return file_->close(block_.data(), std::exchange(used_, 0));
}

Status BlockOutput::makeRoom(std::size_t bytes)
{
    // Growing keeps the bytes already committed, which flush then writes, leaving the whole block
    // free.
    if (block_.size() < bytes)
        block_.resize(bytes);
    return flush();
}

Status BlockOutput::flush()
{
    return used_ == 0 ? Status::Ok : file_->write(block_.data(), std::exchange(used_, 0));
}

} // namespace sas
