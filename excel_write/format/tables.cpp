/*
 * Takes tables out of a sheet's tail when the coming rows would leave their header cells with
 * other text. The tail names tables by relationship id, so the ids are resolved through the
 * sheet's relationships part to table parts, and a table is then judged by its position and column
 * names. The source is read and not changed; the outcome is a new frame.tail.
 */
#include "excel_write/format/tables.h"

#include "excel_write/format/cell_reference.h"

namespace xlsx_write {

namespace {

bool titlesMatch(const XmlElement& table, std::size_t firstColumn, const std::vector<Column>& columns)
{
    std::size_t index = firstColumn;
    for (const XmlElement& column : findElements(table.content, "tableColumn")) {
        if (index >= columns.size() || columns[index++].name.toStdString() != column.tag.attribute("name"))
            return false;
    }
    return true;
}

bool keepsItsHeader(const XmlElement& table, std::int64_t firstRow, const WriteOptions& options)
{
    // For a table at "B5:D9" and rows written from 5 on, the header survives when a title row is
    // written and columns[1] to columns[3] bear the table's names. Written from 6 on, row 5 is not
    // touched.
    const CellReference header = firstCellOf(table.tag.attribute("ref"));
    if (table.tag.attribute("headerRowCount") == "0" || header.row < firstRow)
        return true;
    return options.titleRow && header.row == firstRow && titlesMatch(table, header.column, options.columns);
}

} // namespace

void removeOverwrittenTables(SheetFrame& frame, SourcePackage& source, const std::string& part,
                             const WriteOptions& options, const Notify& notify)
{
    const std::optional<XmlElement> list = findElement(frame.tail, "tableParts");
    if (!list || !source.contains(relationshipsPartOf(part)))
        return;
    const Relationships relationships(source.read(relationshipsPartOf(part)), part);
    const std::vector<XmlElement> references = findElements(list->content, "tablePart");

    XmlEdits edits(frame.tail);
    std::size_t kept = references.size();
    for (const XmlElement& reference : references) {
        const Relationship* relationship = relationships.withId(reference.tag.attribute("id"));
        // An id without a relationship gives empty text, in which no table is found, so its
        // reference stays.
        const std::string xml = relationship ? source.read(relationship->part) : "";
        const std::optional<XmlElement> table = findElement(xml, "table");
        if (table && !keepsItsHeader(*table, frame.firstRow, options)) {
            edits.remove(reference.text);
            --kept;
            notify(Notice::TableRemoved, QString::fromStdString(table->tag.attribute("displayName")));
        }
    }
    if (kept == references.size())
        return;
    // The count has to agree with the references left: 3 with one removed becomes 2. With none
    // left the whole list goes.
    if (kept == 0)
        edits.remove(list->text);
    else
        edits.setAttribute(list->tag, "count", std::to_string(kept));
    frame.tail = edits.result();
}

} // namespace xlsx_write
