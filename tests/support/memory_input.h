/*
 * Feeds a string to a tokenizer in bounded reads, so that a test can make a read end in the middle
 * of a token.
 */
#pragma once

#include "common/markup/tokenizer_input.h"

#include <QStringView>

#include <algorithm>
#include <string>

/// Hands a tokenizer the bytes of a string, in reads of a chosen size.
class MemoryInput final : public TokenizerInput {
public:
    explicit MemoryInput(std::string bytes, std::size_t bytesPerRead = std::string::npos)
        : bytes_(std::move(bytes)), bytesPerRead_(bytesPerRead)
    {
    }

    std::int64_t read(void* buffer, std::size_t maxBytes) override
    {
        // Five bytes read two at a time come as 2, 2, 1 and then 0; position_ stops at the end,
        // where copy still accepts it.
        const std::size_t count = bytes_.copy(static_cast<char*>(buffer), std::min(maxBytes, bytesPerRead_), position_);
        position_ += count;
        return count == 0 && failsAtEnd ? -1 : static_cast<std::int64_t>(count);
    }

    bool failsAtEnd = false;

private:
    std::string bytes_;
    std::size_t bytesPerRead_;
    std::size_t position_ = 0;
};

inline std::string utf8(std::u16string_view text)
{
    return QStringView(text).toUtf8().toStdString();
}
