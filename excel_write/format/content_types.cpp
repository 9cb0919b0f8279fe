/*
 * Holds the content types part as text and edits that text. Each change searches `xml_`, collects
 * its edits and then replaces `xml_` with the result, so what xml() returns is up to date after
 * each call.
 */
#include "excel_write/format/content_types.h"

#include "common/zip/package_xml.h"
#include "excel_write/format/source_package.h"
#include "excel_write/format/vocabulary.h"

namespace xlsx_write {

ContentTypes::ContentTypes()
    : xml_(concat(xmlDeclaration, R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"))
{
    declareAllRelationships();
    append(R"(Default Extension="xml" ContentType="application/xml")");
}

ContentTypes::ContentTypes(std::string xml) : xml_(std::move(xml))
{
    // append() looks for the same root again, so a text without it is refused at once.
    requireElement(xml_, "Types", partName);
}

void ContentTypes::declare(std::string_view part, std::string_view kind)
{
    // Leaves a part with one Override, even when it is declared twice.
    remove(part);
    append(concat(R"(Override PartName="/)", escapeXmlAttribute(part),
                  R"(" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.)", kind, R"(+xml")"));
}

void ContentTypes::remove(std::string_view part)
{
    const std::string key = partKey(part);
    XmlEdits edits(xml_);
    for (const XmlElement& element : findElements(xml_, "Override")) {
        // Both names go through partKey because PartName is written with a slash in front and
        // `part` comes without one.
        if (partKey(element.tag.attribute("PartName")) == key)
            edits.remove(element.text);
    }
    xml_ = edits.result();
}

void ContentTypes::declareAllRelationships()
{
    for (const XmlElement& element : findElements(xml_, "Default")) {
        if (partKey(element.tag.attribute("Extension")) == "rels")
            return;
    }
    append(R"(Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml")");
}

/// `element` is the name and the attributes of an empty element.
void ContentTypes::append(std::string_view element)
{
    const XmlElement root = requireElement(xml_, "Types", partName);
    XmlEdits edits(xml_);
    // With the root's own prefix, the new element lands in the root's namespace.
    edits.append(root, concat("<", root.tag.prefix(), element, "/>"));
    xml_ = edits.result();
}

} // namespace xlsx_write
