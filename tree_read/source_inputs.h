#pragma once

#include "common/markup/tokenizer_input.h"

#include <varnoque/utf16_view.h>

#include <functional>

class CompressedFileReader;

namespace tree_read {

/// A UTF-16 text in memory, such as the text of a cell. It goes out behind a byte-order mark, so that the tokenizer
/// never takes it for another encoding, however short it is.
class TextCellInput final : public TokenizerInput {
public:
    /// The text must outlast the reading.
    void setRange(Utf16View text);
    std::int64_t read(void* buffer, std::size_t maxBytes) override;

private:
    const Byte* cursor_ = nullptr;
    const Byte* end_ = nullptr;
    bool markSent_ = true;
};

/// The bytes of the file that is being read, as they are stored. It reports how far it has come after every read.
class FileInput final : public TokenizerInput {
public:
    using Progress = std::function<void(float fraction)>;

    explicit FileInput(Progress progress) : progress_(std::move(progress)) {}

    /// Null for none; the reader must outlast the reading.
    void setReader(CompressedFileReader* reader) { reader_ = reader; }
    std::int64_t read(void* buffer, std::size_t maxBytes) override;

private:
    CompressedFileReader* reader_ = nullptr;
    Progress progress_;
};

} // namespace tree_read
