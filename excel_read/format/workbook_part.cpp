#include "excel_read/format/workbook_part.h"

#include "excel_read/format/relationships.h"

namespace excel_read {

namespace {

/// The part that the package's own relationships name as its main one, or the usual one where they name none that the
/// package holds.
QString mainPartName(PartReader& part)
{
    Relationships package;
    std::ignore = package.read(part, {});
    const QString target = package.targetOfType(QStringLiteral("officeDocument"));
    const QString named = target.isEmpty() ? QString() : findPartName(part, {}, target);
    return !named.isEmpty() && part.hasPart(named) ? named : WorkbookPart::usualName.toString();
}

} // namespace

StructureError WorkbookPart::read(PartReader& part)
{
    partName = mainPartName(part);
    if (failed(part.open(partName)))
        return StructureError::NoWorkbookPart;
    // The main part of a document or a presentation is no workbook part.
    if (failed(part.descend({u"workbook"})))
        return partName == usualName ? StructureError::NoSheetList : StructureError::NoWorkbookPart;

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
