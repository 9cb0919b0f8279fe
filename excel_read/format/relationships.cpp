#include "excel_read/format/relationships.h"

#include <QDir>

namespace excel_read {

StructureError Relationships::read(PartReader& part, const QString& owner)
{
    const qsizetype fileName = owner.lastIndexOf(u'/') + 1;
    if (failed(part.open(owner.first(fileName) + "_rels/" + owner.sliced(fileName) + ".rels")))
        return StructureError::NoRelationshipsPart;
    if (failed(part.descend({u"Relationships"})))
        return StructureError::NoRelationshipList;

    part.forEachChild([&] {
        const QString id = part.attribute(u"Id").toString();
        const QStringView type = part.attribute(u"Type");
        if (targetsById_.contains(id))
            return;
        const QString& target = targetsById_[id] = part.attribute(u"Target").toString();
        const QString& lastWord = typesById_[id] = type.sliced(type.lastIndexOf(u'/') + 1).toString();
        targetsByType_.insert(lastWord, target);
    });
    return part.isDamaged() ? StructureError::BadRelationship : StructureError::None;
}

QString folderOf(const QString& part)
{
    return part.first(part.lastIndexOf(u'/') + 1);
}

QString resolvePartName(const QString& owner, const QString& target)
{
    const QString path = target.startsWith(u'/') ? target : '/' + folderOf(owner) + target;
    return QDir::cleanPath(path).sliced(1);
}

QString findPartName(const PartReader& part, const QString& owner, const QString& target)
{
    const QString resolved = resolvePartName(owner, target);
    if (part.hasPart(resolved) || target.startsWith(u'/'))
        return resolved;
    const QString fromTop = resolvePartName({}, target);
    return part.hasPart(fromTop) ? fromTop : resolved;
}

} // namespace excel_read
