/*
 * Feeds the tokenizer from a UTF-16 text held in memory or from the open file, whose bytes pass
 * through as stored with progress reported after each read.
 */
#include "tree_read/source_inputs.h"

#include "common/input/compressed_file_reader.h"

#include <algorithm>
#include <cstring>

namespace tree_read {
namespace {

constexpr Byte utf16Mark[] = {0xFF, 0xFE};

} // namespace

void TextCellInput::setRange(Utf16View text)
{
    cursor_ = text.bytes();
    end_ = cursor_ + text.sizeInBytes();
    // With nothing to mark, the first read already returns 0.
    markSent_ = text.empty(); // so that an empty text is an empty document
}

std::int64_t TextCellInput::read(void* buffer, std::size_t maxBytes)
{
    auto* out = static_cast<Byte*>(buffer);
    // The mark goes out as a read of its own: with a large buffer, a text of three units gives
    // reads of 2, 6 and then 0 bytes.
    if (!markSent_ && maxBytes >= sizeof utf16Mark) {
        markSent_ = true;
        std::memcpy(out, utf16Mark, sizeof utf16Mark);
        return sizeof utf16Mark;
    }
    const auto count = std::min<std::size_t>(maxBytes, static_cast<std::size_t>(end_ - cursor_));
    if (count > 0)
        std::memcpy(out, cursor_, count);
    cursor_ += count;
    return static_cast<std::int64_t>(count);
}

std::int64_t FileInput::read(void* buffer, std::size_t maxBytes)
{
    if (reader_ == nullptr)
        return 0;
    const std::int64_t count = reader_->read(buffer, maxBytes);
    progress_(reader_->progress());
    return count;
}

} // namespace tree_read
