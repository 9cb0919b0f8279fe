#pragma once

#include "tree_write/format/escaping.h"

#include <memory>
#include <string_view>

namespace tree_write {

/// The UTF-8 text on its way to the file. It grows to hold whatever one row brings, so appending cannot fail and the
/// file is only written between rows.
class OutputBuffer {
public:
    /// The longest text that one cell may become, in UTF-16 code units.
    static constexpr std::size_t maxTextUnits = 1'999'999;
    /// This many bytes before the end of the text can always be read; they survive clear.
    static constexpr std::size_t lookBehind = 2;

    OutputBuffer();

    std::string_view text() const { return {begin(), cursor_}; }
    bool isFull() const { return text().size() >= fullSize; }
    void clear();
    /// Whether a text was longer than maxTextUnits. The content is then unusable.
    bool overflowed() const { return overflowed_; }

    /// Calls `write(char* start)`, which writes at most `maxBytes` bytes and answers their end.
    template <typename Write>
    void append(std::size_t maxBytes, Write write)
    {
        if (maxBytes > static_cast<std::size_t>(end_ - cursor_)) [[unlikely]]
            grow(maxBytes);
        cursor_ = write(cursor_);
    }

    void append(std::string_view bytes)
    {
        append(bytes.size(), [bytes](char* out) { return out + bytes.copy(out, bytes.size()); });
    }

    void append(char byte) { append({&byte, 1}); }

    /// Like append, for the text of a cell: `write` has room for an escape for each of `units`, and for two quotes.
    template <typename Write>
    void appendText(std::size_t units, Write write)
    {
        if (units > maxTextUnits) [[unlikely]] {
            overflowed_ = true;
            return;
        }
        append((units + 1) * maxEscapeBytes, [this, &write](char* start) {
            char* end = write(start);
            if (static_cast<std::size_t>(end - start) > maxTextUnits) [[unlikely]]
                checkLength({start, end});
            return end;
        });
    }

private:
    /// Small enough to stay in the processor's cache, large enough to make system calls rare.
    static constexpr std::size_t fullSize = 256 * 1024;

    char* begin() const { return storage_.get() + lookBehind; }
    void grow(std::size_t extraBytes);
    void checkLength(std::string_view utf8);

    std::unique_ptr<char[]> storage_;
    char* cursor_;
    char* end_;
    bool overflowed_ = false;
};

} // namespace tree_write
