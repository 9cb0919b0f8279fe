#include "common/markup/json_tokenizer.h"

#include "common/markup/characters.h"
#include "common/markup/scan.h"

#include <array>

using namespace markup;

namespace {

constexpr std::u16string_view nameOfEmptyKey = u"_";

using AsciiSet = std::array<bool, 0x80>;

constexpr AsciiSet asciiSet(std::string_view members)
{
    AsciiSet set{};
    for (const char member : members)
        set[member] = true;
    return set;
}

constexpr AsciiSet strictNumberChars = asciiSet("0123456789.Ee+-");
constexpr AsciiSet permissiveNumberChars =
    asciiSet("0123456789!#%*+-./?_~ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

bool isQuote(char16_t unit)
{
    return unit == u'"' || unit == u'\'';
}

bool endsValue(char16_t unit)
{
    return unit == u',' || unit == u'}' || unit == u']' || unit == u'\0' || isBlank(unit);
}

/// What a backslash followed by `letter` stands for.
std::optional<char16_t> simpleEscape(char16_t letter)
{
    constexpr std::u16string_view letters = u"\"'/\\bfnrt";
    constexpr std::u16string_view meanings = u"\"'/\\\b\f\n\r\t";
    const std::size_t index = letters.find(letter);
    return index == letters.npos ? std::nullopt : std::optional(meanings[index]);
}

constexpr int unicodeEscapeDigits = 4;

std::optional<char16_t> unicodeEscape(const char16_t* digits)
{
    unsigned value = 0;
    for (int i = 0; i < unicodeEscapeDigits; ++i) {
        const unsigned digit = digitValue(digits[i]);
        if (digit == notADigit)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value == 0 ? u' ' : static_cast<char16_t>(value);
}

} // namespace

JSONTokenizer::JSONTokenizer(TokenizerInput* input, std::size_t capacity)
    : XMLJSONTokenizer(input, capacity, jsonEncodingCode)
{
}

void JSONTokenizer::reset()
{
    XMLJSONTokenizer::reset();
    openNames_.clear();
    reopens_ = 0;
    valueEnded_ = false;
}

[[gnu::flatten]] TokenCode JSONTokenizer::readToken()
{
    const TokenCode token = scanWholeToken([this] { return scanToken(); });
    if (token == TokenCodeStart) {
        openElement();
        valueEnded_ = pendingEnd_; // an empty object
        return token;
    }
    if (token == TokenCodeEnd) {
        const TokenCode closed = closeElement();
        valueEnded_ = closed == TokenCodeEnd && leader_ != u',';
        return closed;
    }
    // After the end of the data or an error, what follows is read as a document of its own, if at all.
    valueEnded_ = token == TokenCodeText;
    if (token == TokenCodeEndOfData)
        openNames_.clear();
    return token;
}

void JSONTokenizer::openElement()
{
    reopens_ = 0;
    if (leader_ == u'[') {
        openNames_.push({});
        text_ = itemName_;
    } else if (!pendingEnd_) {
        openNames_.push(text_);
    }
}

TokenCode JSONTokenizer::closeElement()
{
    if (openNames_.empty())
        return fail(ParseCode::UnexpectedEndTag);
    const std::u16string_view key = openNames_.pop();
    // A comma closes the member or item whatever holds it; a bracket must be the one that the array or object needs.
    if (leader_ == u'}' && key.empty())
        return fail(ParseCode::BracketExpected);
    if (leader_ == u']' && !key.empty())
        return fail(ParseCode::BraceExpected);
    text_ = key.empty() ? itemName_ : key;
    if (leader_ == u',')
        reopens_ = key.empty() ? u'[' : u'{';
    return TokenCodeEnd;
}

TokenCode JSONTokenizer::scanToken()
{
    if (reopens_) {
        leader_ = reopens_;
        return leader_ == u'{' ? scanMember() : TokenCodeStart;
    }
    skipBlanksInDocument();
    switch (leader_ = *cursor_) {
    case u',':
    case u'}':
    case u']':
        ++cursor_;
        return TokenCodeEnd;
    default:
        if (endsDocument(leader_))
            return TokenCodeEndOfData;
        break;
    }
    // Documents may follow each other without a comma, as in a file of JSON lines read as one stream; where each line
    // is a document of its own, a second one on the line would be lost.
    if (valueEnded_ && needsComma())
        return fail(ParseCode::CommaExpected);
    switch (leader_) {
    case u'{':
        ++cursor_;
        return scanMember();
    case u'[':
        ++cursor_;
        return TokenCodeStart;
    default:
        return scanScalar();
    }
}

TokenCode JSONTokenizer::scanMember()
{
    skipBlanksInDocument();
    if (*cursor_ == u'}') {
        ++cursor_;
        text_ = {};
        pendingEnd_ = true;
        return TokenCodeStart;
    }
    if (!isQuote(*cursor_))
        return fail(ParseCode::QuoteExpected);
    scanString();
    if (text_.empty())
        text_ = nameOfEmptyKey;
    skipBlanksInDocument();
    if (*cursor_ != u':')
        return fail(ParseCode::ColonExpected);
    ++cursor_;
    return TokenCodeStart;
}

TokenCode JSONTokenizer::scanScalar()
{
    switch (*cursor_) {
    case u'"':
    case u'\'':
        scanString();
        return TokenCodeText;
    case u't':
        return scanWord(u"true", ParseCode::TrueExpected);
    case u'f':
        return scanWord(u"false", ParseCode::FalseExpected);
    case u'n':
        return scanWord(u"null", ParseCode::NullExpected);
    default:
        return scanNumber();
    }
}

[[gnu::flatten]] std::optional<JSONTokenizer::ScalarMember> JSONTokenizer::readScalarMember()
{
    if (pendingEnd_ || lastToken() >= TokenCodeEndOfData || (reopens_ != 0 && reopens_ != u'{'))
        return std::nullopt;
    const char16_t* const start = cursor_;
    const std::u16string_view text = text_;
    const auto giveUp = [this, start, text] {
        cursor_ = start;
        text_ = text;
        dropOnRefill(nullptr, nullptr);
        return std::nullopt;
    };
    startToken();
    // The steps of scanToken and scanMember, without their errors. After a comma no value has ended; an object that
    // follows a value lacks its comma, which nextToken reports.
    if (reopens_ == 0) {
        skipBlanksInDocument();
        if (*cursor_ != u'{' || valueEnded_)
            return giveUp();
        ++cursor_;
    }
    skipBlanksInDocument();
    if (!isQuote(*cursor_))
        return giveUp();
    scanString();
    const std::u16string_view name = text_.empty() ? nameOfEmptyKey : text_;
    skipBlanksInDocument();
    if (*cursor_ != u':')
        return giveUp();
    ++cursor_;
    skipBlanksInDocument();
    if (!scanPlainScalar())
        return giveUp();
    const std::u16string_view value = text_;
    skipBlanksInDocument();
    // Every step stops at the zeros after the end of the buffer, so a member that runs into them is read token by
    // token, which refills the buffer.
    if (*cursor_ != u',' && *cursor_ != u'}')
        return giveUp();
    leader_ = *cursor_++;
    if (leader_ == u',') {
        reopens_ = u'{';
    } else {
        reopens_ = 0;
        valueEnded_ = true;
    }
    text_ = name;
    endWholeElement();
    return ScalarMember{name, value};
}

/// scanScalar without errors: false, with the cursor anywhere, where scanScalar would fail or may.
bool JSONTokenizer::scanPlainScalar()
{
    switch (*cursor_) {
    case u'"':
    case u'\'':
        scanString();
        return true;
    case u't':
    case u'f':
    case u'n': {
        const std::u16string_view word = *cursor_ == u't' ? u"true" : *cursor_ == u'f' ? u"false" : u"null";
        if (!startsWith(cursor_, word) || !endsValue(cursor_[word.size()]))
            return false;
        text_ = word;
        cursor_ += word.size();
        return true;
    }
    default: {
        const AsciiSet& allowed = permissiveNumbers ? permissiveNumberChars : strictNumberChars;
        const char16_t* end = cursor_;
        while (*end < allowed.size() && allowed[*end])
            ++end;
        if (end == cursor_ || !endsValue(*end))
            return false;
        text_ = {cursor_, end};
        cursor_ = end;
        return true;
    }
    }
}

/// Reads from the opening quote to the closing one, or to the end of the data. Most strings need no copy.
void JSONTokenizer::scanString()
{
    const char16_t quote = *cursor_;
    const char16_t* start = cursor_ + 1;
    cursor_ = findUnit(start, quote, u'\\', u'\r', u'\n');
    if (*cursor_ == quote)
        text_ = {start, cursor_};
    else
        decodeString(start, quote);
    if (*cursor_ == quote)
        ++cursor_;
}

[[gnu::noinline]] void JSONTokenizer::decodeString(const char16_t* start, char16_t quote)
{
    char16_t* const decoded = scratchFor(start);
    char16_t* out = std::copy(start, cursor_, decoded);
    while (*cursor_ != quote && !endsDocument(*cursor_)) {
        if (*cursor_ == u'\\') {
            decodeEscape(out);
        } else {
            *out++ = u'\n';
            cursor_ = endsDocument(cursor_[1]) ? cursor_ + 1 : skipLineBreak(cursor_);
        }
        const char16_t* special = findUnit(cursor_, quote, u'\\', u'\r', u'\n');
        out = std::copy(cursor_, special, out);
        cursor_ = special;
    }
    text_ = {decoded, out};
}

/// A backslash before a character that makes no escape stands for that character, as in "a\qb" for "aqb". Before a
/// line break it is dropped, so that the break is read as any other.
void JSONTokenizer::decodeEscape(char16_t*& out)
{
    if (endsDocument(*++cursor_))
        return;
    const char16_t letter = *cursor_++;
    const std::optional<char16_t> unit = letter == u'u' ? unicodeEscape(cursor_) : simpleEscape(letter);
    if (unit) [[likely]] {
        *out++ = *unit;
        if (letter == u'u')
            cursor_ += unicodeEscapeDigits;
    } else if (letter == u'\r' || letter == u'\n') {
        --cursor_;
    } else {
        *out++ = letter;
    }
}

TokenCode JSONTokenizer::scanWord(std::u16string_view word, ParseCode misspelt)
{
    if (!startsWith(cursor_, word))
        return fail(misspelt);
    if (!endsValue(cursor_[word.size()]))
        return failAfterScalar(cursor_[word.size()], misspelt);
    text_ = word;
    cursor_ += word.size();
    return TokenCodeText;
}

TokenCode JSONTokenizer::scanNumber()
{
    const AsciiSet& allowed = permissiveNumbers ? permissiveNumberChars : strictNumberChars;
    const char16_t* end = cursor_;
    while (*end < allowed.size() && allowed[*end])
        ++end;
    text_ = {cursor_, end};
    cursor_ = end;
    if (!endsValue(*cursor_) && !permissiveNumbers)
        scanNonFiniteNumber();
    if (endsValue(*cursor_))
        return TokenCodeText;
    return text_.empty() ? fail(ParseCode::InvalidNumber) : failAfterScalar(*cursor_, ParseCode::InvalidNumber);
}

/// A number or word that another value follows at once, as in [1"x"] or [true{}], lacks its comma; anything else after
/// it spoils the number or word itself.
TokenCode JSONTokenizer::failAfterScalar(char16_t next, ParseCode code)
{
    const bool startsValue = isQuote(next) || next == u'{' || next == u'[';
    return fail(startsValue && needsComma() ? ParseCode::CommaExpected : code);
}

/// Takes NaN, Inf or Infinity at the cursor; the token's text holds the sign that came before.
void JSONTokenizer::scanNonFiniteNumber()
{
    const auto take = [this](std::u16string_view word) {
        const bool found = startsWithAnyCase(cursor_, word);
        cursor_ += found ? word.size() : 0;
        return found;
    };
    if (take(u"nan"))
        text_ = u"nan";
    else if (take(u"infinity") || take(u"inf"))
        text_ = text_.starts_with(u'-') ? u"-inf" : u"inf";
}

void JSONTokenizer::skipBlanksInDocument()
{
    const char16_t* const start = cursor_;
    while (isBlank(*cursor_) && *cursor_ != documentEnd_)
        ++cursor_;
    // No token keeps them: where they run on beyond the buffer, one is enough to be scanned again.
    if (*cursor_ == u'\0' && cursor_ == bufferEnd() && cursor_ != start) [[unlikely]]
        dropOnRefill(start + 1, cursor_);
}
