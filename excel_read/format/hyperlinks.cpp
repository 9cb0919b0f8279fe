#include "excel_read/format/hyperlinks.h"

#include "excel_read/format/relationships.h"

namespace excel_read {

Status Hyperlinks::read(PartReader& part, const QString& worksheet)
{
    Relationships relationships;
    const StructureError relationshipsError = relationships.read(part, worksheet);
    if (failed(part.open(worksheet)))
        return Status::Failed;
    // Damage before the links is found again, and reported, when the rows are read.
    if (failed(part.descend({u"worksheet", u"hyperlinks"})))
        return Status::Ok;

    bool needsRelationships = false;
    part.forEachChild([&] {
        const QString id = part.attribute(u"id").toString();
        if (id.isEmpty()) // a link to a place in the workbook
            return;
        needsRelationships = true;
        targets_.insert(keyOf(splitCellReference(part.attribute(u"ref"))), relationships.targetOf(id));
    });
    return okIf(!part.isDamaged() && !(needsRelationships && relationshipsError == StructureError::BadRelationship));
}

} // namespace excel_read
