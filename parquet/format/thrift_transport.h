#pragma once

#include "parquet/format/byte_buffer.h"

#include <varnoque/files.h>

#include <stdexcept>

namespace parquet {

/// Bytes that are not the structure they should be.
class ThriftError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Bytes that end too early: with more of them the read might succeed.
class ThriftEndOfData : public ThriftError {
public:
    ThriftEndOfData() : ThriftError("unexpected end of data") {}
};

/// Where a protocol's bytes go to or come from.
class ThriftTransport {
public:
    virtual ~ThriftTransport() = default;

    virtual void write(Bytes bytes) = 0;
    /// Exactly `count` bytes, valid until the transport is changed. Throws ThriftEndOfData.
    virtual Bytes readAll(std::size_t /*count*/) { throw ThriftEndOfData(); }
};

/// Bytes in memory. Writing appends to them; reading goes on from a position.
class ThriftMemoryBuffer final : public ThriftTransport {
public:
    void write(Bytes bytes) override { buffer_.append(bytes); }
    Bytes readAll(std::size_t count) override;

    /// Appends the `count` bytes at `offset` of the file. After a failure the buffer's content is of no use.
    Status fill(MyReadFile& file, std::int64_t offset, std::size_t count);

    Bytes unread() const { return buffer_.bytes().subspan(position_); }
    std::size_t position() const { return position_; }
    void setPosition(std::size_t position) { position_ = position; }

    /// Drops the bytes that have been read.
    void compact();
    void clear();

private:
    ByteBuffer buffer_;
    std::size_t position_ = 0;
};

/// Gathers small writes in front of a file. A failure shows at the next flush.
class ThriftBufferedTransport final : public ThriftTransport {
public:
    ThriftBufferedTransport(MyWriteFile& file, std::size_t bufferBytes) : file_(file), bufferBytes_(bufferBytes) {}

    void write(Bytes bytes) override;
    /// Hands the waiting bytes to the file, which itself is not flushed.
    Status flush();
    /// All bytes written so far, waiting or not.
    std::uint64_t bytesTaken() const { return bytesTaken_; }

private:
    void handOver(Bytes bytes);
    void handOverWaiting();

    MyWriteFile& file_;
    std::size_t bufferBytes_;
    ByteBuffer waiting_;
    std::uint64_t bytesTaken_ = 0;
    Status status_ = Status::Ok;
};

} // namespace parquet
