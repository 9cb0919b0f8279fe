#include "common/zip/well_formed_xml.h"

#include "common/markup/name_stack.h"
#include "common/markup/tokenizer_error.h"
#include "common/markup/xml_tokenizer.h"
#include "common/zip/package_xml.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

/// Enough for the parts that are read whole, which are small; a part that is read in blocks brings its own.
constexpr std::size_t bufferBytes = std::size_t{64} << 10;

/// Hands the bytes of an input on, and notes the first one that no XML document in UTF-8 may hold.
class CheckedBytes final : public TokenizerInput {
public:
    explicit CheckedBytes(TokenizerInput& inner) : inner_(inner) {}

    std::int64_t read(void* buffer, std::size_t maxBytes) override
    {
        const std::int64_t count = inner_.read(buffer, maxBytes);
        if (count > 0)
            check(std::string_view(static_cast<const char*>(buffer), static_cast<std::size_t>(count)));
        else if (count == 0 && expected_ != 0 && !badByte_)
            badByte_ = offset_;
        return count;
    }

    /// Of the first bad byte.
    std::optional<std::int64_t> badByte() const { return badByte_; }

private:
    void check(std::string_view bytes)
    {
        for (std::size_t i = 0; i < bytes.size() && !badByte_; ++i) {
            // Printable ASCII, which parts are mostly made of, needs no decoding; the last three bytes matter only
            // in a sequence, which starts with a byte that accept takes.
            if (expected_ == 0)
                i = skipPrintableAscii(bytes, i);
            if (i < bytes.size() && !accept(static_cast<unsigned char>(bytes[i])))
                badByte_ = offset_ + static_cast<std::int64_t>(i);
        }
        offset_ += std::ssize(bytes);
    }

    /// The first byte at or after `from` that is not from 0x20 to 0x7F, looked at eight at a time.
    static std::size_t skipPrintableAscii(std::string_view bytes, std::size_t from)
    {
        constexpr std::uint64_t ones = 0x01010101'01010101;
        constexpr std::uint64_t highBits = 0x80808080'80808080;
        constexpr unsigned char first = 0x20;
        constexpr unsigned char last = 0x7F;
        std::size_t i = from;
        for (std::uint64_t word = 0; i + sizeof word <= bytes.size(); i += sizeof word) {
            std::memcpy(&word, bytes.data() + i, sizeof word);
            // A byte below 0x20 borrows, which sets a high bit; one from 0x80 on has it already.
            if (((word | (word - first * ones)) & highBits) != 0)
                break;
        }
        while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= first &&
               static_cast<unsigned char>(bytes[i]) <= last)
            ++i;
        return i;
    }

    /// U+FFFE and U+FFFF in UTF-8, which differ only in the last bit of their last byte.
    static constexpr std::uint32_t encodedNonCharacters = 0xEF'BF'BE;

    /// One step of UTF-8 decoding that refuses overlong forms, surrogates, code points above U+10FFFF and the two
    /// that are no characters, U+FFFE and U+FFFF.
    bool accept(unsigned char byte)
    {
        recent_ = (recent_ << 8 | byte) & 0xFFFFFF;
        if (expected_ != 0) {
            if (byte < low_ || byte > high_)
                return false;
            --expected_;
            low_ = 0x80;
            high_ = 0xBF;
            return expected_ != 0 || (recent_ & ~std::uint32_t{1}) != encodedNonCharacters;
        }
        if (byte < 0x80)
            return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r';
        if (byte >= 0xC2 && byte <= 0xDF)
            return expect(1, 0x80, 0xBF);
        if (byte >= 0xE0 && byte <= 0xEF)
            return expect(2, byte == 0xE0 ? 0xA0 : 0x80, byte == 0xED ? 0x9F : 0xBF);
        if (byte >= 0xF0 && byte <= 0xF4)
            return expect(3, byte == 0xF0 ? 0x90 : 0x80, byte == 0xF4 ? 0x8F : 0xBF);
        return false;
    }

    bool expect(int count, unsigned char low, unsigned char high)
    {
        expected_ = count;
        low_ = low;
        high_ = high;
        return true;
    }

    TokenizerInput& inner_;
    std::int64_t offset_ = 0;
    std::optional<std::int64_t> badByte_;
    int expected_ = 0;
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
    std::uint32_t recent_ = 0; ///< the last three bytes
};

