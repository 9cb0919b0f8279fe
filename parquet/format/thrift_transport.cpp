/*
 * Holds the bytes beneath the protocol: one class reads from memory that fill loads from a file,
 * the other gathers small writes and passes them to a file in larger pieces.
 */
#include "parquet/format/thrift_transport.h"

namespace parquet {

Bytes ThriftMemoryBuffer::readAll(std::size_t count)
{
    const Bytes rest = unread();
    // Checked before position_ moves, so a failed read uses up nothing.
    if (count > rest.size())
        throw ThriftEndOfData();
    position_ += count;
    return rest.first(count);
}

Status ThriftMemoryBuffer::fill(MyReadFile& file, std::int64_t offset, std::size_t count)
{
    if (count == 0)
        return Status::Ok;
    if (failed(file.seek(offset)))
        return Status::Failed;
    return okIf(file.read(buffer_.extend(count), count) == static_cast<std::int64_t>(count));
}

void ThriftMemoryBuffer::compact()
{
    buffer_.dropFront(position_);
    position_ = 0;
}

void ThriftMemoryBuffer::clear()
{
    buffer_.clear();
    position_ = 0;
}

void ThriftBufferedTransport::write(Bytes bytes)
{
    bytesTaken_ += bytes.size();
    // What waits goes out first, which keeps the order. With a buffer of 100 and 80 waiting, 30
    // more bytes send the 80 and wait themselves; 150 would follow the 80 directly.
    if (waiting_.size() + bytes.size() > bufferBytes_)
        handOverWaiting();
    if (bytes.size() > bufferBytes_)
        handOver(bytes);
    else
        waiting_.append(bytes);
}

Status ThriftBufferedTransport::flush()
{
    handOverWaiting();
    return status_;
}

void ThriftBufferedTransport::handOver(Bytes bytes)
{
    // The first failure sticks: later bytes are dropped, and flush reports it.
    if (!failed(status_) && !bytes.empty())
        status_ = file_.write(bytes.data(), bytes.size());
}

void ThriftBufferedTransport::handOverWaiting()
{
    handOver(waiting_.bytes());
    waiting_.clear();
}

} // namespace parquet
