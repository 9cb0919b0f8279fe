/*
 * Finds the parts of a Word or PowerPoint package that matter to the writers, following its
 * relationships first and falling back on the usual names. findDocumentParts starts from the main
 * part, reaches the styles or slides from there and derives the folder for pictures. The names in
 * the result are those of package entries, except the media folder, which is computed and need not
 * exist yet. ChartParts reads the content types once when constructed, and contains then answers
 * from that.
 */
#include "office/format/document_parts.h"

#include "common/zip/package_parts.h"
#include "common/zip/package_xml.h"

#include <algorithm>

namespace office {

namespace {

constexpr std::string_view usualDocument = "word/document.xml";
constexpr std::string_view usualStyles = "word/styles.xml";
constexpr std::string_view usualPresentation = "ppt/presentation.xml";
constexpr std::string_view usualSlidePrefix = "ppt/slides/slide";
constexpr std::string_view usualSlideRelationshipsPrefix = "ppt/slides/_rels/slide";

QString asText(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

/// The name under which the package stores the part; empty when it has no such part.
std::string entryOf(const ZipReader& package, std::string_view part)
{
    // The stored name may be spelled differently from the name in a relationship, so the entry's
    // own spelling is returned.
    const ZipEntry* entry = part.empty() ? nullptr : package.findPart(asText(part));
    return entry ? entry->name : std::string();
}

/// The slides that the presentation names, with their relationships; the usual names where it names none.
void findSlides(ZipReader& package, const std::string& presentation, DocumentParts& parts)
{
    for (const PartRelationship& relationship : readPartRelationships(package, presentation)) {
        if (relationship.type != "slide")
            continue;
        // A relationship to a slide that the package lacks is passed over. The sets keep each name
        // once, however often it is referred to.
        if (std::string slide = entryOf(package, relationship.part); !slide.empty()) {
            parts.slides.insert(std::move(slide));
            if (std::string related = entryOf(package, relationshipsPartName(relationship.part)); !related.empty())
                parts.slideRelationships.insert(std::move(related));
        }
    }
    // One slide found this way is enough to rule out the search by name, so slides that the
    // presentation does not refer to are then left out.
    if (!parts.slides.empty())
        return;
    for (const ZipEntry& entry : package.entries()) {
        if (entry.name.starts_with(usualSlidePrefix))
            parts.slides.insert(entry.name);
        else if (entry.name.starts_with(usualSlideRelationshipsPrefix))
            parts.slideRelationships.insert(entry.name);
    }
}

std::string findStyles(ZipReader& package, const std::string& document)
{
    for (const PartRelationship& relationship : readPartRelationships(package, document)) {
        if (relationship.type == "styles") {
            // A styles relationship without a matching entry does not end the search; a later one
            // or the usual name may still fit.
            if (std::string styles = entryOf(package, relationship.part); !styles.empty())
                return styles;
        }
    }
    return entryOf(package, usualStyles);
}

} // namespace

DocumentParts findDocumentParts(ZipReader& package, DocumentKind kind)
{
    const bool word = kind == DocumentKind::Word;
    const std::string_view usualMain = word ? usualDocument : usualPresentation;
    const std::string main = findMainPart(package, usualMain);
    // Never empty, so the relationships and the media folder can be worked out even when
    // findMainPart returns nothing.
    const std::string mainName = main.empty() ? std::string(usualMain) : main;
    DocumentParts parts{.contentTypes = entryOf(package, "[Content_Types].xml"),
                        .main = entryOf(package, main),
                        .mainRelationships = entryOf(package, relationshipsPartName(mainName))};
    if (word) {
        parts.styles = findStyles(package, mainName);
        parts.mediaFolder = partFolderOf(mainName) + "media/";
    } else {
        findSlides(package, mainName, parts);
        // Slides name their pictures from their own folder, as "../media/".
        std::string slide = parts.slides.empty() ? std::string(usualSlidePrefix) : *parts.slides.begin();
        std::ranges::replace(slide, '\\', '/');
        // From "ppt/slides/slide1.xml" the path resolves to "ppt/media/picture", and its folder is
        // "ppt/media/"; the last word is only there to be cut off.
        parts.mediaFolder = partFolderOf(resolvePartName(slide, "../media/picture"));
    }
    return parts;
}

ChartParts::ChartParts(ZipReader& package, std::string_view usualFolder)
    : usualFolder_(foldedPartName(asText(usualFolder)))
{
    constexpr std::string_view chartType = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
    const ZipEntry* entry = package.findPart(u"[Content_Types].xml");
    // If the content types are absent or cannot be read, the set stays empty and only the usual
    // folder counts.
    std::optional<std::string> xml = entry ? readZipEntry(package, *entry) : std::nullopt;
    if (!xml)
        return;
    const std::string types = partTextInUtf8(std::move(*xml));
    for (const XmlElement& element : findElements(types, "Override")) {
        // Folded by the same function as the names in contains; the two would not match otherwise.
        if (element.tag.attribute("ContentType") == chartType)
            declared_.insert(foldedPartName(asText(element.tag.attribute("PartName"))));
    }
}

bool ChartParts::contains(const ZipEntry& entry) const
{
    const QString name = foldedPartName(asText(entry.name));
    // The prefix takes in everything below the folder, while declared parts must match by their
    // whole name.
    return name.startsWith(usualFolder_) || declared_.contains(name);
}

} // namespace office
