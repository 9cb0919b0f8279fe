/*
 * Writes the parts of a new workbook with one sheet and leaves the sheet's entry open just after
 * the start tag of sheetData, ready for rows. The workbook part and the sheet's relationships are
 * not written here: the returned OpenSheet carries their entry names for the finishing step. A
 * failed write ends the work with an Error from requireWritten.
 */
#include "excel_write/format/new_package.h"

#include "excel_write/format/content_types.h"
#include "excel_write/format/sheet_name.h"

namespace xlsx_write {

namespace {

// workbookRelationships spells this path and the next relative to the workbook's folder, so they
// have to change together.
const std::string sheetPart = "xl/worksheets/sheet1.xml";
const std::string stylesPart = "xl/styles.xml";
// Ties the sheet list of the workbook to the relationship that leads to the sheet's part.
const std::string sheetRelationshipId = "rId1";

std::string contentTypes()
{
    ContentTypes types;
    types.declare(WorkbookPart::usualName, "sheet.main");
    types.declare(sheetPart, "worksheet");
    types.declare(stylesPart, "styles");
    return types.xml();
}

std::string packageRelationships()
{
    Relationships relationships;
    relationships.add("rId1", transitional, "officeDocument", WorkbookPart::usualName);
    return relationships.xml();
}

std::string workbookRelationships()
{
    Relationships relationships;
    relationships.add("rId2", transitional, "styles", "styles.xml");
    relationships.add(sheetRelationshipId, transitional, "worksheet", "worksheets/sheet1.xml");
    return relationships.xml();
}

} // namespace

OpenSheet createPackage(ZipWriter& output, const WriteOptions& options, const NoticeHandler& notify)
{
    requireWritten(output.addEntry(std::string(ContentTypes::partName), contentTypes()));
    requireWritten(output.addEntry(relationshipsPartName(""), packageRelationships()));
    requireWritten(output.addEntry(relationshipsPartName(WorkbookPart::usualName), workbookRelationships()));
    requireWritten(output.addEntry(stylesPart, newStyles(transitional, options.dateFormatExcel)));
    // Opened after the complete entries, because it stays open for the head and the rows.
    requireWritten(output.openLargeEntry(sheetPart));

    // Filling in `frame` also writes the sheet's head, so the entry has to be open by now.
    OpenSheet sheet{.workbookEntry = {.name = std::string(WorkbookPart::usualName)},
                    .frame = startEmptySheet(output, transitional),
                    .relationshipsEntry = {.name = relationshipsPartName(sheetPart)}};
    // No other sheets exist, so the name can change only for its length or its characters.
    sheet.workbook.updateSheetList(newSheetName(options.sheet.name, {}, notify), sheetRelationshipId);
    return sheet;
}

SheetFrame startEmptySheet(ZipWriter& output, const Dialect& dialect)
{
    // "r" is bound even though nothing here uses it: links turn up only when the head is already
    // written.
    requireWritten(output.write(concat(xmlDeclaration, R"(<worksheet xmlns=")", dialect.main, R"(" xmlns:r=")",
                                       dialect.relationships,
                                       R"("><sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetData>)")));
    // Starts with the end tag of sheetData, as Hyperlinks::writeHyperlinks expects.
    return {.tail = R"(</sheetData><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" )"
                    R"(footer="0.3"/></worksheet>)"};
}

void requireWritten(Status status)
{
    if (failed(status))
        throw Error{ErrorCode::CannotWrite};
}

} // namespace xlsx_write
