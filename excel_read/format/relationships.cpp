#include "excel_read/format/relationships.h"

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

QString workbookPartName(QString target)
{
    if (target.startsWith(u'/'))
        target.remove(0, 1);
    return target.startsWith(u"xl/") ? target : "xl/" + target;
}

} // namespace excel_read
