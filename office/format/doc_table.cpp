/*
 * Builds a Word table as XML and works out how it replaces a marker in a document part.
 * columnWidths turns a width setting into one number per column, the form WordTable takes; the
 * builder writes the opening of the table when it is constructed, then an optional header and the
 * rows, and finish closes it and hands the string over. tableMarkerUse takes finished table XML,
 * looks for the paragraph around the marker and returns offsets and texts instead of changing the
 * part. Its helpers pass views into that part, so it has to stay alive and unmoved meanwhile. The
 * remaining functions read the table styles of a styles part.
 */
#include "office/format/doc_table.h"

#include "common/text/utf.h"
#include "common/zip/package_xml.h"

namespace office {

namespace {

constexpr std::size_t none = std::string_view::npos;
/// How far back a paragraph start is looked for: a marker deep inside nested text boxes is left alone.
constexpr int maxParagraphTries = 16;

// The start counts from the beginning of the part, not of the scanned piece, so it can be compared
// directly with the marker's position and with `written`.
struct OpenElement {
    std::size_t start;
    XmlTag tag;
};

/// The elements open at `position`, outermost first, when the element starting at `from` is still open there.
std::optional<std::vector<OpenElement>> openElementsAt(std::string_view part, std::size_t from, std::size_t position)
{
    std::vector<OpenElement> open;
    // Scanning ends at the marker, so whatever is still on the stack then encloses it.
    std::string_view rest = part.substr(from, position - from);
    while (!rest.empty()) {
        const std::size_t start = static_cast<std::size_t>(rest.data() - part.data());
        const std::optional<XmlTag> tag = takeTag(rest);
        if (!tag)
            return rest.empty() ? std::optional(open) : std::nullopt; // the marker stands inside markup
        const std::size_t tagStart = static_cast<std::size_t>(tag->text.data() - part.data());
        (void)start;
        if (tag->kind == XmlTag::Kind::Start) {
            open.push_back({tagStart, *tag});
        } else if (tag->kind == XmlTag::Kind::End) {
            // An end tag has to match the innermost open element. When only one element is left,
            // the end tag would close the candidate itself, which then ends before the marker and
            // cannot contain it; the caller goes on to an earlier start.
            if (open.empty() || open.back().tag.name != tag->name || open.size() == 1)
                return std::nullopt;
            open.pop_back();
        }
    }
    return open;
}

// The text searched for has four characters, so the character behind it decides: a closing bracket
// or a blank means a paragraph with content, while w:pPr, w:pStyle and a self-closed paragraph
// fail here.
bool isParagraphStart(std::string_view part, std::size_t at)
{
    const std::size_t next = at + 4;
    return next < part.size() &&
           (part[next] == '>' || part[next] == ' ' || part[next] == '\t' || part[next] == '\n' || part[next] == '\r');
}

/// The first child of an element, when it is its properties element: pPr of a paragraph, rPr of a run.
std::string_view propertiesOf(std::string_view part, const OpenElement& element, std::string_view name)
{
    // Word wants the properties first in a paragraph or run, so only the first tag after the start
    // tag is looked at. If that is anything else the result is empty, and appending it adds
    // nothing.
    std::string_view rest = part.substr(element.start + element.tag.text.size());
    std::optional<XmlTag> first = takeTag(rest);
    if (!first || first->localName() != name)
        return {};
    if (first->kind == XmlTag::Kind::Empty)
        return first->text;
    // The first tag only tells where the properties begin; findElement measures them up to their
    // end tag, so that they can be copied in one piece.
    const std::optional<XmlElement> properties =
        findElement(part.substr(static_cast<std::size_t>(first->text.data() - part.data())), first->name);
    return properties ? properties->text : std::string_view{};
}

// Removes the first match only and returns an unchanged copy when there is none.
std::string withoutElement(std::string_view xml, std::string_view name)
{
    const std::optional<XmlElement> element = findElement(xml, name);
    if (!element)
        return std::string(xml);
    const std::size_t at = static_cast<std::size_t>(element->text.data() - xml.data());
    return std::string(xml.substr(0, at)).append(xml.substr(at + element->text.size()));
}

// The result ends as an opening tag, so it fits only tags of kind Start; the stack of
// openElementsAt holds no others. Values are copied raw and stay escaped as they were.
std::string startTagWithout(const XmlTag& tag, std::initializer_list<std::string_view> dropped)
{
    std::string text = "<";
    text.append(tag.name);
    for (const XmlAttribute& attribute : attributesOf(tag)) {
        if (std::find(dropped.begin(), dropped.end(), attribute.name) != dropped.end())
            continue;
        // The value is a view into the tag, so the character before it is its opening quote. Using
        // the same quote again keeps a value valid that contains the other kind.
        const char quote = attribute.value.data()[-1];
        text.append(" ").append(attribute.name).append("=").append(1, quote).append(attribute.value).append(1, quote);
    }
    return text.append(">");
}

// The attribute goes in behind the bracket and the name: for w:t that is 3 + 1 = 4 characters into
// the tag. A tag that already has xml:space, whatever its value, is kept as it is.
std::string preservingTextTag(const XmlTag& tag)
{
    return tag.rawAttribute("xml:space")
               ? std::string(tag.text)
               : startTagWithout(tag, {}).insert(tag.name.size() + 1, " xml:space=\"preserve\"");
}

/// Whether anything shows in the paragraph before the marker: text, or an element other than runs, properties and
/// bookmarks.
bool showsSomething(std::string_view part, std::size_t from, std::size_t position)
{
    static constexpr std::string_view invisible[] = {
        "p", "r", "t", "proofErr", "bookmarkStart", "bookmarkEnd", "lastRenderedPageBreak", "permStart", "permEnd"};
    std::string_view rest = part.substr(from, position - from);
    // A depth rather than a flag, because paragraph properties may hold run properties: pPr makes
    // it 1, a nested rPr 2, its end 1 again, and only the end of pPr brings it back to 0.
    int properties = 0;
    bool inText = false;
    while (!rest.empty()) {
        const char* before = rest.data();
        const std::optional<XmlTag> tag = takeTag(rest);
        // The length of the text between the last tag and the next one, or the marker if no tag
        // follows. It counts only inside a text element, so line ends between tags show nothing,
        // but a single blank in a text element does.
        const std::size_t textLength =
            static_cast<std::size_t>((tag ? tag->text.data() : rest.data() + rest.size()) - before);
        if (inText && properties == 0 && textLength > 0)
            return true;
        if (!tag)
            break;
        const std::string_view name = tag->localName();
        if (name == "pPr" || name == "rPr") {
            properties += tag->kind == XmlTag::Kind::Start ? 1 : tag->kind == XmlTag::Kind::End ? -1 : 0;
            continue;
        }
        if (properties > 0)
            continue;
        // An empty text element has no end tag that would reset this, so only a start tag sets it.
        if (name == "t")
            inText = tag->kind == XmlTag::Kind::Start;
        else if (std::find(std::begin(invisible), std::end(invisible), name) == std::end(invisible))
            return true;
    }
    return false;
}

QString utf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

/// The text from just after `key` at or after `from` up to the next double quote, and the position of the key.
std::pair<std::string_view, std::size_t> quotedAfter(std::string_view text, std::string_view key, std::size_t from)
{
    const std::size_t at = text.find(key, from);
    if (at == none)
        return {{}, none};
    const std::size_t start = at + key.size();
    // The key includes the opening quote, so the value starts right behind it. Without a closing
    // quote it runs to the end of the text.
    const std::size_t end = text.find('"', start);
    return {text.substr(start, (end == none ? text.size() : end) - start), at};
}

} // namespace

std::optional<std::vector<std::string>> columnWidths(const QString& widths, int columns, bool& mismatch, QString& bad)
{
    mismatch = false;
    std::vector<std::string> result;
    if (columns <= 0)
        return result;
    if (widths.isEmpty()) {
        // Integer division drops the remainder: three columns get 3333 each.
        result.assign(static_cast<std::size_t>(columns), std::to_string(10000 / columns));
        return result;
    }
    const QStringList parts = widths.split(',');
    for (const QString& part : parts) {
        bool ok = false;
        const int width = part.trimmed().toInt(&ok);
        // Texts beyond the last column are checked as well, so a bad one is reported even where it
        // would be cut. An empty text, as in "100,,200", is no number either.
        if (!ok || width < 0) {
            bad = part;
            return std::nullopt;
        }
        if (std::ssize(result) < columns)
            result.push_back(std::to_string(width));
    }
    mismatch = parts.size() > 1 && parts.size() < columns;
    // Repeats the given widths in turn. With "2000,1000" and five columns, c runs from 2 to 4 and
    // picks indexes 0, 1 and 0, giving 2000, 1000, 2000, 1000, 2000. A single text always gives
    // index 0.
    for (std::size_t c = result.size(); std::ssize(result) < columns; ++c)
        result.push_back(result[c % static_cast<std::size_t>(parts.size())]);
    return result;
}

WordTable::WordTable(std::string_view styleId, std::vector<std::string> widths, LineBreaks breaks)
    : widths_(std::move(widths)), breaks_(breaks)
{
    // A reference to no style at all only makes readers look for one.
    xml_ = "<w:tbl><w:tblPr>";
    if (!styleId.empty())
        xml_.append("<w:tblStyle w:val=\"").append(escapeXmlAttribute(styleId)).append("\"/>");
    xml_.append("<w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>");
    // Widths enter the XML unescaped, so they must be plain digits, as columnWidths returns them.
    // The grid is fixed here; later rows do not change it.
    for (const std::string& width : widths_)
        xml_.append("<w:gridCol w:w=\"").append(width).append("\"/>");
    xml_.append("</w:tblGrid>");
}

// Opens the row only; addHeader and addRow close it after their cells.
void WordTable::beginRow()
{
    cell_ = 0;
    xml_.append("<w:tr>");
}

void WordTable::addCell(std::string_view utf8)
{
    xml_.append("<w:tc>");
    // Only the first row written, header or data, carries cell widths. Cells beyond the known
    // widths get none, which also keeps the index inside the vector.
    if (firstRow_ && cell_ < widths_.size())
        xml_.append("<w:tcPr><w:tcW w:w=\"").append(widths_[cell_]).append("\" w:type=\"dxa\"/></w:tcPr>");
    // The text element must be open before the value is appended and closed right after it: a line
    // break in the value closes this element and leaves a new one open.
    xml_.append("<w:p><w:r><w:t xml:space=\"preserve\">");
    appendTextElementValue(xml_, utf8, DocumentKind::Word, breaks_);
    xml_.append("</w:t></w:r></w:p></w:tc>");
    ++cell_;
}

void WordTable::addHeader(const QStringList& names)
{
    beginRow();
    for (const QString& name : names)
        addCell(name.toStdString());
    xml_.append("</w:tr>");
    firstRow_ = false;
}

void WordTable::addRow(const OneRow& row)
{
    beginRow();
    NumberText number;
    // The scratch buffer is shared by all cells; addCell copies the text into the table before the
    // next column is converted.
    for (int column = 0; column < row.columnCount(); ++column)
        addCell(utf16ToUtf8(row.col(column, number), scratch_));
    xml_.append("</w:tr>");
    firstRow_ = false;
}

std::string WordTable::finish()
{
    // Call this once, after the last row. Only the constructor writes the opening of a table, so
    // another table needs another builder.
    xml_.append("</w:tbl>");
    return std::move(xml_);
}

MarkerUse tableMarkerUse(std::string_view part, std::size_t position, std::size_t markerLength, std::size_t written,
                         std::string_view table)
{
    const MarkerUse skip{.kind = MarkerUse::Kind::Skip};
    std::optional<std::vector<OpenElement>> open;
    std::size_t from = position;
    // Walks back from the marker to the nearest paragraph that is still open there. Each match of
    // the prefix uses up a try, w:pPr and w:pStyle included. A paragraph that closed earlier
    // leaves `open` without a value, and the search continues before it. The test for 0 keeps from
    // - 1 from wrapping around.
    for (int tries = 0; tries < maxParagraphTries && from != 0; ++tries) {
        const std::size_t start = part.rfind("<w:p", from - 1);
        if (start == none)
            return skip;
        from = start;
        if (isParagraphStart(part, start) && (open = openElementsAt(part, start, position)))
            break;
    }
    // The marker must stand directly in a text element. One in a field instruction, for example,
    // is skipped, since closing and reopening the elements there would not give valid text.
    if (!open || open->empty() || open->back().tag.name != "w:t" || open->front().tag.name != "w:p")
        return skip;

    const OpenElement& paragraph = open->front();
    const OpenElement& text = open->back();
    const std::size_t resume = position + markerLength;
    const std::size_t textEnd = text.start + text.tag.text.size();

    // A marker that nothing visible precedes: the table comes before the paragraph, which then goes on as it was.
    if (paragraph.start >= written && !showsSomething(part, paragraph.start, position)) {
        // Cutting at the paragraph's start moves its beginning behind the table, so the tail has
        // to repeat everything up to the marker. The paragraph is not split here and therefore
        // keeps its ids and section break. This needs a start at or after `written`, because the
        // cut must not go back before that offset.
        std::string rest(part.substr(paragraph.start, text.start - paragraph.start));
        rest.append(preservingTextTag(text.tag)).append(part.substr(textEnd, position - textEnd));
        return {.cut = paragraph.start, .resume = resume, .shared = table, .tail = std::move(rest)};
    }

    // From here on the paragraph is split. For text in a plain run, the first half is closed with
    // the ends of w:t, w:r and w:p, the table follows, and the tail opens w:p, w:r and w:t again
    // for the text after the marker.
    MarkerUse use{.cut = position, .resume = resume};
    // Blanks before the marker now end a text element and would be lost. If the tag can still be
    // replaced, the cut moves back to it and the text in between is repeated behind the new tag.
    if (text.start >= written && !text.tag.rawAttribute("xml:space")) {
        use.cut = text.start;
        use.text.append(preservingTextTag(text.tag)).append(part.substr(textEnd, position - textEnd));
    }
    // Ends are written innermost first; the loop below reopens the same elements outermost first.
    for (auto element = open->rbegin(); element != open->rend(); ++element)
        use.text.append("</").append(element->tag.name).append(">");
    use.shared = table;
    for (const OpenElement& element : *open) {
        const std::string_view name = element.tag.localName();
        // Compared by address: `text` refers to the last element of this same vector.
        if (&element == &text) {
            use.tail.append(preservingTextTag(element.tag));
        } else if (name == "p") {
            // Ids of paragraphs must stay unique; a section break stays with the first half.
            use.tail.append(startTagWithout(element.tag, {"w14:paraId", "w14:textId"}));
            use.tail.append(withoutElement(propertiesOf(part, element, "pPr"), "w:sectPr"));
        } else if (name == "r") {
            // Formatting does not carry over to a new run, so its properties are copied with it.
            use.tail.append(element.tag.text).append(propertiesOf(part, element, "rPr"));
        } else {
            // Other wrappers, such as a hyperlink, are reopened with their start tag and its
            // attributes.
            use.tail.append(element.tag.text);
        }
    }
    return use;
}

void parseTableStyles(std::string_view styles, QStringList& names, QStringList& ids)
{
    constexpr std::string_view tableStyle = "<w:style w:type=\"table\"";
    for (std::size_t s = styles.find(tableStyle); s != none;) {
        // Found before this style is read, because it limits the search for aliases and is where
        // the loop goes on; none ends it.
        const std::size_t next = styles.find(tableStyle, s + 1);
        const auto [id, idAt] = quotedAfter(styles, "w:styleId=\"", s);
        if (idAt == none)
            break;
        const auto [name, nameAt] = quotedAfter(styles, "<w:name w:val=\"", idAt);
        if (nameAt != none) {
            QString shown = utf8(unescapeXmlText(name));
            const auto [aliases, aliasesAt] = quotedAfter(styles, "<w:aliases w:val=\"", nameAt);
            // A style without aliases would otherwise pick up those of a later table style.
            if ((next == none || nameAt < next) && aliasesAt != none && (next == none || aliasesAt < next))
                shown += ";" + utf8(unescapeXmlText(aliases));
            // Both lists grow together, so an index means the same entry in each. A name "Table
            // Grid" with the alias "Grid" is listed as "Table Grid;Grid".
            names.append(shown);
            ids.append(utf8(unescapeXmlText(id)));
        }
        s = next;
    }
}

// An empty list gives false: there must be exactly one style.
bool onlyTableNormal(const QStringList& ids)
{
    return ids.size() == 1 && ids.first() == "TableNormal";
}

// The style is based on TableNormal, so the styles part that receives it should define that one.
// The extern declaration in the header gives this constant external linkage, which a const at
// namespace scope lacks by itself.
const std::string_view tableGridStyle =
    "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/><w:basedOn "
    "w:val=\"TableNormal\"/><w:uiPriority w:val=\"39\"/><w:rsid w:val=\"0040074F\"/><w:pPr><w:spacing w:after=\"0\" "
    "w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" "
    "w:space=\"0\" w:color=\"auto\"/><w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:bottom "
    "w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
    "w:color=\"auto\"/><w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:insideV "
    "w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/></w:tblBorders></w:tblPr></w:style>";

} // namespace office