/// The bytes of an input in UTF-8: those of a UTF-16 document are converted as partTextInUtf8 converts them.
class Utf8Input final : public TokenizerInput {
public:
    explicit Utf8Input(TokenizerInput& inner) : inner_(inner) {}

    std::int64_t read(void* buffer, std::size_t maxBytes) override
    {
        if (!started_ && !start())
            return -1;
        if (!decoder_ && served_ == pending_.size())
            return inner_.read(buffer, maxBytes);
        while (decoder_ && served_ == pending_.size() && !innerEnded_) {
            pending_.clear();
            served_ = 0;
            if (!decodeMore(maxBytes))
                return -1;
        }
        const std::size_t count = pending_.copy(static_cast<char*>(buffer), maxBytes, served_);
        served_ += count;
        return static_cast<std::int64_t>(count);
    }

private:
    /// Reads the first bytes, which tell the encoding.
    bool start()
    {
        started_ = true;
        constexpr std::size_t probeBytes = 4;
        pending_.resize(probeBytes);
        std::size_t length = 0;
        for (std::int64_t count = 1; length < probeBytes && count > 0; length += static_cast<std::size_t>(count)) {
            count = inner_.read(pending_.data() + length, probeBytes - length);
            if (count < 0)
                return false;
            innerEnded_ = count == 0;
        }
        pending_.resize(length);
        if (const PartEncoding encoding = partEncodingOf(pending_); encoding != PartEncoding::Utf8) {
            decoder_.emplace(encoding);
            std::string converted;
            decoder_->decode(pending_, converted);
            if (innerEnded_)
                decoder_->finish(converted);
            pending_ = std::move(converted);
        }
        return true;
    }

    bool decodeMore(std::size_t maxBytes)
    {
        std::string bytes(maxBytes, '\0');
        const std::int64_t count = inner_.read(bytes.data(), bytes.size());
        if (count < 0)
            return false;
        innerEnded_ = count == 0;
        if (innerEnded_)
            decoder_->finish(pending_);
        else
            decoder_->decode(std::string_view(bytes).substr(0, static_cast<std::size_t>(count)), pending_);
        return true;
    }

    TokenizerInput& inner_;
    std::optional<Utf16PartDecoder> decoder_;
    /// Bytes to hand on before any further ones are read.
    std::string pending_;
    std::size_t served_ = 0;
    bool started_ = false;
    bool innerEnded_ = false;
};

class TextInput final : public TokenizerInput {
public:
    explicit TextInput(std::string_view text) : text_(text) {}

    std::int64_t read(void* buffer, std::size_t maxBytes) override
    {
        const std::size_t count = text_.copy(static_cast<char*>(buffer), maxBytes);
        text_.remove_prefix(count);
        return static_cast<std::int64_t>(count);
    }

private:
    std::string_view text_;
};

