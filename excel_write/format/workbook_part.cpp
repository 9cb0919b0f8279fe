/*
 * Holds the XML text of the workbook part together with a parsed list of its sheets, and edits
 * that text in place. The constructor checks that a sheet list exists and fills sheets_ from it;
 * later methods rely on that check. The elements are looked up afresh in xml_ by the methods that
 * need them, because an edit replaces the string they were found in. Adding a sheet changes both
 * xml_ and sheets_, which must stay in the same order, since a sheet's place in sheets_ also
 * serves as its scope number for defined names.
 */
#include "excel_write/format/workbook_part.h"

#include "common/zip/package_xml.h"
#include "excel_write/format/cell_reference.h"
#include "excel_write/format/source_package.h"

#include <QStringList>

#include <limits>

namespace xlsx_write {

namespace {

std::string newWorkbook()
{
    return concat(xmlDeclaration, R"(<workbook xmlns=")", transitional.main, R"(" xmlns:r=")",
                  transitional.relationships,
                  R"("><fileVersion appName="xl" lastEdited="4" lowestEdited="4" rupBuild="4506"/>)",
                  R"(<bookViews><workbookView xWindow="420" yWindow="792" windowWidth="22428" windowHeight="8676"/>)",
                  "</bookViews><sheets/></workbook>");
}

/// Extensions further down use some of the same names, so only the workbook's own children count.
std::optional<XmlElement> childOf(const XmlElement& workbook, std::string_view name)
{
    for (const XmlElement& child : topElements(workbook.content)) {
        if (child.tag.is(name))
            return child;
    }
    return std::nullopt;
}

/// The schema has the defined names right after this element.
XmlElement lastBeforeDefinedNames(const XmlElement& workbook)
{
    // The order of the names matters: externalReferences follows functionGroups in the schema, so
    // it is tried first to find the later of the two. The sheets element is the fallback, and
    // value() cannot fail on it because the constructor refuses a workbook without one.
    for (const std::string_view name : {"externalReferences", "functionGroups"}) {
        if (const std::optional<XmlElement> child = childOf(workbook, name))
            return *child;
    }
    return childOf(workbook, "sheets").value();
}

/// Whether the formulas of that sheet would get this definition for `name`. Excel ignores the case of names.
bool defines(const XmlTag& definition, const QString& name, std::size_t sheet)
{
    // The scope is a zero-based place in the sheet list, not a sheetId: localSheetId="2" belongs
    // to the third sheet. A definition without it holds for the whole workbook.
    const std::optional<std::string_view> scope = definition.rawAttribute("localSheetId");
    return (!scope || *scope == std::to_string(sheet)) &&
           name.compare(QString::fromStdString(definition.attribute("name")), Qt::CaseInsensitive) == 0;
}

} // namespace

WorkbookPart::WorkbookPart() : WorkbookPart(newWorkbook(), std::string(usualName)) {}

WorkbookPart::WorkbookPart(std::string xml, std::string partName) : xml_(std::move(xml)), partName_(std::move(partName))
{
    const XmlElement root = requireElement(xml_, "workbook", partName_);
    const std::optional<XmlElement> list = childOf(root, "sheets");
    if (!list)
        throwUnusable(partName_);
    // The dialect is recognised by the strict main namespace in the root tag; a root without it
    // counts as transitional.
    dialect_ = root.tag.text.find(strict.main) == std::string_view::npos ? transitional : strict;
    for (const XmlElement& sheet : findElements(list->content, "sheet")) {
        sheets_.push_back({QString::fromStdString(sheet.tag.attribute("name")),
                           leadingNumber(sheet.tag.attribute("sheetId")), sheet.tag.attribute("id")});
    }
}

bool WorkbookPart::isDate1904() const
{
    const std::optional<XmlElement> properties = childOf(requireElement(xml_, "workbook", partName_), "workbookPr");
    const std::string value = properties ? properties->tag.attribute("date1904") : "";
    // XML Schema booleans may be spelled either way. A missing element or attribute gives an empty
    // value and so false.
    return value == "1" || value == "true";
}

