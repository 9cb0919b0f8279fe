/*
 * Edits the XML that follows a sheet's rows so that it agrees with the rows about to replace the
 * old ones. Both entry points look up one list in frame.tail, judge its entries with a predicate,
 * and let removeFromList write the shortened text back. Table definitions are in parts of their
 * own, reached through the sheet's relationships, while merged ranges stand in the tail itself.
 */
#include "excel_write/format/sheet_tail.h"

namespace xlsx_write {

namespace {

/// Removes the children of `list` that are `unwanted`, and the list with the last of them: it must not be empty.
template <typename Predicate>
void removeFromList(std::string& xml, const XmlElement& list, Predicate unwanted)
{
    const std::vector<XmlElement> items = topElements(list.content);
    XmlEdits edits(xml);
    std::size_t kept = 0;
    for (const XmlElement& item : items) {
        if (unwanted(item.tag))
            edits.remove(item.text);
        else
            ++kept;
    }
    if (kept == items.size())
        return;
    if (kept == 0)
        edits.remove(list.text);
    else
        edits.setAttribute(list.tag, "count", std::to_string(kept));
    // The elements and tags are views into the old text, so it is replaced only after their last
    // use.
    xml = edits.result();
}

bool titlesMatch(const XmlElement& table, std::size_t firstColumn, const std::vector<Column>& columns)
{
    std::size_t index = firstColumn;
    for (const XmlElement& column : findElements(table.content, "tableColumn")) {
        // A table that reaches past the written columns does not match either: one that starts at
        // index 2 and has three columns needs columns[2] to columns[4].
        if (index >= columns.size() || columns[index++].name.toStdString() != column.tag.attribute("name"))
            return false;
    }
    return true;
}

bool keepsItsHeader(const XmlElement& table, std::int64_t firstRow, const WriteOptions& options)
{
    const CellReference header = parseRange(table.tag.attribute("ref")).first;
    // Neither a table without a header row nor one whose header lies above the first new row loses
    // a header cell.
    if (table.tag.attribute("headerRowCount") == "0" || header.row < firstRow)
        return true;
    return options.titleRow && header.row == firstRow && titlesMatch(table, header.column, options.columns);
}

bool hidesAnyOf(const CellRange& merged, const CellRange& written)
{
    const CellRange common{
        {std::max(merged.first.row, written.first.row), std::max(merged.first.column, written.first.column)},
        {std::min(merged.last.row, written.last.row), std::min(merged.last.column, written.last.column)}};
    // Sharing just the top left cell of a merge hides nothing: the merge B2:C3 survives writing
    // A1:B2, but writing A1:C2 also fills C2 and splits it.
    return common.first.row <= common.last.row && common.first.column <= common.last.column &&
           common.last != merged.first;
}

} // namespace

void removeOverwrittenTables(SheetFrame& frame, SourcePackage& source, const std::string& part,
                             const WriteOptions& options, const NoticeHandler& notify)
{
    const std::optional<XmlElement> list = findElement(frame.tail, "tableParts");
    if (!list || !source.contains(relationshipsPartName(part)))
        return;
    const Relationships relationships(source.read(relationshipsPartName(part)), part);
    removeFromList(frame.tail, *list, [&](const XmlTag& reference) {
        const Relationship* relationship = relationships.withId(reference.attribute("id"));
        const std::string xml = relationship ? source.read(relationship->part) : "";
        const std::optional<XmlElement> table = findElement(xml, "table");
        // A reference that leads to no table stays in the list.
        if (!table || keepsItsHeader(*table, frame.firstRow, options))
            return false;
        notify(Notice::TableRemoved, QString::fromStdString(table->tag.attribute("displayName")), {});
        return true;
    });
}

void unmergeWrittenCells(SheetFrame& frame, const CellRange& written)
{
    if (const std::optional<XmlElement> list = findElement(frame.tail, "mergeCells")) {
        removeFromList(frame.tail, *list,
                       [&](const XmlTag& merged) { return hidesAnyOf(parseRange(merged.attribute("ref")), written); });
    }
}

} // namespace xlsx_write