bool isAsciiLetter(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

bool isDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

/// Of a name without a colon. A surrogate belongs to a character beyond U+FFFF, which names may hold.
bool isNameStart(char16_t unit)
{
    if (unit < 0x80)
        return isAsciiLetter(unit) || unit == u'_';
    return (unit >= 0xC0 && unit <= 0x2FF && unit != 0xD7 && unit != 0xF7) || (unit >= 0x370 && unit <= 0x1FFF) ||
           unit == 0x200C || unit == 0x200D || (unit >= 0x2070 && unit <= 0x218F) ||
           (unit >= 0x2C00 && unit <= 0x2FEF) || (unit >= 0x3001 && unit <= 0xDFFF) ||
           (unit >= 0xF900 && unit <= 0xFDCF) || (unit >= 0xFDF0 && unit <= 0xFFFD);
}

bool isNamePart(char16_t unit)
{
    return isNameStart(unit) || isDigit(unit) || unit == u'-' || unit == u'.' || unit == 0xB7 ||
           (unit >= 0x300 && unit <= 0x36F) || unit == 0x203F || unit == 0x2040;
}

bool isLocalName(std::u16string_view name)
{
    return !name.empty() && isNameStart(name.front()) && std::all_of(name.begin() + 1, name.end(), isNamePart);
}

/// A name with at most one prefix.
bool isQualifiedName(std::u16string_view name)
{
    const std::size_t colon = name.find(u':');
    return colon == name.npos ? isLocalName(name)
                              : isLocalName(name.substr(0, colon)) && isLocalName(name.substr(colon + 1));
}

/// What follows "//" up to the path: perhaps a user and "@", a host, in brackets when it is an IP literal, and
/// perhaps ":" and a port.
bool isAuthority(std::u16string_view authority)
{
    if (const std::size_t at = authority.find(u'@'); at != authority.npos) {
        if (authority.substr(0, at).find_first_of(u"[]") != authority.npos)
            return false;
        authority.remove_prefix(at + 1);
    }
    std::size_t hostEnd = std::min(authority.find_first_of(u":[]@"), authority.size());
    if (authority.starts_with(u'[')) {
        hostEnd = authority.find(u']');
        if (hostEnd == authority.npos)
            return false;
        ++hostEnd;
    }
    const std::u16string_view port = authority.substr(hostEnd);
    return port.empty() || (port.front() == u':' && std::all_of(port.begin() + 1, port.end(), isDigit));
}

/// A namespace is named by a URI reference: no blanks, quotes or angle brackets, escapes of two hexadecimal digits,
/// one fragment at most, a scheme that is a name, a sound authority, and brackets only around an IP literal.
bool isUriReference(std::u16string_view uri)
{
    constexpr std::u16string_view allowed = u"-._~:/?#[]@!$&'()*+,;=";
    const auto isHex = [](char16_t unit) {
        return isDigit(unit) || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
    };
    for (std::size_t i = 0; i < uri.size(); ++i) {
        const char16_t unit = uri[i];
        if (unit == u'%') {
            if (i + 2 >= uri.size() || !isHex(uri[i + 1]) || !isHex(uri[i + 2]))
                return false;
        } else if (!isAsciiLetter(unit) && !isDigit(unit) && allowed.find(unit) == allowed.npos) {
            return false;
        }
    }
    if (std::count(uri.begin(), uri.end(), u'#') > 1)
        return false;
    const std::size_t colon = uri.find(u':');
    std::u16string_view rest = uri;
    if (colon != uri.npos && colon < uri.find_first_of(u"/?#")) {
        const std::u16string_view scheme = uri.substr(0, colon);
        if (scheme.empty() || !isAsciiLetter(scheme.front()) ||
            !std::all_of(scheme.begin(), scheme.end(), [](char16_t c) {
                return isAsciiLetter(c) || isDigit(c) || c == u'+' || c == u'-' || c == u'.';
            }))
            return false;
        rest.remove_prefix(colon + 1);
    }
    if (rest.starts_with(u"//")) {
        const std::size_t end = std::min(rest.find_first_of(u"/?#", 2), rest.size());
        if (!isAuthority(rest.substr(2, end - 2)))
            return false;
        rest.remove_prefix(end);
    }
    return rest.find_first_of(u"[]") == rest.npos;
}

/// The prefixes that the open elements declare.
class NamespaceScope {
public:
    void open() { marks_.push_back(bindings_.size()); }

    void close()
    {
        bindings_.resize(marks_.back());
        marks_.pop_back();
    }

    void declare(std::u16string_view prefix, std::u16string_view uri)
    {
        bindings_.push_back({std::u16string(prefix), std::u16string(uri)});
    }

    /// Nothing for an undeclared prefix.
    std::optional<std::u16string_view> uriOf(std::u16string_view prefix) const
    {
        if (prefix == u"xml")
            return u"http://www.w3.org/XML/1998/namespace";
        const auto found = std::find_if(bindings_.rbegin(), bindings_.rend(),
                                        [prefix](const Binding& binding) { return binding.prefix == prefix; });
        return found == bindings_.rend() ? std::nullopt : std::optional<std::u16string_view>(found->uri);
    }

private:
    struct Binding {
        std::u16string prefix;
        std::u16string uri;
    };

    std::vector<Binding> bindings_;
    std::vector<std::size_t> marks_;
};

std::u16string_view prefixOf(std::u16string_view name)
{
    const std::size_t colon = name.find(u':');
    return colon == name.npos ? std::u16string_view() : name.substr(0, colon);
}

std::u16string_view localPartOf(std::u16string_view name)
{
    return name.substr(name.find(u':') + 1);
}

/// Follows the structure of the document token by token.
class StructureCheck {
public:
    explicit StructureCheck(XMLTokenizer& tokenizer) : tokenizer_(tokenizer) {}

    /// The reason why the document is not well-formed, or nothing.
    std::optional<QString> run()
    {
        for (bool first = true;; first = false) {
            const TokenCode token = tokenizer_.nextToken();
            if (token == TokenCodeEndOfData)
                return atEnd();
            if (std::optional<QString> problem = take(token, first))
                return problem;
        }
    }

private:
    std::optional<QString> take(TokenCode token, bool first)
    {
        switch (token) {
        case TokenCodeError:
            return tokenizerErrorText(tokenizer_.errorCode());
        case TokenCodeStart:
            if (open_ == 0 && rootSeen_)
                return QString("a second root element");
            names_.push(tokenizer_.tokenText());
            scope_.open();
            ++open_;
            rootSeen_ = true;
            return checkStartTag();
        case TokenCodeEnd:
            if (open_ == 0 || names_.pop() != tokenizer_.tokenText())
                return QString("an end tag that matches no start tag");
            scope_.close();
            --open_;
            return std::nullopt;
        case TokenCodeText:
            return open_ == 0 && !isBlankOutside(first) ? std::optional<QString>("text outside the root element")
                                                        : std::nullopt;
        case TokenCodeClear:
            return checkClear();
        case TokenCodeProcessingInstruction:
            return checkInstruction(first);
        default:
            return std::nullopt;
        }
    }

    std::optional<QString> checkStartTag()
    {
        const std::u16string_view name = tokenizer_.tokenText();
        const std::span<const TokenAttribute> attributes = tokenizer_.attributes();
        if (!isQualifiedName(name))
            return QString("an element name that is no name");
        for (const TokenAttribute& attribute : attributes) {
            if (!isQualifiedName(attribute.name))
                return QString("an attribute name that is no name");
            if (std::optional<QString> problem = declare(attribute))
                return problem;
        }
        if (!prefixOf(name).empty() && !scope_.uriOf(prefixOf(name)))
            return QString("an element prefix that is not declared");
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            if (std::optional<QString> problem = checkAttribute(attributes, i))
                return problem;
        }
        return std::nullopt;
    }

    std::optional<QString> declare(const TokenAttribute& attribute)
    {
        const bool isDefault = attribute.name == u"xmlns";
        if (!isDefault && prefixOf(attribute.name) != u"xmlns")
            return std::nullopt;
        if (!isDefault && attribute.value.empty())
            return QString("a prefix declared for no namespace");
        if (!isUriReference(attribute.value))
            return QString("a namespace name that is no URI");
        if (!isDefault)
            scope_.declare(localPartOf(attribute.name), attribute.value);
        return std::nullopt;
    }

    /// The namespace of an attribute with a prefix other than xmlns; nothing for others and undeclared prefixes.
    std::optional<std::u16string_view> namespaceOf(std::u16string_view attribute) const
    {
        const std::u16string_view prefix = prefixOf(attribute);
        return prefix.empty() || prefix == u"xmlns" ? std::nullopt : scope_.uriOf(prefix);
    }

    /// An attribute may appear once, under any prefix of its namespace.
    std::optional<QString> checkAttribute(std::span<const TokenAttribute> attributes, std::size_t index) const
    {
        const std::u16string_view name = attributes[index].name;
        const std::optional<std::u16string_view> uri = namespaceOf(name);
        if (!uri && !prefixOf(name).empty() && prefixOf(name) != u"xmlns")
            return QString("an attribute prefix that is not declared");
        const auto same = [&](const TokenAttribute& other) {
            return other.name == name ||
                   (uri && localPartOf(other.name) == localPartOf(name) && namespaceOf(other.name) == uri);
        };
        if (std::any_of(attributes.begin(), attributes.begin() + static_cast<std::ptrdiff_t>(index), same))
            return QString("an attribute given twice");
        return std::nullopt;
    }

    bool isBlankOutside(bool first) const
    {
        std::u16string_view text = tokenizer_.tokenText();
        // A byte-order mark is no text.
        if (first && text.starts_with(u'\uFEFF'))
            text.remove_prefix(1);
        return tokenizer_.isBlankOnly() || std::all_of(text.begin(), text.end(), markup::isBlank);
    }

    std::optional<QString> checkClear() const
    {
        const std::u16string_view opening = tokenizer_.clearMarkers().opening;
        if (opening == u"<!--")
            return std::nullopt;
        if (opening == u"<![CDATA[")
            return open_ == 0 ? std::optional<QString>("a CDATA section outside the root element") : std::nullopt;
        // Office programs refuse documents that declare a type, and XML has no other "<!".
        if (opening.starts_with(u"<!"))
            return QString("a document type declaration or unknown markup");
        return std::nullopt;
    }

    std::optional<QString> checkInstruction(bool first) const
    {
        const std::u16string_view target = tokenizer_.tokenText();
        if (!isLocalName(target))
            return QString("a processing instruction whose target is no name");
        if (!markup::isSameName(target, u"xml"))
            return std::nullopt;
        if (!first || target != u"xml")
            return QString("an XML declaration that is not at the start");
        return isSoundDeclaration(tokenizer_.attributes()) ? std::nullopt
                                                           : std::optional<QString>("a damaged XML declaration");
    }

    /// A version 1.x, then perhaps UTF-8 as the encoding, which the parts are read in, then perhaps standalone.
    static bool isSoundDeclaration(std::span<const TokenAttribute> attributes)
    {
        const auto isVersion = [](std::u16string_view value) {
            return value.size() > 2 && value.starts_with(u"1.") && std::all_of(value.begin() + 2, value.end(), isDigit);
        };
        auto next = attributes.begin();
        const auto take = [&](std::u16string_view name, const auto& sound) {
            if (next == attributes.end() || next->name != name)
                return true;
            return sound((next++)->value);
        };
        if (attributes.empty() || attributes.front().name != u"version")
            return false;
        const bool sound =
            take(u"version", isVersion) &&
            take(u"encoding", [](std::u16string_view value) { return markup::isSameName(value, u"UTF-8"); }) &&
            take(u"standalone", [](std::u16string_view value) { return value == u"yes" || value == u"no"; });
        return sound && next == attributes.end();
    }

    std::optional<QString> atEnd() const
    {
        if (open_ > 0)
            return QString("the document ends inside an element");
        if (!rootSeen_)
            return QString("no root element");
        return std::nullopt;
    }

    XMLTokenizer& tokenizer_;
    NameStack names_;
    NamespaceScope scope_;
    std::int64_t open_ = 0;
    bool rootSeen_ = false;
};

} // namespace

QString MalformedXml::describe() const
{
    return line > 0 ? QString("%1, line %2, column %3").arg(reason).arg(line).arg(column) : reason;
}

std::optional<MalformedXml> findMalformedXml(TokenizerInput& input)
{
    Utf8Input utf8(input);
    CheckedBytes bytes(utf8);
    XMLTokenizer tokenizer(&bytes, bufferBytes);
    tokenizer.setOptionFlag(false);
    tokenizer.setInputEncoding(InputEncoding::Utf8);
    tokenizer.strict = true;
    const std::optional<QString> problem = StructureCheck(tokenizer).run();
    if (const std::optional<std::int64_t> offset = bytes.badByte())
        return MalformedXml{.reason = QString("a byte that is no UTF-8 text of XML at offset %1").arg(*offset)};
    if (problem)
        return MalformedXml{.reason = *problem, .line = tokenizer.line(), .column = tokenizer.column()};
    return std::nullopt;
}

std::optional<MalformedXml> findMalformedXml(std::string_view utf8)
{
    TextInput input(utf8);
    return findMalformedXml(input);
}
