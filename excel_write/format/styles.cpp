/*
 * Builds the styles of a new workbook, or adds a date format and a link format to existing ones.
 * Merging looks for each item before adding it, so a second run over the same styles finds what
 * the first one added. Number format and font come first because the cell formats name them by id
 * and index. The date format and the link format stand side by side in that order, and their
 * indexes are what the cells of the sheet refer to.
 */
#include "excel_write/format/styles.h"

#include "common/zip/package_xml.h"
#include "excel_write/format/cell_reference.h"

#include <map>

namespace xlsx_write {

namespace {

/// Excel has no built-in format for the first three choices of `dateFormatExcel`.
constexpr std::string_view customDateCodes[] = {"yyyy/mm/dd", R"(yyyy/mm/dd\ h:mm)", R"(yyyy/mm/dd\ h:mm:ss)"};
// The first three ids belong to customDateCodes by position and need a declaration; the others are
// built in. Choice 4, for example, gives 14.
constexpr int dateFormatIds[] = {164, 165, 166, 22, 14, 15, 16, 17, 18, 19, 20, 21};
/// Well above the ids that Excel hands out.
constexpr int firstMergedFormatId = 2001;

constexpr std::string_view defaultFont =
    R"(<font><sz val="11"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font>)";
constexpr std::string_view linkFont =
    R"(<font><u/><sz val="11"/><color theme="10"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font>)";

std::size_t dateChoice(int dateFormatExcel)
{
    const auto choice = static_cast<std::size_t>(dateFormatExcel);
    // A negative choice turns into a huge unsigned number, so -1 and 12 both fall back to choice
    // 0.
    return choice < std::size(dateFormatIds) ? choice : 0;
}

std::string numberFormat(int id, std::string_view code)
{
    // The code goes into the attribute unescaped, so it must not contain a quote, an ampersand or
    // an opening angle bracket.
    return concat(R"(<numFmt numFmtId=")", std::to_string(id), R"(" formatCode=")", code, R"("/>)");
}

std::string dateAndLinkFormats(int dateFormatId, std::size_t linkFontId)
{
    return concat(R"(<xf numFmtId=")", std::to_string(dateFormatId),
                  R"(" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)",
                  R"(<xf numFmtId="0" fontId=")", std::to_string(linkFontId),
                  R"(" fillId="0" borderId="0" xfId="0"/>)");
}

/// Puts `prefix` in front of the name in every tag.
std::string withPrefix(std::string_view xml, std::string_view prefix)
{
    // The edits refer to the whole text, while takeTag moves the local view past one tag after
    // another. The prefix has to bring its own colon.
    XmlEdits edits(xml);
    while (const std::optional<XmlTag> tag = takeTag(xml))
        edits.insertBefore(tag->name, std::string(prefix));
    return edits.result();
}

// Collects additions to one style sheet. Lookups see the text as it was, not the additions, so a
// second new item for the same list would be given the index of the first; mergeStyles therefore
// adds to each list once.
class StylesMerge {
public:
    explicit StylesMerge(std::string_view xml) : edits_(xml) {}

    /// The index at which `list` has these `items` in a row, after adding them if need be.
    std::size_t findOrAdd(const XmlElement& list, std::string_view items)
    {
        const std::string wanted = withPrefix(items, list.tag.prefix());
        const std::vector<XmlElement> present = topElements(list.content);
        // The search starts at the end of the list, so the last match wins.
        for (std::size_t index = present.size(); index-- > 0;) {
            // The view runs from this item to the end of the list, which lets several items match
            // in one comparison. They must agree character for character.
            if (std::string_view(present[index].text.begin(), list.content.end()).starts_with(wanted))
                return index;
        }
        edits_.append(list, wanted);
        // An absent count is not introduced. With five items present and two added, the count
        // becomes 7 and the index returned is 5.
        if (list.tag.rawAttribute("count"))
            edits_.setAttribute(list.tag, "count", std::to_string(present.size() + topElements(items).size()));
        return present.size();
    }

