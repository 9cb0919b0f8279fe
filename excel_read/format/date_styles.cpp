/*
 * Reads the style sheet into a list with the date kind of each cell format. Number formats are
 * collected first, because a cell format looks up its kind as soon as it is read.
 */
#include "excel_read/format/date_styles.h"

#include <varnoque/xml_node.h>

#include <QHash>

namespace excel_read {

Status DateStyles::read(PartReader& part, const QString& name)
{
    if (failed(part.open(name)) || failed(part.descend({u"styleSheet"})))
        return Status::Failed;

    QHash<int, DateKind> customKinds;
    const auto readNumberFormat = [&] {
        if (const DateKind kind = dateKindOfFormatCode(part.attribute(u"formatCode")); kind != DateKind::None)
            customKinds.insert(xmltoi(part.attribute(u"numFmtId")), kind);
    };
    const auto readCellFormat = [&] {
        const int id = xmltoi(part.attribute(u"numFmtId"));
        // A kind is added even when it is None, since a cell's style is a position in this list.
        // Ids without a custom date format fall back to the built-in ones: 14 is a Date.
        kinds_.push_back(customKinds.value(id, dateKindOfBuiltInFormat(id)));
    };
    part.forEachChild([&] {
        if (part.is(u"numFmts"))
            part.forEachChild(readNumberFormat);
        else if (part.is(u"cellXfs"))
            part.forEachChild(readCellFormat);
    });
    return part.finish();
}

} // namespace excel_read
