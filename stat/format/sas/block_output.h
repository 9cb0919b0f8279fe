#pragma once

#include <varnoque/files.h>

#include <string_view>

namespace sas {

/// Lets records be composed in place, and hands them to a file in large blocks.
class BlockOutput {
public:
    explicit BlockOutput(std::unique_ptr<MyWriteFile> file);

    /// Room for the next `bytes` bytes, with any content; null when a write has failed. It stays in place until the
    /// next call, and nothing in it reaches the file before it is committed.
    char* reserve(std::size_t bytes)
    {
        if (bytes > block_.size() - used_ && failed(makeRoom(bytes))) [[unlikely]]
            return nullptr;
        return block_.data() + used_;
    }

    void commit(std::size_t bytes) { used_ += bytes; }

    Status append(std::string_view bytes);
    /// Overwrites bytes that were committed before. Only further patches and close may follow.
    Status patch(std::int64_t position, std::uint64_t value);
    Status close();

private:
    Status makeRoom(std::size_t bytes);
    Status flush();

    std::unique_ptr<MyWriteFile> file_;
    std::vector<char> block_;
    std::size_t used_ = 0;
};

} // namespace sas
