/*
 * Reads the shared strings of a workbook into cells that live in the table's own buffer, in the
 * order of the part, since other cells refer to them by position.
 */
#include "excel_read/format/shared_strings.h"

#include "excel_read/format/cell_text.h"

namespace excel_read {

StructureError SharedStrings::read(PartReader& part, const QString& name)
{
    if (failed(part.open(name)) || failed(part.descend({u"sst"})))
        return StructureError::NoStringTable;

    std::u16string text;
    part.forEachChild([&] {
        text.clear();
        appendStringItem(part, text);
        // An empty item still takes a place, or the numbers of all later texts would shift.
        cells_.push_back(text.empty() ? missingTextCell : cellFromStoredText(text, texts_));
    });
    return failed(part.finish()) ? StructureError::BadSharedString : StructureError::None;
}

} // namespace excel_read
