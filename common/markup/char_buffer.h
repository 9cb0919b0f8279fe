#pragma once

#include "common/markup/encoding_adapter.h"

#include <memory>

struct TextPosition {
    std::int64_t line = 1;
    /// Counted from the last character of the previous line break, or from the start of the data.
    std::int64_t column = 0;
};

/// A tokenizer's window on its document. The text in it is never changed and is followed by `padding` zeros, so that
/// scanners need not test for its end, and lines need not be counted until somebody asks.
class CharBuffer {
public:
    /// Also how far a scanner may look beyond the place where it stops.
    static constexpr std::ptrdiff_t padding = 16;

    explicit CharBuffer(std::size_t capacityBytes);

    /// Releases the memory; the buffer starts at this size and doubles when a token does not fit.
    void setCapacity(std::size_t bytes);
    void release();
    /// Empties the buffer for a new document.
    void reset();

    const char16_t* begin() const { return begin_; }
    const char16_t* end() const { return end_; }
    /// Whether end() is the end of the document.
    bool isComplete() const { return complete_; }

    /// Drops the text before `keep`, moves the rest to begin() and reads on.
    void refill(const char16_t* keep, EncodingAdapter& source);
    /// Takes out the text from `from` to `to`, which no token keeps, and moves what follows it to `from`. Lines are
    /// counted as though it were still there.
    void drop(const char16_t* from, const char16_t* to);

    /// Room for decoded text, as large as the buffer.
    char16_t* scratch() { return scratch_.get(); }

    /// `place` must not lie before the one of an earlier call.
    TextPosition positionOf(const char16_t* place);

private:
    void moveToFront(const char16_t* keep, std::size_t neededUnits);
    void countLinesUpTo(const char16_t* place);

    std::size_t capacity_; ///< in code units
    std::unique_ptr<char16_t[]> text_;
    std::unique_ptr<char16_t[]> scratch_;
    const char16_t* begin_;
    const char16_t* end_;
    bool complete_ = false;

    const char16_t* counted_;
    TextPosition position_;     ///< of counted_
    char16_t breakPartner_ = 0; ///< the character that, at counted_, would be the second half of a line break
};
