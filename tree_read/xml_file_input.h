#pragma once

#include "common/markup/tokenizer_input.h"
#include "common/text/text_decoder.h"

#include <QString>

#include <optional>
#include <vector>

class CompressedFileReader;
class ReaderAction;

namespace tree_read {

/// Reads the file that readXML has open, finds its encoding and hands it on as UTF-16, converted a window at a time
/// straight into the tokenizer's buffer. Failures are logged here, for the file that `owner` is reading.
class XMLFileInput final : public TokenizerInput {
public:
    struct Settings {
        QString encoding;           ///< "Auto" in any case: from a byte-order mark, the declaration or the bytes' look
        bool discardInvalid = true; ///< drop invalid byte sequences with one warning, instead of failing
        bool html = false;          ///< with "Auto", a page's <meta> charset counts as its declaration
    };

    explicit XMLFileInput(ReaderAction& owner) : owner_(owner) {}

    /// The raw bytes are read in windows of this size.
    void setWindowSize(std::size_t bytes) { windowSize_ = bytes; }
    /// Starts a file, which must outlast the reading.
    void start(CompressedFileReader* reader, const Settings& settings);
    void release();

    std::int64_t read(void* buffer, std::size_t maxBytes) override;

private:
    enum class State { Closed, Started, Converting, Failed };

    /// The encoding of a file, and whose reading of it counts.
    struct Encoding {
        enum class Reading {
            Named,    ///< iconv's
            Browsers, ///< the page's charset, as browsers read it
            Declared, ///< an XML declaration's: iconv's, and browsers' where iconv cannot read a code
        };
        QString name;
        Reading reading = Reading::Named;
    };

    bool openDecoder();
    Encoding chooseEncoding();
    Encoding guessEncoding() const;
    bool refill();
    std::int64_t fail();
    bool checkDropped(const TextDecoder::Result& result);

    ReaderAction& owner_;
    std::size_t windowSize_ = 0x100000;
    CompressedFileReader* reader_ = nullptr;
    Settings settings_;
    State state_ = State::Closed;
    std::optional<TextDecoder> decoder_;
    std::vector<char> bytes_;
    std::string_view pending_; ///< read but not converted
    bool ended_ = false;
    bool warned_ = false;
};

} // namespace tree_read
