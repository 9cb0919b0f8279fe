/*
 * Scans XML as plain bytes without building a tree. takeTag moves a view forward from tag to tag,
 * and the element searches are built on it by counting start and end tags. Since the results are
 * views into the same text, XmlEdits can turn them back into offsets and splice in changes. The
 * rest escapes and unescapes text, and brings UTF-16 parts to UTF-8 before they are searched.
 */
#include "common/zip/package_xml.h"

#include "common/text/utf.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view blanks = " \t\r\n";

// "w:p" matches "p", but "xmlns:r" does not match "r", because it declares a prefix and is not an
// attribute of that name. A wanted name with a prefix has to match in full, or follow another
// colon.
bool nameMatches(std::string_view name, std::string_view wanted)
{
    return name == wanted || (name.size() > wanted.size() && name.ends_with(wanted) &&
                              name[name.size() - wanted.size() - 1] == ':' && !name.starts_with("xmlns:"));
}

std::string_view trimmed(std::string_view text)
{
    // For text of blanks alone the search gives npos, which is cut to the size and leaves nothing.
    // In the next line npos + 1 is 0, so the empty text stays empty.
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    return text.substr(0, text.find_last_not_of(blanks) + 1);
}

// The name is a view into the tag's text, so one view can run from the end of the one to the end
// of the other.
std::string_view afterName(const XmlTag& tag)
{
    return {tag.name.data() + tag.name.size(), tag.text.data() + tag.text.size()};
}

std::optional<XmlAttribute> takeAttribute(std::string_view& text)
{
    const std::size_t equals = text.find('=');
    const std::size_t open = text.find_first_of("\"'", equals);
    // Looks for the same quote that opened the value, so the other kind may stand inside it. A
    // missing '=' or quote carries npos through to the test below, and `text` is then left as it
    // was. That is how loops over attributes end at the closing "/>" or ">".
    const std::size_t close = open == npos ? npos : text.find(text[open], open + 1);
    if (close == npos)
        return std::nullopt;
    const XmlAttribute attribute{trimmed(text.substr(0, equals)), text.substr(open + 1, close - open - 1)};
    text.remove_prefix(close + 1);
    return attribute;
}

/// What ends the markup at the start of `xml`; empty for a tag.
std::string_view terminatorOf(std::string_view xml)
{
    if (xml.starts_with("<!"))
        return xml.starts_with("<!--") ? "-->" : xml.starts_with("<![") ? "]]>" : ">";
    return xml.starts_with("<?") ? "?>" : "";
}

/// The position of the '>' that ends the tag at the start of `xml`.
std::size_t tagEnd(std::string_view xml)
{
    char quote = 0;
    for (std::size_t at = 1; at < xml.size(); ++at) {
        const char c = xml[at];
        // Inside quotes a '>' does not count: in `<a b="x>y">` the tag ends at position 10, not 7.
        if (quote)
            quote = c == quote ? '\0' : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return at;
    }
    return npos;
}

XmlTag parseTag(std::string_view text)
{
    const bool isEnd = text.starts_with("</");
    const auto begin = text.begin() + (isEnd ? 2 : 1);
    // The cast to Byte matters where char is signed: the bytes of a non-ASCII letter would be
    // negative there and end the name like a blank.
    const auto end =
        std::find_if(begin, text.end(), [](char c) { return static_cast<Byte>(c) <= ' ' || c == '/' || c == '>'; });
    const auto kind = isEnd ? XmlTag::Kind::End : text.ends_with("/>") ? XmlTag::Kind::Empty : XmlTag::Kind::Start;
    return {kind, text, {begin, end}};
}

/// Takes the rest of the element off `xml`, which follows its start tag.
std::optional<XmlElement> takeRestOfElement(const XmlTag& start, std::string_view& xml)
{
    const char* const content = xml.data();
    // There is no end tag to look for. The content is an empty view just behind the tag, which
    // still points into the text.
    if (start.kind == XmlTag::Kind::Empty)
        return XmlElement{start, xml.substr(0, 0), start.text};
    // Counts nesting without comparing names. In `<a><b/><c></c></a>` the depth goes from 1 to 2
    // at `<c>`, back to 1 at `</c>` and to 0 at `</a>`; `<b/>` leaves it alone.
    std::size_t depth = 1;
    while (const std::optional<XmlTag> tag = takeTag(xml)) {
        if (tag->kind == XmlTag::Kind::Start)
            ++depth;
        else if (tag->kind == XmlTag::Kind::End && --depth == 0)
            return XmlElement{start, {content, tag->text.data()}, {start.text.data(), xml.data()}};
    }
    return std::nullopt;
}

