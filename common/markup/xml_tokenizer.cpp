#include "common/markup/xml_tokenizer.h"

#include "common/markup/characters.h"
#include "common/markup/scan.h"

#include <algorithm>
#include <array>

using namespace markup;

namespace {

constexpr std::u16string_view doctypeOpening = u"<!DOCTYPE";
constexpr ClearMarkers comment = {u"<!--", u"-->"};
/// Closes a comment in HTML as well, as browsers read it.
constexpr std::u16string_view htmlCommentClosing = u"--!>";

/// Sections that XML and HTML share, tested in this order.
constexpr ClearMarkers declarations[] = {
    {u"<![CDATA[", u"]]>"},
    {doctypeOpening, u">"},
    comment,
    {u"<!", u">"},
};
/// Of HTML only: in XML these are elements like any other. A script that opens as written in one of these two ways
/// ends at its end tag in any case, since HTML's tag names have none.
constexpr ClearMarkers preformatted = {u"<PRE>", u"</PRE>"};
constexpr ClearMarkers scripts[] = {{u"<script", u"</script>"}, {u"<Script", u"</Script>"}};
/// In HTML, elements whose content is text even where it looks like markup, up to their end tag in any case. A script
/// written in other capitals is one, so that it stays the element that it has always been.
constexpr std::u16string_view rawTextEndTags[] = {u"</style", u"</script"};

constexpr std::pair<std::u16string_view, char16_t> entities[] = {
    {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&nbsp;", u' '},
};
/// Those of XML come first.
constexpr std::size_t xmlEntityCount = 5;

constexpr std::u16string_view htmlVoidElements[] = {u"img",     u"br",     u"link",   u"meta",  u"hr",    u"input",
                                                    u"col",     u"base",   u"area",   u"param", u"embed", u"menuitem",
                                                    u"command", u"keygen", u"source", u"track", u"wbr"};
constexpr std::u16string_view htmlDroppedStartTags[] = {u"tbody"};
constexpr std::u16string_view htmlDroppedEndTags[] = {u"tbody", u"img", u"br", u"link", u"meta", u"input", u"area"};

bool isAnyOf(std::u16string_view name, std::span<const std::u16string_view> names)
{
    return std::any_of(names.begin(), names.end(), [name](auto other) { return isSameName(name, other); });
}

enum class CharClass : char { Name, EndsName, Other };

constexpr auto asciiClasses = [] {
    std::array<CharClass, 0x80> classes{};
    classes.fill(CharClass::Other);
    for (const char unit : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-.:_"))
        classes[unit] = CharClass::Name;
    for (const char unit : std::string_view("/=>? \t\r\n"))
        classes[unit] = CharClass::EndsName;
    return classes;
}();

CharClass classOf(char16_t unit)
{
    return unit < asciiClasses.size() ? asciiClasses[unit] : CharClass::Name;
}

/// Whether XML allows the character in a document.
bool isXmlCharacter(char32_t codePoint)
{
    if (codePoint < 0x20)
        return codePoint == u'\t' || codePoint == u'\n' || codePoint == u'\r';
    return (codePoint < 0xD800 || (codePoint > 0xDFFF && codePoint < 0xFFFE)) ||
           (codePoint >= 0x10000 && codePoint <= QChar::LastValidCodePoint);
}

/// Whether `place` starts `tag` ("<name" or "</name"), in any case and not as the start of a longer name.
bool startsTag(const char16_t* place, std::u16string_view tag)
{
    return startsWithAnyCase(place, tag) && classOf(place[tag.size()]) != CharClass::Name;
}

/// The first end tag at or after `text` that starts with `endTag` ("</name"), or the end of the data.
const char16_t* findEndTag(const char16_t* text, std::u16string_view endTag)
{
    for (;; ++text) {
        text = findUnit(text, u'<');
        if (*text == u'\0' || startsTag(text, endTag))
            return text;
    }
}

/// The start of the end tag that ends the content of an element named `name`, where the content is not markup; else
/// null.
const std::u16string_view* rawTextEndTag(std::u16string_view name)
{
    // The first letter rules out most names at little cost.
    if (name.empty() || (name.front() | 0x20) != u's')
        return nullptr;
    const auto* const found = std::find_if(std::begin(rawTextEndTags), std::end(rawTextEndTags),
                                           [name](auto endTag) { return isSameName(name, endTag.substr(2)); });
    return found != std::end(rawTextEndTags) ? found : nullptr;
}

/// Whether `place` ends a start tag: '>', "/>" or the end of the data.
bool endsTag(const char16_t* place)
{
    return *place == u'>' || *place == u'\0' || startsWith(place, u"/>");
}

} // namespace

XMLTokenizer::XMLTokenizer(TokenizerInput* input, std::size_t capacity)
    : XMLJSONTokenizer(input, capacity, xmlEncodingCode)
{
}

void XMLTokenizer::reset()
{
    XMLJSONTokenizer::reset();
    instructionIsText_ = false;
    rawTextEnd_ = nullptr;
    skippedJunk_.reset();
}

TokenCode XMLTokenizer::readToken()
{
    // Each mode has a scanner of its own, so that XML pays nothing for what only HTML does.
    return isHtmlMode() ? readHtmlToken() : readXmlToken();
}

[[gnu::flatten, gnu::noinline]] TokenCode XMLTokenizer::readXmlToken()
{
    return scanWholeToken([this] { return scanToken(); });
}

[[gnu::flatten, gnu::noinline]] TokenCode XMLTokenizer::readHtmlToken()
{
    for (;;) {
        const std::u16string_view* const rawTextEnd = std::exchange(rawTextEnd_, nullptr);
        const TokenCode token = scanWholeToken([this, rawTextEnd] {
            // A refill of the buffer before a second attempt may move the junk.
            junk_ = nullptr;
            return rawTextEnd == nullptr ? scanToken() : scanRawText(*rawTextEnd);
        });
        if (junk_ != nullptr) [[unlikely]]
            noteSkippedJunk();
        if (isDroppedInHtml(token)) {
            pendingEnd_ = false;
            continue;
        }
        if (token == TokenCodeStart) {
            pendingEnd_ = pendingEnd_ || isAnyOf(text_, htmlVoidElements);
            if (!pendingEnd_)
                rawTextEnd_ = rawTextEndTag(text_);
        }
        return token;
    }
}

std::optional<TokenizerError> XMLTokenizer::takeSkippedJunk()
{
    return std::exchange(skippedJunk_, std::nullopt);
}

void XMLTokenizer::noteSkippedJunk()
{
    if (skippedJunk_)
        return;
    const TextPosition place = positionOf(junk_);
    skippedJunk_ = TokenizerError{junkCode_, place.line, place.column};
}

bool XMLTokenizer::skipsJunkInTags() const
{
    return isHtmlMode() && ignoreInvalidCharInTagName;
}

/// Passes over what cannot be read in a tag, as browsers do: up to a blank or the end of the tag.
void XMLTokenizer::skipJunk(ParseCode code)
{
    if (junk_ == nullptr) {
        junk_ = cursor_;
        junkCode_ = code;
    }
    while (!isBlank(*cursor_) && !endsTag(cursor_))
        ++cursor_;
    cursor_ = skipUnkeptBlanks(cursor_);
}

bool XMLTokenizer::isDroppedInHtml(TokenCode token) const
{
    if (token == TokenCodeStart)
        return isAnyOf(text_, htmlDroppedStartTags);
    return token == TokenCodeEnd && isAnyOf(text_, htmlDroppedEndTags);
}

TokenCode XMLTokenizer::scanToken()
{
    if (*cursor_ != u'<')
        return *cursor_ == u'\0' ? TokenCodeEndOfData : scanText();
    if (cursor_[1] == u'/')
        return scanEndTag();
    if (cursor_[1] == u'?')
        return scanProcessingInstruction();
    if (!endsCharacters(cursor_, u'<'))
        return scanText();
    const ClearMarkers* markers = findClearMarkers();
    return markers ? scanClearSection(*markers) : scanStartTag();
}

TokenCode XMLTokenizer::scanText()
{
    const char16_t* firstNonBlank = skipBlanks(cursor_);
    if (*firstNonBlank == u'\0' && isEndOfBuffer(firstNonBlank) && firstNonBlank - cursor_ >= minBlankPieceUnits)
        [[unlikely]]
        return scanBlankPiece();
    textGoesOn_ = false;
    attributes_.clear();
    if (const ParseCode code = scanCharacters(u'<', text_); code != ParseCode::Ok)
        return fail(code);
    blankOnly_ = firstNonBlank == cursor_;
    return TokenCodeText;
}

/// Reads the content of an HTML element that holds no markup, up to its end tag. Only its line breaks are decoded.
TokenCode XMLTokenizer::scanRawText(std::u16string_view endTag)
{
    const char16_t* const start = cursor_;
    const char16_t* const end = findEndTag(start, endTag);
    if (end == start)
        return *start == u'\0' ? TokenCodeEndOfData : scanEndTag();
    cursor_ = end;
    textGoesOn_ = false;
    blankOnly_ = skipBlanks(start) >= end;
    if (findUnitBefore(start, end, u'\r') == end) {
        text_ = {start, end};
        return TokenCodeText;
    }
    char16_t* const decoded = scratchFor(start);
    char16_t* out = decoded;
    for (const char16_t* place = start; place < end;) {
        if (*place == u'\r' || *place == u'\n') {
            *out++ = u'\n';
            place = skipLineBreak(place);
        } else {
            *out++ = *place++;
        }
    }
    text_ = {decoded, out};
    return TokenCodeText;
}

/// Takes as much of a run of blanks as the buffer holds, with line breaks made line feeds, and leaves the rest to the
/// next token, so that the run need not be held whole.
[[gnu::noinline]] TokenCode XMLTokenizer::scanBlankPiece()
{
    // A line break of two characters is not cut, and the cursor stays clear of the end, where a token is scanned again.
    const char16_t* const limit = bufferEnd() - CharBuffer::padding - 1;
    char16_t* const decoded = scratchFor(cursor_);
    char16_t* out = decoded;
    while (cursor_ < limit) {
        if (*cursor_ == u'\r' || *cursor_ == u'\n') {
            *out++ = u'\n';
            cursor_ = skipLineBreak(cursor_);
        } else {
            *out++ = *cursor_++;
        }
    }
    text_ = {decoded, out};
    blankOnly_ = true;
    textGoesOn_ = true;
    return TokenCodeText;
}

TokenCode XMLTokenizer::scanStartTag()
{
    ++cursor_;
    if (const ParseCode code = scanNameAndAttributes(); code != ParseCode::Ok)
        return fail(code);
    if (*cursor_ == u'/') {
        pendingEnd_ = true;
        ++cursor_;
    }
    if (*cursor_ != u'>')
        return fail(ParseCode::InvalidCharAtTagEnd);
    ++cursor_;
    return TokenCodeStart;
}

TokenCode XMLTokenizer::scanEndTag()
{
    cursor_ += std::u16string_view(u"</").size();
    if (const ParseCode code = scanName(text_); code != ParseCode::Ok)
        return fail(code);
    if (*cursor_ != u'>' && *cursor_ != u'\0' && skipsJunkInTags()) {
        junk_ = cursor_;
        junkCode_ = ParseCode::InvalidCharInEndTagName;
        cursor_ = findUnit(cursor_, u'>');
    }
    if (*cursor_ != u'>')
        return fail(ParseCode::InvalidCharInEndTagName);
    ++cursor_;
    return TokenCodeEnd;
}

TokenCode XMLTokenizer::scanProcessingInstruction()
{
    constexpr std::u16string_view opening = u"<?";
    constexpr std::u16string_view closing = u"?>";
    cursor_ += opening.size();
    attributes_.clear();
    if (const ParseCode code = scanName(text_); code != ParseCode::Ok)
        return fail(code);
    const char16_t* const content = cursor_;
    // XML sets the target apart from what follows by a blank.
    if (strict && content == text_.data() + text_.size() && !startsWith(content, closing))
        return fail(ParseCode::InvalidCharInTagName);
    if (!instructionIsText_) {
        const ParseCode code = scanAttributes(false);
        if (code == ParseCode::Ok && startsWith(cursor_, closing)) {
            cursor_ += closing.size();
            return TokenCodeProcessingInstruction;
        }
        // What follows the target may be any text, as in <?php echo 1; ?>: then the instruction has no attributes.
        // Once that is sure, the text need not be kept.
        instructionIsText_ = !isNearEndOfBuffer(cursor_);
        attributes_.clear();
    }
    for (cursor_ = content;; ++cursor_) {
        cursor_ = findUnit(cursor_, closing.front());
        if (startsWith(cursor_, closing))
            break;
        if (*cursor_ == u'\0') {
            // The last character may be the first of the closing.
            if (instructionIsText_ && isEndOfBuffer(cursor_) && cursor_ - 1 > content)
                dropOnRefill(content, cursor_ - 1);
            return fail(ParseCode::InvalidCharAtInstructionEnd);
        }
    }
    cursor_ += closing.size();
    instructionIsText_ = false;
    return TokenCodeProcessingInstruction;
}

const ClearMarkers* XMLTokenizer::findClearMarkers() const
{
    if (cursor_[1] == u'!') {
        const auto* const found =
            std::find_if(std::begin(declarations), std::end(declarations),
                         [this](const ClearMarkers& markers) { return startsWith(cursor_, markers.opening); });
        return found != std::end(declarations) ? found : nullptr;
    }
    if (!isHtmlMode())
        return nullptr;
    // Most tags are ruled out by their first letter.
    const char16_t first = cursor_[1];
    if (first == preformatted.opening[1])
        return startsWith(cursor_, preformatted.opening) ? &preformatted : nullptr;
    if ((first | 0x20) != u's')
        return nullptr;
    const auto* const found = std::find_if(std::begin(scripts), std::end(scripts), [this](const ClearMarkers& script) {
        return startsWith(cursor_, script.opening) && classOf(cursor_[script.opening.size()]) != CharClass::Name;
    });
    return found != std::end(scripts) ? found : nullptr;
}

TokenCode XMLTokenizer::scanClearSection(ClearMarkers markers)
{
    const char16_t* content = cursor_ + markers.opening.size();
    cursor_ = content;
    if (markers.opening == doctypeOpening) {
        cursor_ = findUnit(cursor_, u'[', u'>');
        if (*cursor_ == u'[')
            markers.closing = u"]>";
    }
    const char16_t* const end = findClosing(markers);
    if (end == nullptr)
        return fail(ParseCode::UnmatchedClearTag);
    text_ = {content, end};
    clearMarkers_ = markers;
    return TokenCodeClear;
}

/// Where the content of the clear section at the cursor ends, with the cursor moved past its closing marker; null,
/// with the cursor at the end of the data, where the data ends first.
const char16_t* XMLTokenizer::findClosing(const ClearMarkers& markers)
{
    const char16_t* end = cursor_;
    const char16_t* after = nullptr;
    if (isSameName(markers.opening, scripts[0].opening)) {
        // Its end tag, as any other, may hold blanks before the '>'.
        end = findEndTag(end, markers.closing.substr(0, markers.closing.size() - 1));
        after = findUnit(end, u'>') + 1;
    } else {
        const bool htmlComment = isHtmlMode() && markers.opening == comment.opening;
        for (;; ++end) {
            end = findUnit(end, markers.closing.front());
            if (*end == u'\0')
                break;
            if (startsWith(end, markers.closing)) {
                after = end + markers.closing.size();
                break;
            }
            if (htmlComment && startsWith(end, htmlCommentClosing)) {
                after = end + htmlCommentClosing.size();
                break;
            }
        }
    }
    if (after == nullptr || after[-1] == u'\0') {
        cursor_ = findUnit(end, u'\0');
        return nullptr;
    }
    cursor_ = after;
    return end;
}

/// Reads a name, whose first character may be any, and the blanks after it.
ParseCode XMLTokenizer::scanName(std::u16string_view& name)
{
    const char16_t* end = cursor_;
    do {
        if (*end == u'\0' || (end != cursor_ && !ignoreInvalidCharInTagName)) {
            cursor_ = end;
            return ParseCode::InvalidCharInTagName;
        }
        do
            ++end;
        while (classOf(*end) == CharClass::Name);
    } while (classOf(*end) == CharClass::Other);

    name = {cursor_, end};
    if (discardNameSpaces)
        name.remove_prefix(name.find(u':') + 1);
    cursor_ = skipUnkeptBlanks(end);
    return ParseCode::Ok;
}

ParseCode XMLTokenizer::scanNameAndAttributes()
{
    attributes_.clear();
    const ParseCode code = scanName(text_);
    return code == ParseCode::Ok ? scanAttributes(true) : code;
}

ParseCode XMLTokenizer::scanAttributes(bool inTag)
{
    for (;;) {
        if (classOf(*cursor_) == CharClass::Name) {
            if (const ParseCode code = scanAttribute(attributes_.emplace_back(), inTag); code != ParseCode::Ok)
                return code;
        } else if (!endsTag(cursor_) && inTag && skipsJunkInTags()) {
            skipJunk(ParseCode::InvalidCharAtTagEnd);
        } else {
            return ParseCode::Ok;
        }
    }
}

/// Reads a value of HTML written without quotes, as in <table border=0>: up to a blank, '>' or "/>".
ParseCode XMLTokenizer::scanUnquotedValue(std::u16string_view& value)
{
    const char16_t* const start = cursor_;
    const auto ends = [](const char16_t* place) {
        return isBlank(*place) || *place == u'>' || *place == u'\0' || startsWith(place, u"/>");
    };
    while (!ends(cursor_) && *cursor_ != u'&')
        ++cursor_;
    if (*cursor_ == u'&') {
        char16_t* const decoded = scratchFor(start);
        char16_t* out = std::copy(start, cursor_, decoded);
        while (!ends(cursor_)) {
            if (*cursor_ != u'&')
                *out++ = *cursor_++;
            else if (const ParseCode code = decodeReference(out); code != ParseCode::Ok)
                return code;
        }
        value = {decoded, out};
    } else {
        value = {start, cursor_};
    }
    cursor_ = skipUnkeptBlanks(cursor_);
    return ParseCode::Ok;
}

ParseCode XMLTokenizer::scanAttribute(TokenAttribute& attribute, bool inTag)
{
    if (const ParseCode code = scanName(attribute.name); code != ParseCode::Ok)
        return code;
    if (*cursor_ != u'=')
        return isHtmlMode() ? ParseCode::Ok : ParseCode::EqualSignExpected;

    cursor_ = skipUnkeptBlanks(cursor_ + 1);
    const char16_t quote = *cursor_;
    if (quote != u'"' && quote != u'\'') {
        if (!isHtmlMode() || !inTag)
            return ParseCode::QuoteExpected;
        return scanUnquotedValue(attribute.value);
    }
    const char16_t* const value = ++cursor_;
    const ParseCode code = scanCharacters(quote, attribute.value);
    if (code != ParseCode::Ok || *cursor_ != quote)
        return code;
    if (strict && std::find(value, cursor_, u'<') != cursor_)
        return ParseCode::QuoteExpected;
    const char16_t* const after = cursor_ + 1;
    cursor_ = skipUnkeptBlanks(after);
    if (strict && cursor_ == after && classOf(*cursor_) == CharClass::Name)
        return ParseCode::InvalidCharAtTagEnd;
    return ParseCode::Ok;
}

/// Reads a text or an attribute's value, up to `stop` or the end of the data. Most need no decoding and no copy.
ParseCode XMLTokenizer::scanCharacters(char16_t stop, std::u16string_view& text)
{
    const char16_t* start = cursor_;
    cursor_ = findUnit(start, stop, u'&', u'\r');
    if (!endsCharacters(cursor_, stop))
        return decodeCharacters(start, stop, text);
    text = {start, cursor_};
    return ParseCode::Ok;
}

bool XMLTokenizer::endsCharacters(const char16_t* place, char16_t stop) const
{
    if (*place != stop)
        return *place == u'\0';
    const bool allowsBareLessThan = stop == u'<' && (ignoreEmptyTag || isHtmlMode());
    return !allowsBareLessThan || classOf(place[1]) != CharClass::EndsName || place[1] == u'/';
}

[[gnu::noinline]] ParseCode XMLTokenizer::decodeCharacters(const char16_t* start, char16_t stop,
                                                           std::u16string_view& text)
{
    char16_t* const decoded = scratchFor(start);
    char16_t* out = decoded;
    for (cursor_ = start;;) {
        const char16_t* special = findUnit(cursor_, stop, u'&', u'\r', u'\n');
        out = std::copy(cursor_, special, out);
        cursor_ = special;
        if (endsCharacters(cursor_, stop))
            break;
        if (*cursor_ == stop) {
            *out++ = *cursor_++;
        } else if (*cursor_ != u'&') {
            *out++ = u'\n';
            cursor_ = skipLineBreak(cursor_);
        } else if (const ParseCode code = decodeReference(out); code != ParseCode::Ok) {
            return code;
        }
    }
    text = {decoded, out};
    return ParseCode::Ok;
}

ParseCode XMLTokenizer::decodeReference(char16_t*& out)
{
    if (cursor_[1] == u'#')
        return decodeCharacterReference(out);
    for (const auto& [reference, character] :
         std::span(entities).first(strict ? xmlEntityCount : std::size(entities))) {
        if (strict ? startsWith(cursor_, reference) : startsWithAnyCase(cursor_, reference)) {
            *out++ = character;
            cursor_ += reference.size();
            return ParseCode::Ok;
        }
    }
    if (!ignoreUnknownEntities && !isHtmlMode())
        return ParseCode::UnknownEntity;
    *out++ = *cursor_++;
    return ParseCode::Ok;
}

ParseCode XMLTokenizer::decodeCharacterReference(char16_t*& out)
{
    constexpr std::u16string_view hexOpening = u"&#x";
    constexpr std::u16string_view decimalOpening = u"&#";
    constexpr char32_t tooLarge = QChar::LastValidCodePoint + 1;
    const bool isHex = startsWithAnyCase(cursor_, hexOpening);
    const unsigned base = isHex ? 16 : 10;

    char32_t codePoint = 0;
    cursor_ += (isHex ? hexOpening : decimalOpening).size();
    const char16_t* const digits = cursor_;
    for (; *cursor_ != u';'; ++cursor_) {
        const unsigned digit = digitValue(*cursor_);
        if (digit >= base)
            return ParseCode::UnknownEntity;
        codePoint = std::min<char32_t>(codePoint * base + digit, tooLarge);
    }
    if (strict && (cursor_ == digits || !isXmlCharacter(codePoint)))
        return ParseCode::UnknownEntity;
    ++cursor_;
    out = encodeUtf16(codePoint, out);
    return ParseCode::Ok;
}
