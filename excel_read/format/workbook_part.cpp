#include "excel_read/format/workbook_part.h"

namespace excel_read {

StructureError WorkbookPart::read(PartReader& part)
{
    if (failed(part.open(QStringLiteral("xl/workbook.xml"))))
        return StructureError::NoWorkbookPart;
    if (failed(part.descend({u"workbook"})))
        return StructureError::NoSheetList;

    const PartReader::Depth workbook = part.depth();
    do {
        if (!part.nextChild(workbook))
            return StructureError::NoSheetList;
        if (part.is(u"workbookPr"))
            date1904 = part.attribute(u"date1904") == u"1" || part.attribute(u"date1904") == u"true";
    } while (!part.is(u"sheets"));

    part.forEachChild([&] {
        sheetNames.append(part.attribute(u"name").toString());
        sheetIds.append(part.attribute(u"id").toString());
    });
    return part.isDamaged() ? StructureError::BadSheetByName : StructureError::None;
}

QStringList xlsxSheetNames(ZipEntryInput& input)
{
    PartReader part(input);
    WorkbookPart workbook;
    std::ignore = workbook.read(part);
    input.close();
    return workbook.sheetNames;
}

} // namespace excel_read
