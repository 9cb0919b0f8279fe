/*
 * Loads the relationships of a part into tables by id and by type, and turns their targets into
 * names of parts. Name resolution itself is left to the zip helpers, which work on standard
 * strings, so the functions here convert both ways.
 */
#include "excel_read/format/relationships.h"

#include "common/zip/package_parts.h"

namespace excel_read {

StructureError Relationships::read(PartReader& part, const QString& owner)
{
    if (failed(part.open(QString::fromStdString(relationshipsPartName(owner.toStdString())))))
        return StructureError::NoRelationshipsPart;
    if (failed(part.descend({u"Relationships"})))
        return StructureError::NoRelationshipList;

    part.forEachChild([&] {
        const QString id = part.attribute(u"Id").toString();
        const QStringView type = part.attribute(u"Type");
        // The first relationship with an id wins; a later one with that id enters none of the
        // tables.
        if (targetsById_.contains(id))
            return;
        const QString& target = targetsById_[id] = part.attribute(u"Target").toString();
        // Without a slash lastIndexOf gives -1, so the whole type is kept.
        const QString& lastWord = typesById_[id] = type.sliced(type.lastIndexOf(u'/') + 1).toString();
        // Where several relationships share a type, insert replaces the target, so the last one
        // read counts.
        targetsByType_.insert(lastWord, target);
    });
    return part.isDamaged() ? StructureError::BadRelationship : StructureError::None;
}

QString folderOf(const QString& part)
{
    return QString::fromStdString(partFolderOf(part.toStdString()));
}

QString resolvePartName(const QString& owner, const QString& target)
{
    return QString::fromStdString(::resolvePartName(owner.toStdString(), target.toStdString()));
}

QString findPartName(const PartReader& part, const QString& owner, const QString& target)
{
    const QString resolved = resolvePartName(owner, target);
    if (part.hasPart(resolved) || target.startsWith(u'/'))
        return resolved;
    const QString fromTop = resolvePartName({}, target);
    // When neither reading names a part, the relative one is the answer.
    return part.hasPart(fromTop) ? fromTop : resolved;
}

} // namespace excel_read
