#pragma once

#include "parquet/format/byte_buffer.h"
#include "parquet/format/read_error.h"

#include <varnoque/cell.h>

#include <climits>

namespace parquet {

/// Takes the bytes of a page from its front. Asking for more than there is throws ReadError.
class PageCursor {
public:
    PageCursor() = default;
    explicit PageCursor(Bytes bytes) : rest_(bytes) {}

    Bytes rest() const { return rest_; }

    Bytes take(std::size_t count)
    {
        if (count > rest_.size()) [[unlikely]]
            throwDamagedPage();
        const Bytes taken = rest_.first(count);
        rest_ = rest_.subspan(count);
        return taken;
    }

    Byte takeByte() { return take(1).front(); }

    /// Bytes that follow their number, which takes four bytes itself.
    Bytes takeCounted() { return take(loadUnaligned<std::uint32_t>(take(sizeof(std::uint32_t)).data())); }

    /// For a page of single bits, the least significant of each byte first.
    bool takeBit()
    {
        if (bitsTaken_ == CHAR_BIT) {
            bits_ = takeByte();
            bitsTaken_ = 0;
        }
        return (bits_ >> bitsTaken_++) & 1;
    }

private:
    Bytes rest_;
    Byte bits_ = 0;
    int bitsTaken_ = CHAR_BIT;
};

/// A count or a size from a page header.
inline std::size_t checkedSize(std::int32_t size)
{
    if (size < 0)
        throwDamagedPage();
    return static_cast<std::size_t>(size);
}

} // namespace parquet
