#pragma once

#include <varnoque/utf16_view.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>

namespace parquet {

using Bytes = std::span<const Byte>;

inline Bytes bytesOf(std::string_view text)
{
    return {reinterpret_cast<const Byte*>(text.data()), text.size()};
}

inline std::string_view charsOf(Bytes bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// Growable bytes. Unlike a vector it does not clear the room it adds, and its memory never shrinks.
class ByteBuffer {
public:
    Byte* data() { return data_.get(); }
    std::size_t size() const { return size_; }
    Bytes bytes() const { return {data_.get(), size_}; }

    /// Makes room without changing the size. Only the first size() bytes are sure to be kept.
    void reserve(std::size_t capacity)
    {
        if (capacity > capacity_) [[unlikely]]
            grow(capacity);
    }

    void setSize(std::size_t size)
    {
        reserve(size);
        size_ = size;
    }

    void clear() { size_ = 0; }

    /// Adds `count` bytes for the caller to fill.
    Byte* extend(std::size_t count)
    {
        setSize(size_ + count);
        return data() + size_ - count;
    }

    void append(Byte byte) { *extend(1) = byte; }
    void append(Bytes bytes) { std::copy(bytes.begin(), bytes.end(), extend(bytes.size())); }

    /// Moves what follows the first `count` bytes to the front.
    void dropFront(std::size_t count);

private:
    void grow(std::size_t capacity);

    std::unique_ptr<Byte[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace parquet
