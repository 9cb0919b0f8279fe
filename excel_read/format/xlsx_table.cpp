#include "excel_read/format/xlsx_table.h"

namespace excel_read {

XlsxTable::XlsxTable(PartReader& part, const WorkbookPart& workbook, const TableOptions& options,
                     const XlsxOptions& xlsxOptions, XlsxObserver& observer)
    : part_(part), workbookPart_(workbook.partName), options_(options), xlsxOptions_(xlsxOptions), observer_(observer),
      rows_(part, strings_, xlsxOptions.readFormulas, observer),
      converter_(xlsxOptions, options.errorCell, workbook.date1904, observer)
{
}

StructureError XlsxTable::open(const QString& sheetId)
{
    Relationships relationships;
    if (const auto error = relationships.read(part_, workbookPart_); failed(error))
        return error;
    // Chart and dialog sheets stand in the list of sheets like worksheets, but their parts have no sheetData.
    if (const QString type = relationships.typeOf(sheetId); type == u"chartsheet" || type == u"dialogsheet") {
        cellLessKind_ = type == u"chartsheet" ? QStringLiteral("chart") : QStringLiteral("dialog");
        hasNoMoreRows_ = true;
        return StructureError::None;
    }
    if (const auto error = readSharedParts(relationships); failed(error))
        return error;
    const QString worksheet = findPartName(part_, workbookPart_, relationships.targetOf(sheetId));
    if (xlsxOptions_.extractLinks && failed(converter_.links.read(part_, worksheet)))
        return StructureError::BadHyperlinks;
    return openWorksheet(worksheet);
}

StructureError XlsxTable::readSharedParts(const Relationships& relationships)
{
    if (xlsxOptions_.datesByStyle) {
        const SharedPart styles = findSharedPart(relationships, QStringLiteral("styles"));
        if (styles.isMissing)
            observer_.missingStyles(styles.name);
        else if (!styles.name.isEmpty() && failed(converter_.styles.read(part_, styles.name)))
            observer_.damagedStyles();
    }
    const SharedPart strings = findSharedPart(relationships, QStringLiteral("sharedStrings"));
    if (strings.isMissing)
        observer_.missingSharedStrings(strings.name);
    return strings.isMissing || strings.name.isEmpty() ? StructureError::None : strings_.read(part_, strings.name);
}

/// The part of that type that the workbook's relationships name, or else the one of the usual name, which a workbook
/// without texts, say, may well lack.
XlsxTable::SharedPart XlsxTable::findSharedPart(const Relationships& relationships, const QString& type) const
{
    const QString usual = folderOf(workbookPart_) + type + ".xml";
    const bool hasUsual = part_.hasPart(usual);
    if (const QString target = relationships.targetOfType(type); !target.isEmpty()) {
        const QString named = findPartName(part_, workbookPart_, target);
        if (part_.hasPart(named) || !hasUsual)
            return {named, !part_.hasPart(named)};
    }
    return {hasUsual ? usual : QString(), false};
}

StructureError XlsxTable::openWorksheet(const QString& name)
{
    if (failed(rows_.open(name)))
        return StructureError::NoWorksheet;
    seekRow();

    const qint64 startRow = options_.hasFirstRow() ? options_.firstRow : rows_.row().number;
    currentRow_ = startRow + options_.hasHeader;
    if (options_.hasLastRow())
        endRow_ = (options_.rowMode == RowMode::Count ? currentRow_ : startRow) + options_.rowCount;
    hasHeader_ = options_.hasHeader && rows_.row().number == startRow;
    if (hasHeader_) {
        holdsRow_ = false;
        errorInNextRow_ = StructureError::BadRowAfterHeader;
    }
    return error_;
}

void XlsxTable::seekRow()
{
    do
        holdNextRow();
    while (holdsRow_ && (!givesColumns() || (options_.hasFirstRow() && rows_.row().number < options_.firstRow)));
}

/// A row that has only a height or formats cannot tell where the table lies.
bool XlsxTable::givesColumns() const
{
    return options_.hasColumnRange() || rowColumnSpan(rows_.row());
}

void XlsxTable::holdNextRow()
{
    const RowReader::Result result = rows_.next();
    holdsRow_ = result == RowReader::Result::Row;
    hasNoMoreRows_ = !holdsRow_;
    if (result == RowReader::Result::BadRow)
        error_ = errorInNextRow_;
    else if (result == RowReader::Result::BadSheet)
        error_ = StructureError::BadRow;
    errorInNextRow_ = StructureError::BadRow;
}

ColumnSpan XlsxTable::ownColumns() const
{
    if (!options_.hasColumnRange())
        return *rowColumnSpan(rows_.row());
    const int least = options_.columnMode == ColumnMode::Range ? 1 : 0;
    return {options_.firstColumn, options_.firstColumn + std::max(options_.columnCount, least) - 1};
}

TableColumns XlsxTable::defineColumns()
{
    const ColumnSpan span = ownColumns();
    map_ = ColumnMap::byPosition(span.first, span.count());
    isDateColumn_.assign(span.count(), false);
    std::vector<Cell> header(span.count(), missingTextCell);
    if (hasHeader_)
        fillRow(header.data());
    markDateColumns(span.first, span.count());
    return {columnNamesFrom(header), span.first};
}

void XlsxTable::fitColumns(const TableColumns& columns)
{
    // Matched by name, a date column stays one wherever it has moved to.
    const bool byName = options_.mergeByName && hasHeader_;
    map_ = byName ? headerNameMap(columns.names) : ColumnMap::byPosition(ownColumns().first, columns.count());
    markDateColumns(byName ? columns.firstColumn : ownColumns().first, columns.count());
}

void XlsxTable::markDateColumns(int firstColumn, int count)
{
    isDateColumn_.assign(count, false);
    if (xlsxOptions_.datesByStyle)
        return;
    for (const int column : xlsxOptions_.dateColumns) {
        if (column >= firstColumn && column < firstColumn + count)
            isDateColumn_[column - firstColumn] = true;
    }
}

/// A header cell answers to its stored text, and to what it would have become as a name: a date, or a link.
ColumnMap XlsxTable::headerNameMap(const QStringList& names)
{
    converter_.startRow(rows_.row().number);
    std::vector<HeaderCell> header;
    for (const SheetCell& cell : rows_.row().cells) {
        if (cell.text && cell.type != CellType::Unsupported) {
            header.push_back({cell.column, cell.text});
            header.push_back({cell.column, converter_.convert(cell, false)});
        }
    }
    return ColumnMap::byName(header, names);
}

bool XlsxTable::fillNextRow(Cell* cells)
{
    for (const int column : filledColumns_)
        cells[column] = missingTextCell;
    filledColumns_.clear();

    const bool keepsEmptyRows = !xlsxOptions_.dropEmptyRows;
    while (currentRow_ < endRow_) {
        if (!holdsRow_ && !hasNoMoreRows_)
            holdNextRow();
        if (hasNoMoreRows_ && (failed(error_) || !keepsEmptyRows || !options_.hasLastRow()))
            return false;
        if (holdsRow_ && rows_.row().number < currentRow_) {
            observer_.rowOutOfOrder(rows_.row().number);
            holdsRow_ = false;
            continue;
        }
        // A row of formats alone waits, as a gap does, for a row with a value: programs write such rows down to the
        // last row of the sheet, and the table ends with its last value.
        if (holdsRow_ && keepsEmptyRows && !rows_.row().holdsValue()) {
            holdsRow_ = false;
            continue;
        }
        // When empty rows are dropped, gaps take no row numbers.
        if (holdsRow_ && (rows_.row().number == currentRow_ || !keepsEmptyRows)) {
            fillRow(cells);
            holdsRow_ = false;
        }
        ++currentRow_;
        if (keepsEmptyRows || !filledColumns_.empty())
            return true;
    }
    return false;
}

void XlsxTable::fillRow(Cell* cells)
{
    converter_.startRow(rows_.row().number);
    for (const SheetCell& cell : rows_.row().cells) {
        const int target = map_.targetOf(cell.column);
        if (target == ColumnMap::none || cell.type == CellType::Empty)
            continue;
        cells[target] = converter_.convert(cell, isDateColumn_[target]);
        filledColumns_.push_back(target);
    }
}

} // namespace excel_read
