#pragma once

#include "common/markup/char_buffer.h"
#include "common/markup/characters.h"
#include "common/markup/name_stack.h"

#include <varnoque/status.h>

#include <span>
#include <utility>

enum TokenCode {
    TokenCodeNone = 0, ///< before the first token of a document
    TokenCodeStart = 1,
    TokenCodeEnd = 2, ///< also follows an empty tag and an HTML void element
    TokenCodeText = 3,
    TokenCodeClear = 4, ///< CDATA, a comment, a DOCTYPE, a script or a preformatted block
    TokenCodeProcessingInstruction = 5,
    TokenCodeEndOfData = 6, ///< repeated until reset or skipChar
    TokenCodeError = 8,     ///< repeated until reset
};

struct TokenAttribute {
    std::u16string_view name;
    std::u16string_view value;
};

/// What encloses a section whose content is not markup.
struct ClearMarkers {
    std::u16string_view opening;
    std::u16string_view closing;
};

/// A pull parser that presents a document of any size as elements and texts. It allocates nothing per token: what it
/// tells about a token lasts until the next one is read.
class XMLJSONTokenizer {
public:
    static constexpr std::size_t defaultCapacity = 0x100000;

    XMLJSONTokenizer(const XMLJSONTokenizer&) = delete;
    XMLJSONTokenizer& operator=(const XMLJSONTokenizer&) = delete;
    virtual ~XMLJSONTokenizer() = default;

    void setInput(TokenizerInput* input) { source_.setSource(input); }
    /// The size that the buffer starts with. Refused between the first token of a document and the next reset.
    Status setCapacity(std::size_t bytes);
    /// Whether the encoding of each document is detected from its first bytes; on at first.
    void setOptionFlag(bool detectEncoding) { source_.setDetection(detectEncoding); }
    /// The encoding of documents that have no byte-order mark and are not detected; UTF-16 at first.
    void setInputEncoding(InputEncoding encoding) { source_.setEncoding(encoding); }
    InputEncoding inputEncoding() const { return source_.encoding(); }
    void setHtmlMode(bool on) { htmlMode_ = on; }
    bool isHtmlMode() const { return htmlMode_; }

    /// Makes the next token the first of a new document, read from where the input stands.
    virtual void reset();
    /// Like reset, and releases the memory.
    void freeBuffers();

    TokenCode nextToken()
    {
        if (lastToken_ >= TokenCodeEndOfData)
            return lastToken_;
        lastToken_ = std::exchange(pendingEnd_, false) ? TokenCodeEnd : readToken();
        openElements_ += (lastToken_ == TokenCodeStart) - (lastToken_ == TokenCodeEnd);
        return lastToken_;
    }

    /// Reads up to and including the start tag of the first element at `path`, below the current element. Steps are
    /// separated by '/', match names without regard to case and may end in an [index]; each leading "../" first
    /// leaves one element. When the element is not found, `error` says Ok at the end of the data, UnexpectedEndTag
    /// at the end of the current element (which in HTML mode counts as found), and otherwise what went wrong.
    bool goToPath(QStringView path, bool zeroBased = true, TokenizerError* error = nullptr);

    enum class Skipped { Character, EndOfInput, Failed };
    /// Steps over the character that ended a document, so that the one after it can be read.
    Skipped skipChar();

    TokenCode lastToken() const { return lastToken_; }
    /// The name of a tag, the target of a processing instruction, a decoded text, or the content of a clear section.
    std::u16string_view tokenText() const { return text_; }
    /// Of a start tag or a processing instruction, in document order.
    std::span<const TokenAttribute> attributes() const { return attributes_; }
    std::u16string_view attributeValueAt(std::size_t index) const { return attributes_[index].value; }
    /// The value of the first attribute of that name, in any case.
    std::optional<std::u16string_view> attributeValue(std::u16string_view name) const;
    /// Of a start tag: whether the element has no end tag of its own, as in <a/>.
    bool isSelfClosing() const { return pendingEnd_; }
    /// Of an XML text: whether it was written with nothing but blanks and line breaks.
    bool isBlankOnly() const { return blankOnly_; }
    /// Of an XML text: whether the next token is a text that carries on with it. A run of blanks too long for the
    /// buffer comes in pieces, so that it takes no memory; every piece but the last is blank only.
    bool textGoesOn() const { return textGoesOn_; }
    const ClearMarkers& clearMarkers() const { return clearMarkers_; }

