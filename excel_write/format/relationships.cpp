/*
 * Reads the relationships of a part and collects changes to them. Additions are kept as finished
 * XML and removals as ids, and xml() merges both into the text that was read. The lookups go by
 * what was read, so they show neither additions nor removals.
 */
#include "excel_write/format/relationships.h"

#include "common/zip/package_xml.h"
#include "excel_write/format/cell_reference.h"
#include "excel_write/format/source_package.h"

namespace xlsx_write {

namespace {

constexpr std::string_view relationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view idStart = "rId";

std::string_view lastStep(std::string_view path)
{
    // A path without a slash is answered whole, as npos + 1 wraps to 0.
    return path.substr(path.rfind('/') + 1);
}

template <typename Predicate>
const Relationship* findIn(const std::vector<Relationship>& relationships, Predicate predicate)
{
    // The first match wins. The pointer leads into the vector that was searched and is valid only
    // as long as that is.
    const auto found = std::find_if(relationships.begin(), relationships.end(), predicate);
    return found == relationships.end() ? nullptr : &*found;
}

} // namespace

Relationships::Relationships()
    : xml_(concat(xmlDeclaration, R"(<Relationships xmlns=")", relationshipsNamespace, R"("></Relationships>)"))
{
}

Relationships::Relationships(std::string xml, std::string_view owner) : xml_(std::move(xml))
{
    const XmlElement root = requireElement(xml_, "Relationships", relationshipsPartName(owner));
    prefix_ = root.tag.prefix();
    for (const XmlElement& element : findElements(root.content, "Relationship")) {
        const std::string id = element.tag.attribute("Id");
        // External relationships are left out of `all_`, but their ids are taken all the same.
        takenIds_.insert(id);
        // "rId7" and "rId12" give 12. An id without a number, or with one too large for an int,
        // counts as 0.
        if (id.starts_with(idStart))
            highestNumber_ = std::max<std::int64_t>(highestNumber_, leadingNumber(id.substr(idStart.size())));
        // An external target is an address outside the package and cannot be resolved to a part
        // name. Without a TargetMode the target is internal.
        if (element.tag.attribute("TargetMode") != "External")
            all_.push_back({id, std::string(lastStep(element.tag.attribute("Type"))),
                            resolvePartName(owner, element.tag.attribute("Target"))});
    }
}

const Relationship* Relationships::withId(std::string_view id) const
{
    return findIn(all_, [id](const Relationship& relationship) { return relationship.id == id; });
}

const Relationship* Relationships::ofKind(std::string_view kind) const
{
    return findIn(all_, [kind](const Relationship& relationship) { return relationship.kind == kind; });
}

std::string Relationships::takeUnusedId()
{
    std::string id;
    // Counting up is not enough: after "rId2147483647" the next number may be taken by an id that
    // counted as 0 because it does not fit an int.
    do
        id = concat(idStart, std::to_string(++highestNumber_));
    while (takenIds_.contains(id));
    return id;
}

void Relationships::add(const std::string& id, const Dialect& dialect, std::string_view kind, std::string_view target)
{
    // The type ends in `kind`, which is the step that lastStep takes out again on reading.
    added_ += concat("<", prefix_, R"(Relationship Id=")", id, R"(" Type=")", dialect.relationships, "/", kind,
                     R"(" Target=")", escapeXmlAttribute(target), R"("/>)");
}

void Relationships::addHyperlink(const std::string& id, const Dialect& dialect, std::string_view url)
{
    // TargetMode keeps the URL from being taken for the name of a part.
    added_ += concat("<", prefix_, R"(Relationship Type=")", dialect.relationships, R"(/hyperlink" Id=")", id,
                     R"(" Target=")", escapeXmlAttribute(url), R"(" TargetMode="External"/>)");
}

std::string Relationships::xml() const
{
    // Both constructors see to it that the root exists.
    const XmlElement root = *findElement(xml_, "Relationships");
    XmlEdits edits(xml_);
    // Only elements that were read can be removed, so an id may be removed and added anew with
    // another target.
    for (const XmlElement& element : findElements(root.content, "Relationship")) {
        if (removed_.contains(element.tag.attribute("Id")))
            edits.remove(element.text);
    }
    if (!added_.empty())
        edits.append(root, added_);
    return edits.result();
}

} // namespace xlsx_write