/// An empty name stands for any.
std::optional<XmlElement> takeElement(std::string_view& xml, std::string_view name)
{
    while (const std::optional<XmlTag> tag = takeTag(xml)) {
        // When the name differs, just the start tag has been taken off, so the search goes on
        // inside that element. This is what finds elements at any depth. An element that is never
        // closed ends the search with nothing.
        if (tag->kind != XmlTag::Kind::End && (name.empty() || tag->is(name)))
            return takeRestOfElement(*tag, xml);
    }
    return std::nullopt;
}

/// The length of the character at the start of `utf8` if XML cannot hold it, else 0.
std::size_t forbiddenLength(std::string_view utf8)
{
    const auto byte = [utf8](std::size_t at) { return static_cast<Byte>(utf8[at]); };
    if (byte(0) < ' ')
        return blanks.find(utf8[0]) == npos ? 1 : 0;
    if (utf8.size() < 3)
        return 0;
    // ED A0 to ED BF begin the three-byte forms of U+D800 to U+DFFF; EF BF BE and EF BF BF are
    // U+FFFE and U+FFFF.
    const bool isSurrogate = byte(0) == 0xED && byte(1) >= 0xA0;
    const bool isNonCharacter = byte(0) == 0xEF && byte(1) == 0xBF && byte(2) >= 0xBE;
    return isSurrogate || isNonCharacter ? 3 : 0;
}

/// `escapeAt` answers what stands for the byte at a position, or nothing when it stands for itself.
template <typename Escape>
void appendEscaped(std::string& xml, std::string_view utf8, Escape escapeAt)
{
    // Everything before this position is already in `xml` or left out. Plain bytes are copied in
    // runs: for "a&b" the "a" goes out together with "&amp;" at position 1, and "b" after the
    // loop.
    std::size_t copied = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t forbidden = forbiddenLength(utf8.substr(at));
        const std::string_view escape = escapeAt(at);
        if (forbidden == 0 && escape.empty()) {
            ++at;
            continue;
        }
        xml.append(utf8, copied, at - copied).append(escape);
        // Steps over one escaped byte, or over the whole forbidden character, so that no part of
        // it is copied with the next run.
        copied = at += std::max<std::size_t>(forbidden, 1);
    }
    xml.append(utf8, copied);
}

std::string_view markupEscape(char c)
{
    return c == '&' ? "&amp;" : c == '<' ? "&lt;" : "";
}

std::string_view attributeEscape(char c)
{
    switch (c) {
    case '"':
        return "&quot;";
    // An XML parser turns a literal tab or line break in an attribute value into a space; as a
    // character reference it survives.
    case '\t':
        return "&#9;";
    case '\n':
        return "&#10;";
    case '\r':
        return "&#13;";
    default:
        return markupEscape(c);
    }
}

/// The character that "&name;" stands for; 0 when there is none.
char32_t resolveReference(std::string_view name)
{
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto& [entity, character] : entities) {
        if (name == entity)
            return static_cast<char32_t>(character);
    }
    if (!name.starts_with('#'))
        return 0;
    const bool isHex = name.starts_with("#x");
    const char* const end = name.data() + name.size();
    std::uint32_t code = 0;
    // "#x41" is read from its third character in base 16 and "#65" from its second in base 10;
    // both give 65.
    const auto parsed = std::from_chars(name.data() + (isHex ? 2 : 1), end, code, isHex ? 16 : 10);
    // Other characters behind the digits make the reference invalid. A number too large for `code`
    // leaves it at 0, which also means none.
    return parsed.ptr == end && code <= QChar::LastValidCodePoint ? code : 0;
}

} // namespace

bool XmlTag::is(std::string_view wantedName) const
{
    return nameMatches(name, wantedName);
}

std::optional<std::string_view> XmlTag::rawAttribute(std::string_view attributeName) const
{
    std::optional<std::string_view> prefixed;
    std::string_view rest = afterName(*this);
    while (const std::optional<XmlAttribute> candidate = takeAttribute(rest)) {
        // An exact name wins even when it comes after a prefixed one: asked for "id", `r:id="1"
        // id="2"` gives 2. Otherwise the first prefixed match is used.
        if (candidate->name == attributeName)
            return candidate->value;
        if (!prefixed && nameMatches(candidate->name, attributeName))
            prefixed = candidate->value;
    }
    return prefixed;
}

std::string XmlTag::attribute(std::string_view attributeName) const
{
    return unescapeXmlText(rawAttribute(attributeName).value_or(""));
}

std::vector<XmlAttribute> attributesOf(const XmlTag& tag)
{
    std::vector<XmlAttribute> attributes;
    std::string_view rest = afterName(tag);
    while (const std::optional<XmlAttribute> attribute = takeAttribute(rest))
        attributes.push_back(*attribute);
    return attributes;
}