    /// Whether the data has ended with elements still open. This tells a cut document from an element that ended.
    bool isCutShort() const { return lastToken_ == TokenCodeEndOfData && openElements_ > 0; }
    /// Ok unless the last token is TokenCodeError.
    ParseCode errorCode() const { return errorCode_; }
    std::int64_t line() { return buffer_.positionOf(cursor_).line; }
    virtual std::int64_t column() { return 0; }
    /// `code` with the place where the tokenizer stands.
    TokenizerError errorHere(ParseCode code) { return {code, line(), column()}; }

protected:
    XMLJSONTokenizer(TokenizerInput* input, std::size_t capacity, EncodingAdapter::Detector detector);

    virtual TokenCode readToken() = 0;

    /// Runs `scan`, which reads one token at the cursor as though the document ended where the buffer does. When it
    /// came near that place, the buffer is refilled and the token scanned again, so `scan` must set nothing but the
    /// cursor and the token's fields.
    template <typename Scan>
    TokenCode scanWholeToken(Scan scan)
    {
        for (;;) {
            tokenStart_ = cursor_;
            // What an attempt before a refill found points into the buffer that the refill gave up.
            attributes_.clear();
            const TokenCode token = scan();
            if (buffer_.end() - cursor_ >= CharBuffer::padding) [[likely]]
                return token;
            if (buffer_.isComplete())
                return checkAgainstInputFailure(token);
            if (failed(restartToken()))
                return TokenCodeError;
        }
    }

    /// Steps over blanks that no token keeps. Where they run to the end of the buffer, a refill keeps only the first.
    const char16_t* skipUnkeptBlanks(const char16_t* text)
    {
        const char16_t* end = markup::skipBlanks(text);
        if (*end == u'\0' && end == buffer_.end() && end != text) [[unlikely]]
            unkept_ = {text + 1, end};
        return end;
    }
    /// Tells the refill after this attempt at a token that no token keeps the text from `from` to `to`.
    void dropOnRefill(const char16_t* from, const char16_t* to) { unkept_ = {from, to}; }
    /// Whether `place` is the end of the buffer but not of the document.
    bool isEndOfBuffer(const char16_t* place) const { return place == buffer_.end() && !buffer_.isComplete(); }
    /// Whether what the scanners find at `place` may change once the buffer is refilled.
    bool isNearEndOfBuffer(const char16_t* place) const
    {
        return buffer_.end() - place < CharBuffer::padding && !buffer_.isComplete();
    }
    const char16_t* bufferEnd() const { return buffer_.end(); }

    /// Makes the end of an element the last token, for a tokenizer that read the element whole in one step.
    void endWholeElement() { lastToken_ = TokenCodeEnd; }
    /// Where the part of a token that is read in a step of its own starts, for scratchFor.
    void startToken() { tokenStart_ = cursor_; }

    TokenCode fail(ParseCode code);
    /// Where to decode the part of the current token that starts at `text`; decoding never makes a text longer.
    char16_t* scratchFor(const char16_t* text) { return buffer_.scratch() + (text - tokenStart_); }
    TextPosition position() { return buffer_.positionOf(cursor_); }
    /// `place` must not lie before one that was asked for earlier.
    TextPosition positionOf(const char16_t* place) { return buffer_.positionOf(place); }

    const char16_t* cursor_;
    std::u16string_view text_;
    std::vector<TokenAttribute> attributes_;
    ClearMarkers clearMarkers_;
    bool blankOnly_ = false;
    bool textGoesOn_ = false;
    bool pendingEnd_ = false;

private:
    /// Shorter runs of unkept text are kept, as they cost less than moving what follows them.
    static constexpr std::ptrdiff_t minDroppedUnits = 256;

    Status restartToken();
    TokenCode checkAgainstInputFailure(TokenCode token);
    Status climb(std::size_t levels);

    EncodingAdapter source_;
    CharBuffer buffer_;
    const char16_t* tokenStart_ = nullptr;
    /// What the current attempt at a token found that no token keeps. It is only set where the attempt met the end of
    /// the buffer, so a refill follows, which clears it.
    std::pair<const char16_t*, const char16_t*> unkept_;
    TokenCode lastToken_ = TokenCodeNone;
    ParseCode errorCode_ = ParseCode::Ok;
    std::int64_t openElements_ = 0;
    bool htmlMode_ = false;
    NameStack climbStack_;
};