    /// The id of the number format `code`. Ids in use keep their meaning: cells of earlier runs may have them.
    int declareNumberFormat(const std::optional<XmlElement>& list, const XmlElement& fonts, std::string_view code)
    {
        std::map<int, std::string> codes;
        for (const XmlElement& format : findElements(list ? list->content : "", "numFmt"))
            codes.emplace(leadingNumber(format.tag.attribute("numFmtId")), format.tag.attribute("formatCode"));

        int id = firstMergedFormatId;
        for (; codes.contains(id); ++id) {
            // An id that is taken by another code is passed over: if 2001 has a different one,
            // 2002 is tried next. The same code under an id below 2001 is not reused.
            if (codes[id] == code)
                return id;
        }
        const std::string format = numberFormat(id, code);
        if (list)
            findOrAdd(*list, format);
        else
            edits_.insertBefore(fonts.text, withPrefix("<numFmts>" + format + "</numFmts>", fonts.tag.prefix()));
        return id;
    }

    std::string result() const { return edits_.result(); }

private:
    XmlEdits edits_;
};

/// Excel repairs a workbook whose cells name a format that does not exist.
CellStyles defaultStylesIfPresent(const std::optional<XmlElement>& cellFormats)
{
    // The link index must lie inside the list. Otherwise dates and links both use format 0, that
    // of plain cells.
    const bool present = cellFormats && topElements(cellFormats->content).size() > CellStyles().link;
    return present ? CellStyles() : CellStyles{0, 0};
}

} // namespace

std::string newStyles(const Dialect& dialect, int dateFormatExcel)
{
    // All three custom codes are declared, whichever is chosen. The cell formats further down name
    // font 1, the link font, as it follows the default font in the list.
    std::string customFormats;
    for (std::size_t choice = 0; choice < std::size(customDateCodes); ++choice)
        customFormats += numberFormat(dateFormatIds[choice], customDateCodes[choice]);

    return concat(
        R"(<?xml version="1.0" encoding="utf-8"?><styleSheet xmlns=")", dialect.main, R"(">)", "<numFmts>",
        customFormats, "</numFmts>",
        R"(<fonts x14ac:knownFonts="1" xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac">)",
        defaultFont, linkFont, "</fonts>",
        R"(<fills><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)",
        "<borders><border><left/><right/><top/><bottom/><diagonal/></border></borders>",
        R"(<cellStyleXfs><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)",
        R"(<cellXfs><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" />)",
        dateAndLinkFormats(dateFormatIds[dateChoice(dateFormatExcel)], 1), "</cellXfs>",
        R"(<cellStyles><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)",
        R"(<tableStyles defaultTableStyle="TableStyleMedium2" defaultPivotStyle="PivotStyleMedium9"/></styleSheet>)");
}

MergedStyles mergeStyles(const std::string& xml, int dateFormatExcel, const NoticeHandler& notify)
{
    const std::optional<XmlElement> fonts = findElement(xml, "fonts");
    const std::optional<XmlElement> cellFormats = findElement(xml, "cellXfs");
    // In an empty list the first new format would become that of every plain cell.
    const auto isFilled = [](const std::optional<XmlElement>& list) {
        return list && !topElements(list->content).empty();
    };
    if (!isFilled(fonts) || !isFilled(cellFormats)) {
        // If both lists are missing or empty, only the notice about fonts is given. The styles are
        // returned unchanged.
        notify(isFilled(fonts) ? Notice::StylesWithoutCellFormats : Notice::StylesWithoutFonts, {}, {});
        return {xml, defaultStylesIfPresent(cellFormats)};
    }

    // The elements found above and the edits all refer to xml, so it must stay unchanged until the
    // result has been built.
    StylesMerge merge(xml);
    const std::size_t choice = dateChoice(dateFormatExcel);
    const int dateFormatId =
        choice < std::size(customDateCodes)
            ? merge.declareNumberFormat(findElement(xml, "numFmts"), *fonts, customDateCodes[choice])
            : dateFormatIds[choice];
    const std::size_t linkFontId = merge.findOrAdd(*fonts, linkFont);
    const std::size_t dateStyle = merge.findOrAdd(*cellFormats, dateAndLinkFormats(dateFormatId, linkFontId));
    // The link format was added or found directly behind the date format, hence the index plus
    // one.
    return {merge.result(), {dateStyle, dateStyle + 1}};
}

} // namespace xlsx_write
