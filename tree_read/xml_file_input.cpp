/*
 * Converts a file of any supported encoding to UTF-16 for the tokenizer, one window of bytes at a
 * time. The first read after start loads a window, chooses the encoding from it and opens the
 * decoder; it then returns a byte-order mark, and later reads return converted text. Bytes that
 * are not yet converted stay in pending_, a view into bytes_, and refill moves them to the front
 * before reading more. A failure lasts until start is called again.
 */
#include "tree_read/xml_file_input.h"

#include "common/actions/reader_action.h"
#include "common/input/compressed_file_reader.h"
#include "common/markup/html_charset.h"
#include "common/markup/text_encoding.h"

#include <varnoque/files.h>
#include <varnoque/main_ui.h>

#include <cstring>

namespace tree_read {
namespace {

constexpr char utf16Mark[] = {'\xFF', '\xFE'};

} // namespace

void XMLFileInput::start(CompressedFileReader* reader, const Settings& settings)
{
    // The byte buffer is kept for the next file; only release gives it up.
    reader_ = reader;
    settings_ = settings;
    state_ = State::Closed;
    decoder_.reset();
    pending_ = {};
    ended_ = false;
    warned_ = false;
}

void XMLFileInput::release()
{
    // Empties pending_ first, since it points into the buffer that is dropped next.
    start(nullptr, settings_);
    bytes_ = {};
}

std::int64_t XMLFileInput::read(void* buffer, std::size_t maxBytes)
{
    if (state_ == State::Failed || reader_ == nullptr)
        return -1;
    if (state_ == State::Closed) {
        if (!refill())
            return fail();
        if (pending_.empty()) // an empty file is an empty document
            return 0;
        if (!openDecoder())
            return fail();
        state_ = State::Started;
    }
    if (state_ == State::Started) {
        // What the tokenizer gets is UTF-16, whatever it would guess from the look of its first characters.
        state_ = State::Converting;
        std::memcpy(buffer, utf16Mark, sizeof utf16Mark);
        return sizeof utf16Mark;
    }

    const std::size_t maxUnits = maxBytes / sizeof(char16_t);
    for (;;) {
        if (pending_.empty() && ended_)
            return 0;
        // While more bytes may follow, a character cut by the window's end can stay in pending_.
        // If 2 bytes of a 3-byte character are left, refill puts the third behind them. At the end
        // of the file nothing can complete it, so decode takes the rest as final.
        const TextDecoder::Result result =
            ended_ ? decoder_->decode(pending_, buffer, maxUnits) : decoder_->decodePiece(pending_, buffer, maxUnits);
        pending_.remove_prefix(result.bytesRead);
        if (!checkDropped(result))
            return fail();
        // Returning 0 would mean the end of the document. A piece that gives no text, such as one
        // holding only part of a character, therefore leads to another refill.
        if (result.unitsWritten > 0)
            return static_cast<std::int64_t>(result.unitsWritten * sizeof(char16_t));
        if (!ended_ && !refill())
            return fail();
    }
}

/// Reads on behind what is left unconverted.
bool XMLFileInput::refill()
{
    const std::size_t kept = pending_.size();
    // Taken before the resize, after which pending_ may point to freed memory.
    const std::size_t offset = kept > 0 ? static_cast<std::size_t>(pending_.data() - bytes_.data()) : 0;
    if (bytes_.size() < windowSize_ + kept)
        bytes_.resize(windowSize_ + kept); // which may move what is kept
    // The old and new places can overlap, so memcpy would not do.
    if (kept > 0)
        std::memmove(bytes_.data(), bytes_.data() + offset, kept);
    const std::size_t wanted = bytes_.size() - kept;
    const std::int64_t count = reader_->read(bytes_.data() + kept, wanted);
    if (count < 0)
        return false;
    // Only a short read shows the end. If the file exactly fills the space wanted, the next refill
    // reads 0 bytes and sets ended_.
    ended_ = static_cast<std::size_t>(count) < wanted;
    pending_ = {bytes_.data(), kept + static_cast<std::size_t>(count)};
    owner_.reportFileProgress(reader_->progress());
    return true;
}

bool XMLFileInput::openDecoder()
{
    const Encoding encoding = chooseEncoding();
    switch (encoding.reading) {
    case Encoding::Reading::Named:
        decoder_ = TextDecoder::open(encoding.name);
        break;
    case Encoding::Reading::Browsers:
        decoder_ = TextDecoder::openAsBrowsers(encoding.name);
        break;
    case Encoding::Reading::Declared:
        decoder_ = TextDecoder::openDeclared(encoding.name, htmlEncodingForLabel(encoding.name));
        break;
    }
    // An empty decoder means that the encoding name could not be used. The error flag is raised
    // here, and the caller makes the failure permanent.
    if (decoder_)
        return true;
    MainUI::addLog(
        LogLevel::Error,
        QString("Invalid character encoding (%1) for file '%2'.").arg(encoding.name, owner_.currentFileName()));
    owner_.raiseErrorFlag();
    return false;
}

/// A byte-order mark wins over the setting; takes it off. With "Auto" the document's declaration comes next: in an HTML
/// page its <meta> charset, as browsers read it.
XMLFileInput::Encoding XMLFileInput::chooseEncoding()
{
    // Works on a copy, so pending_ loses its mark only in the three cases accepted here; with any
    // other result the bytes stay whole for the choices below.
    std::string_view bytes = pending_;
    if (const std::optional<InputEncoding> marked = skipByteOrderMark(bytes);
        marked == InputEncoding::Utf8 || marked == InputEncoding::Utf16 || marked == InputEncoding::Utf16BigEndian) {
        pending_ = bytes;
        return {encodingName(*marked)};
    }
    // Upper case makes the comparison ignore case, so "Auto" and "auto" both match.
    const QString configured = settings_.encoding.toUpper();
    if (configured != u"AUTO")
        return {configured};
    if (!settings_.html)
        return guessEncoding();
    const HtmlCharset declared = declaredHtmlCharset(pending_);
    if (!declared.encoding.isEmpty())
        return {declared.encoding, Encoding::Reading::Browsers};
    const Encoding guess = guessEncoding();
    // A label that is not known does not stop the file: the guess is used, and the warning names
    // both.
    if (!declared.unknownLabel.isEmpty()) {
        owner_.warn(QString("unknown charset '%1' declared in file '%2': it is read as %3")
                        .arg(declared.unknownLabel, owner_.currentFileName(), guess.name));
    }
    return guess;
}

/// From the XML declaration and the look of the bytes.
XMLFileInput::Encoding XMLFileInput::guessEncoding() const
{
    const QString guess = guessTextEncoding(pending_);
    if (guess == systemEncodingGuess)
        return {currentACPName()};
    // Without a mark iconv takes these for big-endian, but the guess saw a zero in the second byte.
    if (guess == u"UTF-16" || guess == u"UTF-32")
        return {guess + "LE"};
    return {guess, Encoding::Reading::Declared};
}

bool XMLFileInput::checkDropped(const TextDecoder::Result& result)
{
    if (result.bytesDropped == 0)
        return true;
    if (!settings_.discardInvalid) {
        MainUI::addLog(LogLevel::Error,
                       QString("invalid character found in file '%1': aborting").arg(owner_.currentFileName()));
        owner_.raiseErrorFlag();
        return false;
    }
    // One warning per file, however many pieces drop bytes; start clears the flag.
    if (!std::exchange(warned_, true))
        owner_.warn(QString("invalid character found in file '%1'").arg(owner_.currentFileName()));
    return true;
}

std::int64_t XMLFileInput::fail()
{
    // Makes every later read return -1 at once, without touching the file again.
    state_ = State::Failed;
    return -1;
}

} // namespace tree_read
