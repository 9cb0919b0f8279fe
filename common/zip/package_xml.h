#pragma once

#include <QStringDecoder>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Looking into the UTF-8 bytes of a package part, and changing a few places while every other byte stays as it is.
// All views point into the text that was searched. A name is matched whatever its prefix, unless it is given with one.

struct XmlTag {
    enum class Kind { Start, End, Empty };

    Kind kind = Kind::Empty;
    /// From '<' to '>'.
    std::string_view text;
    /// With its prefix.
    std::string_view name;

    bool is(std::string_view wantedName) const;
    std::string_view localName() const { return name.substr(prefix().size()); }
    /// With its colon, or empty: what to put in front of the name of a new element of the same namespace.
    std::string_view prefix() const { return name.substr(0, name.find(':') + 1); }
    /// The text between the quotes, still escaped.
    std::optional<std::string_view> rawAttribute(std::string_view attributeName) const;
    /// Unescaped; empty when there is no such attribute.
    std::string attribute(std::string_view attributeName) const;
};

struct XmlAttribute {
    std::string_view name;
    /// Between the quotes, still escaped.
    std::string_view value;
};

std::vector<XmlAttribute> attributesOf(const XmlTag& tag);

/// Takes everything up to and including the next tag off `xml`; comments, CDATA sections and processing instructions
/// are passed over. When no complete tag follows, `xml` is left at the markup that is cut off, or empty at its end.
std::optional<XmlTag> takeTag(std::string_view& xml);

struct XmlElement {
    XmlTag tag;
    /// Between the start tag and the end tag.
    std::string_view content;
    /// With both tags.
    std::string_view text;
};

/// The first element of that name, at any depth; nothing when there is none or it is not closed.
std::optional<XmlElement> findElement(std::string_view xml, std::string_view name);
/// All elements of that name that do not lie inside each other.
std::vector<XmlElement> findElements(std::string_view xml, std::string_view name);
/// The outermost elements, in order: given an element's content, its children.
std::vector<XmlElement> topElements(std::string_view xml);

/// Collects changes to a text and applies them in one pass. A change inside a replaced range is void; texts inserted at
/// one place come out in the order of the calls. The text must outlive this object.
class XmlEdits {
public:
    explicit XmlEdits(std::string_view xml) : xml_(xml) {}

    void replace(std::string_view range, std::string replacement);
    void remove(std::string_view range) { replace(range, {}); }
    void insertBefore(std::string_view range, std::string text) { replace(range.substr(0, 0), std::move(text)); }
    void insertAfter(std::string_view range, std::string text) { replace(range.substr(range.size()), std::move(text)); }
    /// Adds `children` at the end of the content. An empty-element tag is opened for them, so call this once for it.
    void append(const XmlElement& element, const std::string& children);
    /// Replaces or adds an attribute; `value` is escaped here.
    void setAttribute(const XmlTag& tag, std::string_view name, std::string_view value);

    std::string result() const;

private:
    struct Edit {
        std::size_t offset;
        std::size_t length;
        std::string replacement;
    };

    std::string_view xml_;
    std::vector<Edit> edits_;
};

/// Appends UTF-8 text as the content of an element: '&' and '<' are escaped, and '>' where it would end "]]>".
/// What XML cannot hold (control characters other than tab and line breaks, U+FFFE, U+FFFF, surrogates) is left out.
void appendXmlText(std::string& xml, std::string_view utf8);
std::string escapeXmlText(std::string_view utf8);
/// Likewise for a value between double quotes, where the quote, tabs and line breaks are escaped too.
std::string escapeXmlAttribute(std::string_view utf8);
/// The encodings that the XML parts of a package may be written in.
enum class PartEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian };

/// Tells the encoding of a part from its first bytes: by a byte-order mark, or else by the zero byte that the first
/// character, which is ASCII in a document, has in UTF-16. UTF-8 when nothing says otherwise.
PartEncoding partEncodingOf(std::string_view firstBytes);

/// The text of a part in UTF-8: a UTF-16 part is converted, its byte-order mark dropped and its XML declaration made
/// to name UTF-8. Every other part is returned as it is.
std::string partTextInUtf8(std::string bytes);

/// Does what partTextInUtf8 does, piece by piece, for a part in UTF-16 of the given byte order.
class Utf16PartDecoder {
public:
    explicit Utf16PartDecoder(PartEncoding encoding);

    /// Appends the UTF-8 text of `bytes`, which carry on from those before, as far as it is known: the end of a
    /// piece may lie inside a character, or inside the XML declaration.
    void decode(std::string_view bytes, std::string& utf8);
    /// Appends what is left, at the end of the part.
    void finish(std::string& utf8);

private:
    void appendPending(std::string& utf8, bool isLast);

    QStringDecoder decoder_;
    /// Decoded and not yet appended.
    QString pending_;
    bool atStart_ = true;
};

/// Resolves the five predefined entities and character references; anything else stays as it is.
std::string unescapeXmlText(std::string_view xml);