int WorkbookPart::highestSheetId() const
{
    // Starting from 0 gives the first sheet of a new workbook the id 1.
    int highest = 0;
    for (const SheetEntry& sheet : sheets_)
        highest = std::max(highest, sheet.sheetId);
    return highest;
}

QStringList WorkbookPart::sheetNames() const
{
    QStringList names;
    for (const SheetEntry& sheet : sheets_)
        names.append(sheet.name);
    return names;
}

void WorkbookPart::updateSheetList(const QString& name, const std::string& relationshipId)
{
    // The new id is the highest plus one, which would overflow here.
    if (highestSheetId() == std::numeric_limits<int>::max())
        throwUnusable(partName_);
    sheets_.push_back({name, highestSheetId() + 1, relationshipId});

    const XmlElement root = requireElement(xml_, "workbook", partName_);
    const XmlElement list = childOf(root, "sheets").value();
    // The id attribute is written with the prefix "r". Where the root binds that prefix to
    // something else or not at all, the new element brings its own binding.
    const bool prefixIsBound = root.tag.rawAttribute("xmlns:r") == dialect_.relationships;
    XmlEdits edits(xml_);
    edits.append(list, concat("<", list.tag.prefix(), R"(sheet name=")", escapeXmlAttribute(name.toStdString()),
                              R"(" sheetId=")", std::to_string(sheets_.back().sheetId), R"(" r:id=")", relationshipId,
                              prefixIsBound ? "" : concat(R"(" xmlns:r=")", dialect_.relationships), R"("/>)"));
    xml_ = edits.result();
}

void WorkbookPart::writeDefinedNames(const QString& name, std::size_t sheet, std::string_view cells)
{
    const XmlElement root = requireElement(xml_, "workbook", partName_);
    const std::string_view prefix = root.tag.prefix();
    // Within a quoted sheet name an apostrophe is doubled, so Bob's yields 'Bob''s'!$A$1:$C$9. The
    // copy keeps replace(), which works in place, away from the name in sheets_.
    const std::string sheetName = QString(sheets_.at(sheet).name).replace("'", "''").toStdString();
    std::string definition = concat("<", prefix, R"(definedName name=")", escapeXmlAttribute(name.toStdString()),
                                    R"(">')", escapeXmlAttribute(sheetName), "'!", cells, "</", prefix, "definedName>");

    XmlEdits edits(xml_);
    if (const std::optional<XmlElement> list = childOf(root, "definedNames")) {
        for (const XmlElement& old : findElements(list->content, "definedName")) {
            // The first match takes the new definition, and the exchange leaves an empty string
            // behind. Further matches, such as a global name beside one local to the sheet, are
            // thereby deleted, and the append below adds nothing. Without a match the definition
            // is still whole and gets appended.
            if (defines(old.tag, name, sheet))
                edits.replace(old.text, std::exchange(definition, {}));
        }
        edits.append(*list, definition);
    } else {
        edits.insertAfter(lastBeforeDefinedNames(root).text,
                          concat("<", prefix, "definedNames>", definition, "</", prefix, "definedNames>"));
    }
    xml_ = edits.result();
}

void WorkbookPart::requestFullCalculation()
{
    const std::optional<XmlElement> settings = childOf(requireElement(xml_, "workbook", partName_), "calcPr");
    if (!settings || !settings->tag.rawAttribute("calcId"))
        return;

    // The settings that follow the id go too: a manual calculation mode among them would defeat the request.
    std::string element = concat("<", settings->tag.name);
    for (const XmlAttribute& attribute : attributesOf(settings->tag)) {
        if (attribute.name == "calcId")
            break;
        // This attribute is added again below, and a repeated attribute would make the XML
        // malformed.
        if (attribute.name != "fullCalcOnLoad")
            element +=
                concat(" ", attribute.name, R"(=")", escapeXmlAttribute(unescapeXmlText(attribute.value)), R"(")");
    }
    XmlEdits edits(xml_);
    edits.replace(settings->text, element + R"( calcId="0" fullCalcOnLoad="1"/>)");
    xml_ = edits.result();
}

} // namespace xlsx_write
