/*
 * Follows the relationships between the parts of a package. A part's name gives the name of its
 * relationships part, whose XML is read and whose targets are turned into full part names. The
 * main part is found in the same way, starting from the empty name.
 */
#include "common/zip/package_parts.h"

#include "common/zip/package_xml.h"

#include <QDir>

namespace {

std::string_view lastStep(std::string_view path)
{
    // Without a slash, rfind gives npos, and adding 1 wraps it to 0: the whole path is the last
    // step.
    return path.substr(path.rfind('/') + 1);
}

QString partNameAsText(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

std::string partFolderOf(std::string_view part)
{
    return std::string(part.substr(0, part.rfind('/') + 1));
}

std::string relationshipsPartName(std::string_view part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty name gives
    // "_rels/.rels".
    return partFolderOf(part) + "_rels/" + std::string(lastStep(part)) + ".rels";
}

std::string resolvePartName(std::string_view owner, std::string_view target)
{
    const std::string path =
        target.starts_with('/') ? std::string(target) : "/" + partFolderOf(owner) + std::string(target);
    // For the owner "xl/worksheets/sheet1.xml", the target "../media/a.png" gives
    // "/xl/media/a.png", from which the slash is taken off.
    return QDir::cleanPath(QString::fromStdString(path)).sliced(1).toStdString();
}

std::vector<PartRelationship> readPartRelationships(ZipReader& package, std::string_view owner)
{
    std::vector<PartRelationship> relationships;
    const ZipEntry* entry = package.findPart(partNameAsText(relationshipsPartName(owner)));
    std::optional<std::string> xml = entry ? readZipEntry(package, *entry) : std::nullopt;
    if (!xml)
        return relationships;
    // The elements below are views into this string, so it has to outlive the loop.
    const std::string text = partTextInUtf8(std::move(*xml));
    const std::optional<XmlElement> root = findElement(text, "Relationships");
    if (!root)
        return relationships;
    for (const XmlElement& element : findElements(root->content, "Relationship")) {
        const std::string target = element.tag.attribute("Target");
        if (element.tag.attribute("TargetMode") == "External" || target.empty())
            continue;
        const std::string type = element.tag.attribute("Type");
        relationships.push_back(
            {element.tag.attribute("Id"), std::string(lastStep(type)), resolvePartName(owner, target)});
    }
    return relationships;
}

std::string findMainPart(ZipReader& package, std::string_view usualName)
{
    for (const PartRelationship& relationship : readPartRelationships(package, {})) {
        // A relationship that names an absent part is passed over, and the search goes on.
        if (relationship.type == "officeDocument" && package.findPart(partNameAsText(relationship.part)))
            return relationship.part;
    }
    return package.findPart(partNameAsText(usualName)) ? std::string(usualName) : std::string();
}
