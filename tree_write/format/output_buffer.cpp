#include "tree_write/format/output_buffer.h"

#include "common/text/utf.h"

namespace tree_write {

OutputBuffer::OutputBuffer() : storage_(std::make_unique<char[]>(lookBehind)), cursor_(begin()), end_(begin()) {}

void OutputBuffer::clear()
{
    std::memmove(storage_.get(), cursor_ - lookBehind, lookBehind);
    cursor_ = begin();
}

void OutputBuffer::grow(std::size_t extraBytes)
{
    const std::size_t used = cursor_ - storage_.get();
    const std::size_t capacity = 2 * used + extraBytes + fullSize;
    auto larger = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(larger.get(), storage_.get(), used);
    storage_ = std::move(larger);
    cursor_ = storage_.get() + used;
    end_ = storage_.get() + capacity;
}

void OutputBuffer::checkLength(std::string_view utf8)
{
    constexpr Byte firstLeadOfPair = 0xF0;
    std::size_t units = 0;
    for (const char byte : utf8) {
        if (!isUtf8Continuation(byte))
            units += static_cast<Byte>(byte) >= firstLeadOfPair ? 2 : 1;
    }
    if (units > maxTextUnits)
        overflowed_ = true;
}

} // namespace tree_write
