/*
 * Prepares values for Word and PowerPoint parts and decides what replaces a marker, without
 * changing the part itself. A text value exists in two forms, from textElementValue and
 * plainValue, and textMarkerUse picks one by where the marker stands. A picture's marker stands in
 * the target of a relationship, which imageMarkerUse rewrites as a whole. For pictures stored in
 * the package, imageExtension gives the extension and addContentTypes declares it with the type
 * from imageContentType; externalTarget makes the link for those left outside.
 */
#include "office/format/doc_text.h"

#include "common/zip/package_xml.h"

#include <QFileInfo>
#include <QStringList>

namespace office {

namespace {

constexpr std::size_t none = std::string_view::npos;
// A break is a sibling of the text element inside the run, not part of its text. The reopened
// element needs its own xml:space, as the attribute of the first one does not reach it.
constexpr std::string_view wordBreak = "</w:t><w:br/><w:t xml:space=\"preserve\">";

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != none; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

/// The tag that starts at the last '<' before `position`, if the marker lies in the text right after it.
std::optional<XmlTag> tagBefore(std::string_view part, std::size_t position, std::size_t& tagStart)
{
    tagStart = part.rfind('<', position);
    if (tagStart == none)
        return std::nullopt;
    std::string_view rest = part.substr(tagStart);
    std::optional<XmlTag> tag = takeTag(rest);
    // Refuses a tag that reaches past the marker, which is the case when the marker stands in an
    // attribute, and a tag that takeTag found further on instead of at this bracket.
    if (!tag || tag->text.data() != part.data() + tagStart || tagStart + tag->text.size() > position)
        return std::nullopt;
    return tag;
}

} // namespace

void appendTextElementValue(std::string& xml, std::string_view utf8, DocumentKind kind, LineBreaks breaks)
{
    const bool word = kind == DocumentKind::Word;
    std::size_t start = 0;
    // Going byte by byte is sound in UTF-8, because the bytes of a longer character never equal a
    // carriage return, line feed or backslash.
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 0;
        // A carriage return with its line feed is one break. For "a", CR, LF, "b" in Word, i is 1
        // and the length 2: "a" is appended, then the break, and start becomes 3, where "b"
        // begins.
        if (word && breaks.processCR && (utf8[i] == '\r' || utf8[i] == '\n'))
            length = utf8.substr(i, 2) == "\r\n" ? 2 : 1;
        else if (breaks.processLF && utf8.substr(i, 2) == "\\n")
            length = 2;
        if (length == 0) {
            ++i;
            continue;
        }
        appendXmlText(xml, utf8.substr(start, i - start));
        // The break is appended past appendXmlText, which would escape the brackets of the Word
        // markup.
        xml.append(word ? wordBreak : "\r");
        i += length;
        start = i;
    }
    // Writes what follows the last break, or the whole value if there was none.
    appendXmlText(xml, utf8.substr(start));
}

std::string textElementValue(std::string_view utf8, DocumentKind kind, LineBreaks breaks)
{
    std::string value;
    appendTextElementValue(value, utf8, kind, breaks);
    return value;
}

std::string plainValue(std::string_view utf8)
{
    return escapeXmlAttribute(utf8);
}

MarkerUse textMarkerUse(std::string_view part, std::size_t position, std::size_t markerLength, std::size_t written,
                        DocumentKind kind, const std::string& textValue, const std::string& plain)
{
    // Starts as the plain replacement, which stays in force unless the marker proves to be in a
    // text element; Word's break markup would damage an attribute.
    MarkerUse use{.cut = position, .resume = position + markerLength, .text = plain};
    std::size_t tagStart = 0;
    const std::optional<XmlTag> tag = tagBefore(part, position, tagStart);
    const std::string_view textElement = kind == DocumentKind::Word ? "w:t" : "a:t";
    if (!tag || tag->kind != XmlTag::Kind::Start || tag->name != textElement)
        return use;
    use.text = textValue;
    // With two markers in one text element, the tag may already lie before `written` at the
    // second. It is then left alone and only the marker is replaced.
    if (kind == DocumentKind::Word && !tag->rawAttribute("xml:space") && tagStart >= written) {
        // Blanks at the ends of a value, and around its breaks, would be lost without it.
        std::string preserved(tag->text.substr(0, tag->text.size() - 1));
        preserved.append(" xml:space=\"preserve\">");
        const std::size_t tagEnd = tagStart + tag->text.size();
        // The cut moves back to the tag, so the text between the tag and the marker has to be
        // written again or it would vanish.
        preserved.append(part.substr(tagEnd, position - tagEnd));
        use.text.insert(0, preserved);
        use.cut = tagStart;
    }
    return use;
}

