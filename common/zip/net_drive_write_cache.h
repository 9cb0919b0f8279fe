#pragma once

#include <varnoque/files.h>

/// Keeps everything written since the last flush in memory, where going back costs nothing, and hands it to the real
/// file in large blocks. A zip writer goes back after each entry, which network drives do badly.
class NetDriveWriteCache final : public MyWriteFile {
public:
    static constexpr std::size_t chunkBytes = 5 << 20;

    /// `inner` must be empty.
    explicit NetDriveWriteCache(std::unique_ptr<MyWriteFile> inner) : inner_(std::move(inner)) {}

    Status close(const void* lastBytes, std::size_t count) override;
    Status truncate(std::int64_t size) override { return inner_->truncate(size); }
    /// Reaches only what has been written since the last flush.
    Status seek(std::int64_t position) override;
    std::int64_t tell() const override { return position_; }
    Status write(const void* bytes, std::size_t count) override;
    /// Fails unless the position is at the end of the data.
    Status flush() override;

private:
    std::unique_ptr<MyWriteFile> inner_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::int64_t base_ = 0; ///< the file offset of the first chunk
    std::int64_t position_ = 0;
    std::int64_t end_ = 0;
};
