#pragma once

#include "common/markup/dom_node.h"

#include <varnoque/row_buffer.h>

#include <memory>
#include <type_traits>

/// The memory of one tree at a time, kept from build to build.
class NodeArena {
public:
    explicit NodeArena(std::size_t blockSize) : blocks_(blockSize) {}

    /// Ends the life of the tree.
    void startOver()
    {
        blocks_.reset();
        bytesInUse_ = 0;
    }

    std::size_t bytesInUse() const { return bytesInUse_; }

    /// Room for `count` objects, which nobody will destroy.
    template <typename T>
    T* allocate(std::size_t count = 1)
    {
        static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= alignment);
        const std::size_t bytes = (count * sizeof(T) + alignment - 1) / alignment * alignment;
        bytesInUse_ += bytes;
        return reinterpret_cast<T*>(blocks_.alloc(bytes));
    }

    DomText copyText(std::u16string_view text)
    {
        Byte* units = allocate<Byte>(maxPrefixBytes + text.size() * sizeof(char16_t)) + maxPrefixBytes;
        bytesFromQString(units - prefixSize(text.size()), text);
        return {reinterpret_cast<const char16_t*>(units), text.size()};
    }

private:
    /// Blocks start aligned, so pieces whose sizes are multiples of this do too.
    static constexpr std::size_t alignment = alignof(void*);

    RowBuffer blocks_;
    std::size_t bytesInUse_ = 0;
};
