/*
 * Searches the first bytes of a page for a charset declaration and maps its label to an encoding
 * name. declaredHtmlCharset walks the bytes from one construct to the next, passing over comments,
 * other tags and declarations, so that a "<meta" inside them is not mistaken for a real one.
 * TagScanner splits a tag into attributes, charsetOfMeta picks the label from them, and
 * htmlEncodingForLabel looks it up in the table. The walk ends at the first label that the table
 * knows; an unknown one is noted and the search goes on.
 */
#include "common/markup/html_charset.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Encoding {
    const char* name;
    // Must be written in lower case: htmlEncodingForLabel lowers the label it is given and then
    // compares exactly, so a capital here would make the entry unreachable.
    std::initializer_list<std::string_view> labels;
};

// The labels that browsers accept, and the names of the encodings that they read for them, which
// TextDecoder::openAsBrowsers takes. Where a browser reads a label as a superset of the encoding it names
// (windows-1252 for latin1, gb18030 for gbk), so does this.
const Encoding encodings[] = {
    {"UTF-8", {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"}},
    {"IBM866", {"866", "cp866", "csibm866", "ibm866"}},
    {"ISO-8859-2",
     {"csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2", "iso_8859-2:1987", "l2",
      "latin2"}},
    {"ISO-8859-3",
     {"csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3", "iso_8859-3:1988", "l3",
      "latin3"}},
    {"ISO-8859-4",
     {"csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4", "iso_8859-4:1988", "l4",
      "latin4"}},
    {"ISO-8859-5",
     {"csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595", "iso_8859-5",
      "iso_8859-5:1988"}},
    {"ISO-8859-6",
     {"arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114", "iso-8859-6", "iso-8859-6-e",
      "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596", "iso_8859-6", "iso_8859-6:1987"}},
    {"ISO-8859-7",
     {"csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126", "iso8859-7", "iso88597",
      "iso_8859-7", "iso_8859-7:1987", "sun_eu_greek"}},
    {"ISO-8859-8",
     {"csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e", "iso-ir-138", "iso8859-8", "iso88598",
      "iso_8859-8", "iso_8859-8:1988", "visual", "csiso88598i", "iso-8859-8-i", "logical"}},
    {"ISO-8859-10", {"csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6", "latin6"}},
    {"ISO-8859-13", {"iso-8859-13", "iso8859-13", "iso885913"}},
    {"ISO-8859-14", {"iso-8859-14", "iso8859-14", "iso885914"}},
    {"ISO-8859-15", {"csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9"}},
    {"ISO-8859-16", {"iso-8859-16"}},
    {"KOI8-R", {"cskoi8r", "koi", "koi8", "koi8-r", "koi8_r"}},
    {"KOI8-U", {"koi8-ru", "koi8-u"}},
    {"macintosh", {"csmacintosh", "mac", "macintosh", "x-mac-roman"}},
    {"windows-874", {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"}},
    {"windows-1250", {"cp1250", "windows-1250", "x-cp1250"}},
    {"windows-1251", {"cp1251", "windows-1251", "x-cp1251"}},
    {"windows-1252",
     {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1", "iso-ir-100", "iso8859-1",
      "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252", "x-cp1252",
      // A page that names itself x-user-defined is read as windows-1252.
      "x-user-defined"}},
    {"windows-1253", {"cp1253", "windows-1253", "x-cp1253"}},
    {"windows-1254",
     {"cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599", "iso_8859-9", "iso_8859-9:1989",
      "l5", "latin5", "windows-1254", "x-cp1254"}},
    {"windows-1255", {"cp1255", "windows-1255", "x-cp1255"}},
    {"windows-1256", {"cp1256", "windows-1256", "x-cp1256"}},
    {"windows-1257", {"cp1257", "windows-1257", "x-cp1257"}},
    {"windows-1258", {"cp1258", "windows-1258", "x-cp1258"}},
    {"x-mac-cyrillic", {"x-mac-cyrillic", "x-mac-ukrainian"}},
    {"GBK", {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk", "iso-ir-58", "x-gbk"}},
    {"gb18030", {"gb18030"}},
    {"Big5", {"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"}},
    {"EUC-JP", {"cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"}},
    {"ISO-2022-JP", {"csiso2022jp", "iso-2022-jp"}},
    {"Shift_JIS", {"csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j", "x-sjis"}},
    {"EUC-KR",
     {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987", "ks_c_5601-1989", "ksc5601",
      "ksc_5601", "windows-949"}},
    {"ISO-2022-KR", {"csiso2022kr", "iso-2022-kr"}},
    {"ISO-2022-CN", {"iso-2022-cn"}},
    {"ISO-2022-CN-EXT", {"iso-2022-cn-ext"}},
    // A charset found in the bytes of the page cannot be UTF-16: browsers take these for UTF-8 there.
    {"UTF-8",
     {"unicodefffe", "utf-16be", "csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16",
      "utf-16le"}},
};

bool isHtmlSpace(char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == ' ';
}

// Changes ASCII letters only, whatever the locale; bytes from 0x80 up pass through as they are.
char lowered(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool isLetter(char byte)
{
    return lowered(byte) >= 'a' && lowered(byte) <= 'z';
}

// Only `text` is lowered, so `prefix` has to be in lower case already.
bool startsWithAnyCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return a == lowered(b); });
}

// A name without "=" has an empty value.
struct Attribute {
    std::string name;
    std::string value;
};

/// Reads the attributes of a tag as browsers do while they look for a charset: names and values in lower case,
/// values quoted or not.
class TagScanner {
public:
    TagScanner(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {}

    // After next() has answered nothing, this is the index of the closing ">" or the number of
    // bytes. Callers add 1 to get past the ">", which may put them one beyond the end.
    std::size_t position() const { return at_; }
    /// Nothing at the end of the tag or of the bytes.
    std::optional<Attribute> next();

private:
    bool atEnd() const { return at_ >= bytes_.size(); }
    char current() const { return bytes_[at_]; }
    void skipSpaces()
    {
        while (!atEnd() && isHtmlSpace(current()))
            ++at_;
    }
    std::optional<Attribute> readValue(Attribute attribute);

    std::string_view bytes_;
    std::size_t at_;
};

// Leaves the position just behind the attribute, so that calls in a row go through the tag. A name
// or value that the end of the bytes cuts off is dropped, so half a label at the search limit is
// not taken for a whole one.
std::optional<Attribute> TagScanner::next()
{
    while (!atEnd() && (isHtmlSpace(current()) || current() == '/'))
        ++at_;
    if (atEnd() || current() == '>')
        return std::nullopt;
    Attribute attribute;
    for (;; ++at_) {
        if (atEnd())
            return std::nullopt;
        const char byte = current();
        // An "=" at the very start belongs to the name: "=a=b" gives the name "=a" and the value
        // "b".
        if (byte == '=' && !attribute.name.empty()) {
            ++at_;
            return readValue(std::move(attribute));
        }
        if (isHtmlSpace(byte)) {
            // Spaces may stand before the "=", as in "charset = utf-8". If something else follows
            // them, the name had no value, and the position is already at the next attribute.
            skipSpaces();
            if (atEnd() || current() != '=')
                return attribute;
            ++at_;
            return readValue(std::move(attribute));
        }
        if (byte == '/' || byte == '>')
            return attribute;
        attribute.name += lowered(byte);
    }
}

std::optional<Attribute> TagScanner::readValue(Attribute attribute)
{
    skipSpaces();
    if (atEnd())
        return std::nullopt;
    // Inside quotes a ">", a space or the other kind of quote is part of the value; only the same
    // quote ends it.
    if (const char quote = current(); quote == '"' || quote == '\'') {
        for (++at_; !atEnd(); ++at_) {
            if (current() == quote) {
                ++at_;
                return attribute;
            }
            attribute.value += lowered(current());
        }
        return std::nullopt;
    }
    // A slash does not end an unquoted value, so "charset=utf-8/>" gives "utf-8/". An immediate
    // ">" gives an empty value.
    for (; !atEnd() && !isHtmlSpace(current()) && current() != '>'; ++at_)
        attribute.value += lowered(current());
    return atEnd() ? std::nullopt : std::optional(std::move(attribute));
}

/// The charset that the content of a <meta http-equiv="Content-Type"> names, as in "text/html; charset=utf-8".
std::optional<std::string> charsetOfContent(std::string_view content)
{
    constexpr std::string_view word = "charset";
    // The search is for lower case only, which suffices because TagScanner has lowered the value.
    // In "text/html; charset=utf-8" the word is found at 11, the "=" is at 18, and the label runs
    // from 19 to the end at 24.
    for (std::size_t at = content.find(word); at != content.npos; at = content.find(word, at)) {
        at += word.size();
        while (at < content.size() && isHtmlSpace(content[at]))
            ++at;
        // The word alone declares nothing, so the search resumes behind it and may find a later
        // "charset" that has its "=".
        if (at >= content.size() || content[at] != '=')
            continue;
        ++at;
        while (at < content.size() && isHtmlSpace(content[at]))
            ++at;
        if (at >= content.size())
            return std::nullopt;
        if (const char quote = content[at]; quote == '"' || quote == '\'') {
            // A quote that is not closed voids the declaration instead of taking the rest as the
            // label.
            const std::size_t end = content.find(quote, at + 1);
            return end == content.npos ? std::nullopt
                                       : std::optional(std::string(content.substr(at + 1, end - at - 1)));
        }
        std::size_t end = at;
        while (end < content.size() && !isHtmlSpace(content[end]) && content[end] != ';')
            ++end;
        return std::string(content.substr(at, end - at));
    }
    return std::nullopt;
}

/// The charset label that a <meta> declares, read from its attributes.
std::optional<std::string> charsetOfMeta(TagScanner& tag)
{
    // Names already met, whether or not they matter here, so that a repeated attribute cannot
    // replace the first.
    std::vector<std::string> seen;
    bool isContentType = false;
    std::optional<std::string> charset;
    // Remembers where the label came from, because http-equiv may come after content and the
    // decision has to wait until the whole tag is read.
    bool fromContent = false;
    while (const std::optional<Attribute> attribute = tag.next()) {
        if (std::find(seen.begin(), seen.end(), attribute->name) != seen.end())
            continue; // the first of a name counts
        seen.push_back(attribute->name);
        if (attribute->name == "http-equiv") {
            isContentType |= attribute->value == "content-type";
        } else if (attribute->name == "content" && !charset) {
            charset = charsetOfContent(attribute->value);
            fromContent = charset.has_value();
        } else if (attribute->name == "charset") {
            charset = attribute->value;
            fromContent = false;
        }
    }
    // The charset of a content attribute only counts beside http-equiv="Content-Type".
    return fromContent && !isContentType ? std::nullopt : charset;
}

constexpr std::string_view metaTag = "<meta";

// Demands a space or slash behind the name, so "<metadata" is not taken for a meta. A bare
// "<meta>" fails too and is passed over as an ordinary tag, having no attributes to read.
bool startsMeta(std::string_view text)
{
    return startsWithAnyCase(text, metaTag) && text.size() > metaTag.size() &&
           (isHtmlSpace(text[metaTag.size()]) || text[metaTag.size()] == '/');
}

// End tags count as well, since they too may carry quoted attributes. Text such as "<3" does not,
// and the search moves on by one byte.
bool startsTag(std::string_view text)
{
    return text.size() > 2 && text[0] == '<' && (isLetter(text[1]) || (text[1] == '/' && isLetter(text[2])));
}

/// Reads the <meta> at `at` into `found`, and answers where the search goes on.
std::size_t readMeta(std::string_view bytes, std::size_t at, HtmlCharset& found)
{
    TagScanner tag(bytes, at + metaTag.size());
    if (const std::optional<std::string> label = charsetOfMeta(tag)) {
        // Latin-1 gives each byte one character, so a label with odd bytes still converts and can
        // be reported.
        const QString text = QString::fromLatin1(label->data(), std::ssize(*label)).trimmed();
        found.encoding = htmlEncodingForLabel(text);
        // Keeps the first unknown label. It stays set even if a later meta names a known encoding,
        // so both fields can be filled.
        if (found.encoding.isEmpty() && found.unknownLabel.isEmpty())
            found.unknownLabel = text;
    }
    return tag.position() + 1;
}

/// Passes over a tag with its attributes, whose values may hold anything, "<meta" included.
std::size_t afterTag(std::string_view bytes, std::size_t at)
{
    // Steps over "<" and the first letter, or over "</", and then over the rest of the name, which
    // must not be read as an attribute.
    at += 2;
    while (at < bytes.size() && !isHtmlSpace(bytes[at]) && bytes[at] != '>')
        ++at;
    TagScanner tag(bytes, at);
    // The attributes themselves are thrown away; what counts is that the scanner respects quotes.
    // In <a title="<meta charset=koi8-r>"> the first ">" is inside the value, so the tag ends at
    // the second.
    while (tag.next()) {
    }
    return tag.position() + 1;
}

// Without a match the answer is the size of the bytes, which ends the search: nothing behind an
// unclosed comment is read.
std::size_t afterNext(std::string_view bytes, std::string_view text, std::size_t from)
{
    const std::size_t at = bytes.find(text, from);
    return at == bytes.npos ? bytes.size() : at + text.size();
}

} // namespace

HtmlCharset declaredHtmlCharset(std::string_view bytes)
{
    bytes = bytes.substr(0, htmlCharsetSearchBytes);
    HtmlCharset found;
    // Each branch moves `at` forward, so the loop ends. The size test comes before substr, which
    // would throw for a position beyond the end.
    for (std::size_t at = 0; at < bytes.size() && found.encoding.isEmpty();) {
        const std::string_view rest = bytes.substr(at);
        // The order of the tests matters: a comment also starts with "<!", and a meta also passes
        // startsTag, so the narrower test has to come first.
        if (rest.starts_with("<!--"))
            at = afterNext(bytes, "-->", at + 2); // so "<!-->" is a whole comment
        else if (startsMeta(rest))
            at = readMeta(bytes, at, found);
        else if (startsTag(rest))
            at = afterTag(bytes, at);
        else if (rest.starts_with("<!") || rest.starts_with("</") || rest.starts_with("<?"))
            at = afterNext(bytes, ">", at + 2);
        else
            ++at;
    }
    return found;
}

QString htmlEncodingForLabel(QStringView label)
{
    // Trimming and lowering turn " Latin1 " into "latin1", which is found in the windows-1252 row.
    const std::string key = label.trimmed().toString().toLower().toStdString();
    for (const Encoding& encoding : encodings) {
        if (std::find(encoding.labels.begin(), encoding.labels.end(), key) != encoding.labels.end())
            return QString::fromLatin1(encoding.name);
    }
    return {};
}