std::optional<XmlTag> takeTag(std::string_view& xml)
{
    while (true) {
        xml.remove_prefix(std::min(xml.find('<'), xml.size()));
        const std::string_view terminator = terminatorOf(xml);
        // The search starts behind the two characters that open the markup.
        const std::size_t end = terminator.empty() ? tagEnd(xml) : xml.find(terminator, 2);
        // Nothing of the incomplete markup has been taken off yet, so it stays at the front of
        // `xml`.
        if (end == npos)
            return std::nullopt;
        // A tag has no terminator string, but its '>' still counts as one character. For
        // "<!--a-->" the end is 5, and adding 3 takes all 8.
        const std::string_view markup = xml.substr(0, end + std::max<std::size_t>(terminator.size(), 1));
        xml.remove_prefix(markup.size());
        if (terminator.empty())
            return parseTag(markup);
    }
}

std::optional<XmlElement> findElement(std::string_view xml, std::string_view name)
{
    return takeElement(xml, name);
}

std::vector<XmlElement> findElements(std::string_view xml, std::string_view name)
{
    std::vector<XmlElement> elements;
    // Each match is taken off with its content, so elements of the same name inside it are not
    // listed.
    while (const std::optional<XmlElement> element = takeElement(xml, name))
        elements.push_back(*element);
    return elements;
}

std::vector<XmlElement> topElements(std::string_view xml)
{
    return findElements(xml, {});
}

void XmlEdits::replace(std::string_view range, std::string replacement)
{
    // The offset comes from the difference of two pointers, so `range` must be a view into the
    // text given to the constructor, not into a copy. An empty range marks a place to insert at.
    edits_.push_back({static_cast<std::size_t>(range.data() - xml_.data()), range.size(), std::move(replacement)});
}

void XmlEdits::append(const XmlElement& element, const std::string& children)
{
    // The closing "/>" is replaced: `<a/>` with the child `<b/>` becomes `<a><b/></a>`. The new
    // end tag takes the name with its prefix, to match the start tag.
    if (element.tag.kind == XmlTag::Kind::Empty)
        replace(element.text.substr(element.text.size() - 2),
                ">" + children + "</" + std::string(element.tag.name) + ">");
    else
        insertAfter(element.content, children);
}

void XmlEdits::setAttribute(const XmlTag& tag, std::string_view name, std::string_view value)
{
    const std::string quoted = '"' + escapeXmlAttribute(value) + '"';
    const std::vector<XmlAttribute> attributes = attributesOf(tag);
    // Widens a value by the quotes around it. The old quotes are replaced too, since they may be
    // single ones, for which the value is not escaped.
    const auto withQuotes = [](std::string_view text) { return std::string_view(text.data() - 1, text.size() + 2); };
    for (const XmlAttribute& attribute : attributes) {
        // The name is compared with its prefix here, unlike in XmlTag::attribute.
        if (attribute.name == name)
            return replace(withQuotes(attribute.value), quoted);
    }
    // A new attribute goes behind the last one, or behind the tag name when there are none, and so
    // ahead of ">" or "/>".
    insertAfter(attributes.empty() ? tag.name : withQuotes(attributes.back().value),
                ' ' + std::string(name) + '=' + quoted);
}

std::string XmlEdits::result() const
{
    // At one place, insertions come before a replacement.
    std::vector<const Edit*> ordered;
    for (const Edit& edit : edits_)
        ordered.push_back(&edit);
    // The length breaks ties, so an insertion, whose length is 0, precedes a replacement at its
    // offset. The sort must be stable to keep insertions at one place in call order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Edit* a, const Edit* b) {
        return std::tie(a->offset, a->length) < std::tie(b->offset, b->length);
    });

    std::string text;
    std::size_t copied = 0;
    for (const Edit* edit : ordered) {
        // After a replacement of 5 bytes at offset 10, `copied` is 15: an edit at 12 is dropped,
        // while one at 15 still counts.
        if (edit->offset < copied)
            continue;
        text.append(xml_, copied, edit->offset - copied).append(edit->replacement);
        copied = edit->offset + edit->length;
    }
    return text.append(xml_, copied);
}

void appendXmlText(std::string& xml, std::string_view utf8)
{
    appendEscaped(xml, utf8, [utf8](std::size_t at) {
        return utf8[at] == '>' && utf8.substr(0, at).ends_with("]]") ? "&gt;" : markupEscape(utf8[at]);
    });
}

std::string escapeXmlText(std::string_view utf8)
{
    std::string xml;
    appendXmlText(xml, utf8);
    return xml;
}

std::string escapeXmlAttribute(std::string_view utf8)
{
    std::string xml;
    appendEscaped(xml, utf8, [utf8](std::size_t at) { return attributeEscape(utf8[at]); });
    return xml;
}

