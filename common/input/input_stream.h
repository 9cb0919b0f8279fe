#pragma once

#include <varnoque/status.h>

#include <cstddef>
#include <cstdint>

/// The content of a file in one kind of packaging.
class InputStream {
public:
    virtual ~InputStream() = default;

    /// Fewer than `count` bytes only at the end of sound data; -1 when the data is damaged, cut or unreadable.
    virtual std::int64_t read(void* buffer, std::size_t count) = 0;
    /// What CompressedFileReader::size answers.
    virtual std::int64_t size() const = 0;
    /// How far reading has come, and how far it can come, in any one unit.
    virtual std::int64_t consumed() const = 0;
    virtual std::int64_t total() const { return size(); }
    /// Fails where the packaging can only be read from start to end.
    virtual Status seek(std::int64_t) { return Status::Failed; }
};