MarkerUse imageMarkerUse(std::string_view part, std::size_t position, std::size_t written, std::string_view target,
                         bool external)
{
    const MarkerUse skip{.kind = MarkerUse::Kind::Skip};
    // An attribute value cannot hold a raw opening bracket, so the last one before the marker
    // starts the tag that contains it.
    const std::size_t tagStart = part.rfind('<', position);
    if (tagStart == none || tagStart < written)
        return skip;
    std::string_view rest = part.substr(tagStart);
    const std::optional<XmlTag> tag = takeTag(rest);
    if (!tag || tag->text.data() != part.data() + tagStart || !tag->is("Relationship"))
        return skip;
    const std::optional<std::string_view> value = tag->rawAttribute("Target");
    const std::size_t valueStart = value ? static_cast<std::size_t>(value->data() - part.data()) : none;
    // The marker must start inside the value of Target; one in the Id or Type of the same
    // relationship is skipped.
    if (!value || position < valueStart || position >= valueStart + value->size())
        return skip;

    std::string rewritten = "<";
    rewritten.append(tag->name);
    for (const XmlAttribute& attribute : attributesOf(*tag)) {
        // The old mode is always left out and added again beside Target if needed, so the
        // attribute never occurs twice.
        if (attribute.name == "TargetMode")
            continue;
        rewritten.append(" ").append(attribute.name).append("=\"");
        if (attribute.name == "Target") {
            rewritten.append(escapeXmlAttribute(target)).append("\"");
            if (external)
                rewritten.append(" TargetMode=\"External\"");
            continue;
        }
        // A value quoted with apostrophes may hold double quotes.
        std::string raw(attribute.value);
        // Other values are still escaped from the part, so only the quotes need care; escaping
        // everything again would double the ampersands.
        replaceAll(raw, "\"", "&quot;");
        rewritten.append(raw).append("\"");
    }
    rewritten.append("/>");
    return {.cut = tagStart, .resume = tagStart + tag->text.size(), .text = std::move(rewritten)};
}

QString imageExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf('.');
    const qsizetype slash = std::max(fileName.lastIndexOf('/'), fileName.lastIndexOf('\\'));
    // No extension for a name without a dot, for a bare ".png", or when the last dot belongs to a
    // folder, as in "a.b/picture".
    if (dot < 1 || dot < slash)
        return {};
    const QString extension = fileName.mid(dot);
    return extension == ".jpg" ? QString(".jpeg") : extension;
}

std::string imageContentType(const QString& extension)
{
    // The row for ".jpg" is needed although imageExtension turns that into ".jpeg": ".JPG" passes
    // there unchanged and is lowered only for this lookup.
    static const QHash<QString, const char*> types{
        {".png", "image/png"},   {".jpeg", "image/jpeg"},  {".jpg", "image/jpeg"},         {".jpe", "image/jpeg"},
        {".gif", "image/gif"},   {".bmp", "image/bmp"},    {".dib", "image/bmp"},          {".tif", "image/tiff"},
        {".tiff", "image/tiff"}, {".emf", "image/x-emf"},  {".wmf", "image/x-wmf"},        {".svg", "image/svg+xml"},
        {".webp", "image/webp"}, {".ico", "image/x-icon"}, {".wdp", "image/vnd.ms-photo"},
    };
    return types.value(extension.toLower(), "image/png");
}

std::optional<std::string> addContentTypes(std::string_view contentTypes, const QStringList& extensions)
{
    std::string_view rest = contentTypes;
    std::optional<XmlTag> root;
    // Steps over the XML declaration and comments to the first start tag.
    while ((root = takeTag(rest)) && root->kind != XmlTag::Kind::Start) {
    }
    if (!root || !root->is("Types"))
        return std::nullopt;

    // Extensions compare without case in a package, so a second Default for PNG beside png would be a fault.
    QStringList known;
    for (std::string_view scan = contentTypes; std::optional<XmlTag> tag = takeTag(scan);) {
        if (tag->is("Default"))
            known.append(QString::fromStdString(tag->attribute("Extension")).toLower());
    }

    std::string added;
    // These two are always declared, even when no extension is passed.
    QStringList wanted{"jpeg", "png"};
    for (const QString& extension : extensions)
        wanted.append(extension.mid(1));
    for (const QString& extension : wanted) {
        const QString lower = extension.toLower();
        if (extension.isEmpty() || known.contains(lower))
            continue;
        // Remembering each addition keeps repeats out. If the part declares png and ".PNG" and
        // ".gif" are passed, only jpeg and gif are added.
        known.append(lower);
        added.append("<Default Extension=\"")
            .append(escapeXmlAttribute(extension.toStdString()))
            .append("\" ContentType=\"")
            .append(imageContentType("." + extension))
            .append("\"/>");
    }
    // New entries go directly behind the root's start tag, so all existing ones keep their order.
    const std::size_t insertAt = static_cast<std::size_t>(root->text.data() - contentTypes.data()) + root->text.size();
    std::string result(contentTypes.substr(0, insertAt));
    result.append(added).append(contentTypes.substr(insertAt));
    return result;
}

std::string externalTarget(QString fileName)
{
    fileName.replace('\\', '/');
    if (fileName.size() > 2 && fileName[1] == ':')
        fileName = "file:///" + fileName.replace(" ", "%20");
    else if (fileName.startsWith('/') && !fileName.startsWith("//"))
        fileName = "file://" + fileName.replace(" ", "%20");
    return fileName.toStdString();
}

} // namespace office
