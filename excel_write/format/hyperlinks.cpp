/*
 * Recognises link texts and collects the links of a sheet while its rows are written. add() gives
 * each distinct URL one relationship and notes the cell; after the last row, writeHyperlinks()
 * merges the links into the sheet's tail, and sheetRelationships() gives the relationships they
 * refer to. Cells have to be added in sheet order, because contains() finds them by binary search.
 */
#include "excel_write/format/hyperlinks.h"

#include "common/text/utf.h"
#include "common/zip/package_xml.h"

namespace xlsx_write {

namespace {

constexpr std::u16string_view linkStart = u"URL(";
constexpr std::u16string_view separator = u"\",\"";
/// The unit after the parenthesis is taken for the opening quote, whatever it is.
constexpr std::size_t labelStart = linkStart.size() + 1;
/// A URL of one character, its quote and the parenthesis.
constexpr std::size_t shortestEnd = 3;

/// The children of a worksheet that the schema has between the sheet data and the hyperlinks.
constexpr std::string_view elementsBeforeHyperlinks[] = {
    "sheetCalcPr", "sheetProtection", "protectedRanges",       "scenarios",
    "autoFilter",  "sortState",       "dataConsolidate",       "customSheetViews",
    "mergeCells",  "phoneticPr",      "conditionalFormatting", "dataValidations"};

bool startsWith(Utf16View text, std::u16string_view start)
{
    return text.size() >= start.size() && text.first(start.size()) == start;
}

Utf16View withoutLast(Utf16View text, char16_t unit)
{
    return !text.empty() && text[text.size() - 1] == unit ? text.first(text.size() - 1) : text;
}

bool precedesHyperlinks(const XmlTag& tag)
{
    return std::any_of(std::begin(elementsBeforeHyperlinks), std::end(elementsBeforeHyperlinks),
                       [&tag](std::string_view name) { return tag.is(name); });
}

} // namespace

std::optional<LinkText> parseLinkText(Utf16View text)
{
    // The unit after the parenthesis has to exist before it can be skipped.
    if (text.size() < labelStart || !startsWith(text, linkStart))
        return std::nullopt;
    const Utf16View arguments = text.from(labelStart);
    // Parenthesis and quote are each dropped only where present, so a text that lacks them is
    // still accepted.
    const Utf16View inside = withoutLast(withoutLast(arguments, u')'), u'"');
    // The bound leaves room for a URL of one character and its end. In URL("a","b") `arguments`
    // has 7 units and the separator is at 1: 1 + 3 + 3 = 7 just fits. It also keeps both slices
    // inside `inside`, which is at most two units shorter.
    for (std::size_t at = 0; at + separator.size() + shortestEnd <= arguments.size(); ++at) {
        if (startsWith(arguments.from(at), separator))
            return LinkText{inside.first(at), inside.from(at + separator.size())};
    }
    // A single argument serves as label and URL alike.
    return inside.empty() ? std::nullopt : std::optional(LinkText{inside, inside});
}

Hyperlinks::Hyperlinks(Relationships relationships, const Dialect& dialect)
    : relationships_(std::move(relationships)), dialect_(dialect)
{
}

void Hyperlinks::add(Utf16View url, CellReference cell)
{
    url_.resize(utf16ToUtf8(url, url_).size());
    const auto [entry, isNew] = relationshipIds_.try_emplace(url_);
    if (isNew) {
        entry->second = relationships_.takeUnusedId();
        relationships_.addHyperlink(entry->second, dialect_, url_);
    }
    // The elements of an unordered_map stay where they are when it grows, so the pointer remains
    // valid while further URLs are added.
    cells_.push_back({cell, &entry->second});
}

std::string Hyperlinks::writeHyperlinks(const std::string& tail) const
{
    if (empty())
        return tail;
    std::string_view rest = tail;
    // The tail has to begin with the end tag of the sheet data; its prefix is used for the new
    // elements as well.
    const XmlTag sheetDataEnd = takeTag(rest).value();
    const std::string_view prefix = sheetDataEnd.prefix();

    XmlEdits edits(tail);
    // Moves on past each element that the schema puts before the hyperlinks. With mergeCells and
    // then pageMargins in the tail, the links go between the two.
    std::string_view predecessor = sheetDataEnd.text;
    for (const XmlElement& element : topElements(rest)) {
        // A sheet that has a hyperlinks element already gets its links added there, not a second
        // element.
        if (element.tag.is("hyperlinks")) {
            for (const XmlElement& old : topElements(element.content)) {
                if (contains(old.tag.attribute("ref")))
                    edits.remove(old.text);
            }
            edits.append(element, elements(prefix));
            return edits.result();
        }
        if (precedesHyperlinks(element.tag))
            predecessor = element.text;
    }
    edits.insertAfter(predecessor, concat("<", prefix, "hyperlinks>", elements(prefix), "</", prefix, "hyperlinks>"));
    return edits.result();
}

std::string Hyperlinks::elements(std::string_view prefix) const
{
    std::string xml;
    for (const HyperlinkRef& link : cells_) {
        // The prefix "r" has to be bound in the head of the sheet, which is written long before
        // this.
        xml += concat("<", prefix, R"(hyperlink ref=")", columnLetters(link.cell.column), std::to_string(link.cell.row),
                      R"(" r:id=")", *link.relationshipId, R"("/>)");
    }
    return xml;
}

/// Whether `reference` is a single cell that has a new link.
bool Hyperlinks::contains(std::string_view reference) const
{
    const CellRange range = parseRange(reference);
    // An old link on a range such as "B2:C3" is not matched and stays. The search compares cells
    // alone, so the probe needs no relationship id.
    return range.first == range.last &&
           std::binary_search(cells_.begin(), cells_.end(), HyperlinkRef{range.first},
                              [](const HyperlinkRef& a, const HyperlinkRef& b) { return a.cell < b.cell; });
}

} // namespace xlsx_write