std::string unescapeXmlText(std::string_view xml)
{
    std::string text;
    for (std::size_t start = xml.find('&'); start != npos; start = xml.find('&')) {
        text.append(xml.substr(0, start));
        xml.remove_prefix(start + 1);
        // Stops at the next '&' as well, so that a bare ampersand does not swallow a reference
        // after it: in "a & b &lt;" the first one stays and the second becomes '<'.
        const std::size_t end = xml.find_first_of("&;");
        const char32_t character = end != npos && xml[end] == ';' ? resolveReference(xml.substr(0, end)) : 0;
        char utf8[sizeof(char32_t)];
        // What is written here is not looked at again, so "&amp;lt;" gives "&lt;" and not '<'.
        // When nothing was resolved, the '&' itself goes out and the text behind it stays in
        // `xml`.
        text.append(utf8, encodeUtf8(character ? character : U'&', utf8));
        if (character)
            xml.remove_prefix(end + 1);
    }
    return text.append(xml);
}

PartEncoding partEncodingOf(std::string_view firstBytes)
{
    if (firstBytes.size() < 2 || firstBytes.starts_with("\xEF\xBB\xBF"))
        return PartEncoding::Utf8;
    // Without a mark, a leading '<' is 00 3C in big-endian order and 3C 00 in little-endian order.
    if (firstBytes.starts_with("\xFE\xFF") || (firstBytes[0] == 0 && firstBytes[1] != 0))
        return PartEncoding::Utf16BigEndian;
    if (firstBytes.starts_with("\xFF\xFE") || (firstBytes[0] != 0 && firstBytes[1] == 0))
        return PartEncoding::Utf16LittleEndian;
    return PartEncoding::Utf8;
}

namespace {

/// Makes an XML declaration at the start of `xml` name UTF-8 as the encoding, where it names one.
void declareUtf8(QString& xml)
{
    constexpr std::string_view start = "<?xml";
    const qsizetype end = xml.indexOf(u"?>");
    if (!xml.startsWith(QLatin1StringView(start)) || end < 0)
        return;
    // One byte for each unit, so that places in it are places in `xml`.
    const QByteArray declaration = xml.first(end).toLatin1();
    std::string_view rest = std::string_view(declaration.data(), declaration.size()).substr(start.size());
    while (const std::optional<XmlAttribute> attribute = takeAttribute(rest)) {
        if (attribute->name == "encoding") {
            // The value's place in the Latin-1 copy serves as its place in `xml`. The quotes
            // around it stay.
            const auto value = static_cast<qsizetype>(attribute->value.data() - declaration.data());
            xml.replace(value, static_cast<qsizetype>(attribute->value.size()), QStringLiteral("UTF-8"));
            return;
        }
    }
}

} // namespace

std::string partTextInUtf8(std::string bytes)
{
    const PartEncoding encoding = partEncodingOf(bytes);
    if (encoding == PartEncoding::Utf8)
        return bytes;
    std::string utf8;
    Utf16PartDecoder decoder(encoding);
    decoder.decode(bytes, utf8);
    // Needed even though all the bytes went in at once: decode may have held back a short text
    // without '>' or a trailing half of a surrogate pair.
    decoder.finish(utf8);
    return utf8;
}

Utf16PartDecoder::Utf16PartDecoder(PartEncoding encoding)
    : decoder_(encoding == PartEncoding::Utf16BigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE)
{
}

void Utf16PartDecoder::decode(std::string_view bytes, std::string& utf8)
{
    // The declaration is as long as a start tag: enough that it ends within this much.
    constexpr qsizetype declarationUnits = 1024;
    // The decoder keeps its state between calls, so a piece may end between the two bytes of a
    // unit.
    pending_ += decoder_(QByteArrayView(bytes));
    // The start is held back until a '>' has come, because the declaration can be changed only
    // while it is whole and not yet appended. The limit keeps text without any '>' from piling up.
    if (!atStart_ || pending_.contains(u'>') || pending_.size() > declarationUnits)
        appendPending(utf8, false);
}

void Utf16PartDecoder::finish(std::string& utf8)
{
    appendPending(utf8, true);
}

void Utf16PartDecoder::appendPending(std::string& utf8, bool isLast)
{
    // The exchange makes this happen once, for the first text to go out.
    if (std::exchange(atStart_, false))
        declareUtf8(pending_);
    // A surrogate pair may be cut in two.
    const qsizetype complete =
        !isLast && !pending_.isEmpty() && pending_.back().isHighSurrogate() ? pending_.size() - 1 : pending_.size();
    // A high surrogate at the end waits in pending_ for its other half, as neither half can be
    // converted to UTF-8 alone. At the end of the part nothing more can come, so everything goes
    // out.
    utf8 += pending_.first(complete).toStdString();
    pending_.remove(0, complete);
}
