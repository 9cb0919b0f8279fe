#include "common/markup/xml_tokenizer.h"

#include "common/markup/characters.h"
#include "common/markup/scan.h"

#include <algorithm>
#include <array>

using namespace markup;

namespace {

constexpr std::u16string_view doctypeOpening = u"<!DOCTYPE";
constexpr std::u16string_view scriptName = u"script";

constexpr ClearMarkers clearSections[] = {
    {u"<![CDATA[", u"]]>"},     {doctypeOpening, u">"},     {u"<!--", u"-->"}, {u"<PRE>", u"</PRE>"},
    {u"<script", u"</script>"}, {u"<Script", u"</Script>"}, {u"<!", u">"},
};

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

/// Whether the "<script" that ends at `rest` opens a script, and not <scripture> or, in XML, an empty <script/>.
bool opensScript(const char16_t* rest, bool htmlMode)
{
    return classOf(*rest) != CharClass::Name && (htmlMode || !startsWith(findUnit(rest, u'>') - 1, u"/>"));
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
}

[[gnu::flatten]] TokenCode XMLTokenizer::readToken()
{
    for (;;) {
        const TokenCode token = scanWholeToken([this] { return scanToken(); });
        if (!isHtmlMode())
            return token;
        if (!isDroppedInHtml(token)) {
            pendingEnd_ = token == TokenCodeStart && (pendingEnd_ || isAnyOf(text_, htmlVoidElements));
            return token;
        }
        pendingEnd_ = false;
    }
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
    const char16_t first = cursor_[1];
    if (first != u'!' && first != u'P' && first != u's' && first != u'S')
        return nullptr;
    for (const ClearMarkers& markers : clearSections) {
        if (!startsWith(cursor_, markers.opening))
            continue;
        const bool isScript = isSameName(markers.opening.substr(1), scriptName);
        return !isScript || opensScript(cursor_ + markers.opening.size(), isHtmlMode()) ? &markers : nullptr;
    }
    return nullptr;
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
    for (;; ++cursor_) {
        cursor_ = findUnit(cursor_, markers.closing.front());
        if (*cursor_ == u'\0')
            return fail(ParseCode::UnmatchedClearTag);
        if (startsWith(cursor_, markers.closing))
            break;
    }
    text_ = {content, cursor_};
    clearMarkers_ = markers;
    cursor_ += markers.closing.size();
    return TokenCodeClear;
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
    ParseCode code = ParseCode::Ok;
    while (code == ParseCode::Ok && classOf(*cursor_) == CharClass::Name)
        code = scanAttribute(attributes_.emplace_back(), inTag);
    return code;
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
