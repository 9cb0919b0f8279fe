/*
 * Turns the row elements of a worksheet into rows of typed cells, one row per call. Opening moves
 * the part reader to the sheet data and remembers its depth; each further call walks on to a row,
 * reads its cells and keeps their texts in a buffer that the next row resets. Shared string cells
 * point into the string table instead, so that table has to outlive the rows. Cells outside the
 * sheet and rows that leap beyond it are reported to the observer and passed over, while damage
 * ends the reading with a result of its own.
 */
#include "excel_read/format/row_reader.h"

#include "excel_read/format/cell_reference.h"
#include "excel_read/format/cell_text.h"

namespace excel_read {
namespace {

/// From the attribute "t": n, b, s, str, inlineStr or e.
CellType cellTypeOf(QStringView type)
{
    if (type.isEmpty() || type[0] == u'n')
        return CellType::Number;
    // Of the known types only "str" has a "t" in second place, which sets it apart from "s".
    if (type.size() > 1 && type[1] == u't')
        return CellType::FormulaResult;
    // The first letter decides. A type such as "d" ends up as unsupported, and its name becomes
    // the text of the cell.
    switch (type[0].unicode()) {
    case u's':
        return CellType::SharedString;
    case u'i':
        return CellType::InlineString;
    case u'b':
        return CellType::Boolean;
    case u'e':
        return CellType::Error;
    default:
        return CellType::Unsupported;
    }
}

struct CellAttributes {
    QStringView reference;
    QStringView type;
    QStringView style;
};

/// In one pass, since this is done for every cell.
CellAttributes cellAttributesOf(const PartReader& part)
{
    CellAttributes found;
    for (const TokenAttribute& attribute : part.attributes()) {
        if (attribute.name == u"r")
            found.reference = markup::trimBlanks(attribute.value);
        else if (attribute.name == u"t")
            found.type = markup::trimBlanks(attribute.value);
        else if (attribute.name == u"s")
            found.style = markup::trimBlanks(attribute.value);
    }
    return found;
}

} // namespace

bool SheetRow::holdsValue() const
{
    return std::ranges::any_of(cells, [](const SheetCell& cell) { return cell.type != CellType::Empty; });
}

std::optional<ColumnSpan> rowColumnSpan(const SheetRow& row)
{
    std::optional<ColumnSpan> span;
    for (const SheetCell& cell : row.cells) {
        if (cell.type == CellType::Empty)
            continue;
        // The first cell with a value starts the span and later ones widen it to either side, so
        // the cells need not be in order. Values in columns 7 and 3 give 3 to 7, a count of 5.
        const ColumnSpan known = span.value_or(ColumnSpan{cell.column, cell.column});
        span = {std::min(known.first, cell.column), std::max(known.last, cell.column)};
    }
    return span;
}

RowReader::RowReader(PartReader& part, const SharedStrings& strings, bool readFormulas, XlsxObserver& observer)
    : part_(part), strings_(strings), readFormulas_(readFormulas), observer_(observer)
{
}

Status RowReader::open(const QString& worksheet)
{
    if (failed(part_.open(worksheet)))
        return Status::Failed;
    // An Excel 4 macro sheet keeps its cells as a worksheet does.
    bool isSheet = false;
    // Depth 0 is outside all elements, so this looks at the root element.
    while (!isSheet && part_.nextChild(0))
        isSheet = part_.is(u"worksheet") || part_.is(u"macrosheet");
    if (!isSheet || failed(part_.descend({u"sheetData"})))
        return Status::Failed;
    // The depth by which next tells rows from anything nested deeper.
    sheetData_ = part_.depth();
    return Status::Ok;
}

RowReader::Result RowReader::next()
{
    while (part_.nextChild(sheetData_)) {
        if (!part_.is(u"row"))
            continue;
        const RowStatus status = readRow();
        if (status != RowStatus::OutsideSheet)
            return status == RowStatus::Damaged ? Result::BadRow : Result::Row;
    }
    // Damage between rows also makes nextChild return false. finish then fails, as it does for an
    // unreadable rest, so that a broken sheet is not taken for one that ended.
    return failed(part_.finish()) ? Result::BadSheet : Result::End;
}

RowReader::RowStatus RowReader::readRow()
{
    // Counts from the last row that was kept; before any row that is 0, so the first one without a
    // number is row 1.
    const qint64 following = row_.number + 1;
    const QStringView number = part_.attribute(u"r");
    // Some programs write more rows than a sheet can hold, but a leap out there would mean endless empty rows.
    const qint64 found = wholeNumberOf(number, following);
    // A row directly after the last one is taken even past the limit; only a jump is refused. The
    // refused row leaves row_ untouched, so the numbering goes on from the row before it.
    if (found > std::max(maxRows, following)) {
        observer_.outsideSheet(QStringLiteral("Row %1").arg(number));
        return RowStatus::OutsideSheet;
    }
    row_.number = found;
    row_.cells.clear();
    texts_.reset();

    for (const PartReader::Depth row = part_.depth(); part_.nextChild(row);) {
        if (part_.is(u"c") && failed(readCell()))
            return RowStatus::Damaged;
    }
    // Damage ends the loop above just as the row's end tag does, so it has to be asked for here.
    return part_.isDamaged() ? RowStatus::Damaged : RowStatus::Read;
}

Status RowReader::readCell()
{
    const int following = row_.cells.empty() ? 1 : row_.cells.back().column + 1;
    // These are views into the current tag, so they must be used up before the children are read.
    const auto [reference, type, style] = cellAttributesOf(part_);
    const int column = reference.isEmpty() ? following : columnNumberFromLetters(reference);
    if (column < 1 || column > maxColumns) {
        observer_.outsideSheet(reference.isEmpty() ? QStringLiteral("A cell of row %1").arg(row_.number)
                                                   : QStringLiteral("Cell %1").arg(reference));
        // Not an error: the rest of the row is still read, and the next nextChild skips whatever
        // this cell holds.
        return Status::Ok;
    }
    SheetCell& cell = row_.cells.emplace_back();
    cell.column = column;
    cell.type = cellTypeOf(type);
    cell.style = wholeNumberOf(style, 0);

    // An error cell is only looked into when formulas are wanted, since it may hold one. Otherwise
    // it stays an error without text.
    if (cell.type == CellType::Unsupported)
        cell.text = bytesFromQString(texts_, {type.utf16(), static_cast<std::size_t>(type.size())});
    else if (cell.type == CellType::InlineString)
        readInlineString(cell);
    else if (cell.type != CellType::Error || readFormulas_)
        readValue(cell);
    return Status::Ok;
}

void RowReader::readValue(SheetCell& cell)
{
    // A shared string cell is settled by its index alone, so a formula in it is passed over.
    const bool wantsFormula = readFormulas_ && cell.type != CellType::SharedString;
    Cell formula = nullptr;
    value_.clear();
    part_.forEachChild([&] {
        if (part_.is(u"v"))
            part_.appendText(value_);
        else if (wantsFormula && part_.is(u"f"))
            formula = readFormula();
    });

    const std::u16string_view value = markup::trimBlanks(value_);
    // A formula goes before any value and changes the type, even of an error cell or one without a
    // stored result.
    if (formula) {
        cell.type = CellType::Formula;
        cell.text = formula;
    } else if (cell.type == CellType::Error) {
        // Its value, such as #DIV/0!, gives way to the replacement of error values.
    } else if (value.empty()) {
        cell.type = CellType::Empty;
    } else if (cell.type == CellType::SharedString) {
        // Text that does not start with a digit becomes -1, which the table treats as outside and
        // answers with null.
        cell.text = strings_.at(wholeNumberOf(value, -1));
    } else {
        cell.text = cellFromStoredText(value, texts_);
    }
}

/// Null for a cell that only shares the formula of another.
Cell RowReader::readFormula()
{
    formula_.clear();
    part_.appendText(formula_);
    const std::u16string_view formula = markup::trimBlanks(formula_);
    if (formula.empty())
        return nullptr;
    // The view points into formula_ itself and is stale after this line, so the next one makes a
    // new view. " A1+B1 " becomes "=A1+B1".
    formula_.assign(formula).insert(0, 1, u'=');
    return bytesFromQString(texts_, std::u16string_view(formula_));
}

void RowReader::readInlineString(SheetCell& cell)
{
    value_.clear();
    part_.forEachChild([&] {
        if (part_.is(u"is"))
            appendStringItem(part_, value_);
    });
    // Nothing but blanks counts as empty, but any other text is passed on with the blanks at its
    // ends, unlike a stored value.
    if (markup::trimBlanks(value_).empty())
        cell.type = CellType::Empty;
    else
        cell.text = cellFromStoredText(value_, texts_);
}

} // namespace excel_read
