#pragma once

#include "common/markup/text_encoding.h"
#include "common/markup/tokenizer_error.h"
#include "common/markup/tokenizer_input.h"
#include "common/text/text_decoder.h"

#include <vector>

/// Turns the bytes of a TokenizerInput into UTF-16.
class EncodingAdapter {
public:
    using Detector = std::optional<InputEncoding> (*)(std::string_view firstBytes);

    EncodingAdapter(TokenizerInput* input, Detector detector) : input_(input), detector_(detector) {}

    void setSource(TokenizerInput* input) { input_ = input; }
    void setDetection(bool on) { detects_ = on; }
    void setEncoding(InputEncoding encoding) { defaultEncoding_ = encoding_ = encoding; }
    InputEncoding encoding() const { return encoding_; }

    /// Makes the next read start a document.
    void reset();
    /// Answers the number of code units written: 0 only when the document is over, for the reason that outcome()
    /// gives. `maxUnits` is at least TokenizerInput::minReadBytes.
    std::size_t read(char16_t* destination, std::size_t maxUnits);
    /// Ok, NoData or ReadFailed.
    ParseCode outcome() const { return outcome_; }

private:
    void startDocument();
    void chooseEncoding();
    std::size_t readInput(void* destination, std::size_t maxBytes);
    void readMoreBytes();
    std::size_t readUtf16InPlace(char16_t* destination, std::size_t maxUnits);
    std::size_t convertPending(char16_t* destination, std::size_t maxUnits);

    TokenizerInput* input_;
    Detector detector_;
    bool detects_ = true;
    InputEncoding defaultEncoding_ = InputEncoding::Utf16;
    InputEncoding encoding_ = InputEncoding::Utf16;
    std::optional<TextDecoder> decoder_;

    std::vector<char> bytes_;
    std::string_view pending_; ///< the part of bytes_ that is not converted yet
    bool started_ = false;
    bool inputEnded_ = false;
    ParseCode outcome_ = ParseCode::Ok;
};
