/*
 * Chooses by its type what a cell shows. Numbers and formula results go through the date check and
 * strings through the link check, while the other types give their stored text, the error cell or
 * the missing text. Both checks rest on the public styles and links, so these have to be filled
 * before cells are converted. startRow has to come before the cells of a row, because links are
 * looked up by row_ and new texts go into the buffer it resets.
 */
#include "excel_read/format/cell_converter.h"

#include "excel_read/format/number_parser.h"

namespace excel_read {
namespace {

DateSystem dateSystemOf(bool date1904, bool correct1900)
{
    if (date1904)
        return DateSystem::From1904;
    return correct1900 ? DateSystem::From1900 : DateSystem::From1899;
}

} // namespace

CellConverter::CellConverter(const XlsxOptions& options, Cell errorCell, bool date1904, XlsxObserver& observer)
    : dates_(dateSystemOf(date1904, options.correct1900), options.dateFormat),
      allDatesWithTime_(options.allDatesWithTime), errorCell_(errorCell), observer_(observer)
{
}

Cell CellConverter::convert(const SheetCell& cell, bool inDateColumn)
{
    switch (cell.type) {
    case CellType::Number:
    case CellType::FormulaResult:
        return convertValue(cell, inDateColumn);
    case CellType::SharedString:
    case CellType::InlineString:
        return convertString(cell);
    case CellType::Boolean:
    case CellType::Formula:
        return cell.text;
    case CellType::Error:
        return errorCell_;
    case CellType::Unsupported:
        observer_.unsupportedCell(qStringFromBytes(cell.text), row_);
        break;
    case CellType::Empty:
        break;
    }
    return missingTextCell;
}

Cell CellConverter::convertValue(const SheetCell& cell, bool inDateColumn)
{
    const DateKind kind = styles.kindOf(cell.style);
    if (kind == DateKind::None && !inDateColumn)
        return cell.text;
    // A formula's text such as "2024-01-31" starts like a number, but is no day number.
    const std::optional<ParsedNumber> serial = parseUtf16Double(textOf(cell.text));
    if (!serial || (cell.type == CellType::FormulaResult && !serial->isWholeText))
        return cell.text;
    // A date column wins over the style: even a cell without a date format gets the custom text.
    if (inDateColumn)
        return dates_.customText(serial->value, texts_).value_or(cell.text);
    // With allDatesWithTime_ set, a Date, Time or ElapsedTime style is shown as DateTime too.
    return dates_.standardText(serial->value, allDatesWithTime_ ? DateKind::DateTime : kind, texts_)
        .value_or(cell.text);
}

Cell CellConverter::convertString(const SheetCell& cell)
{
    if (!links.isEmpty()) {
        if (const QString target = links.targetAt({cell.column, row_}); !target.isEmpty())
            return linkText(cell, target);
    }
    return cell.text ? cell.text : missingTextCell;
}

Cell CellConverter::linkText(const SheetCell& cell, const QString& target)
{
    QString label = cell.text ? qStringFromBytes(cell.text) : QStringLiteral("URL");
    if (cell.type == CellType::SharedString)
        label.replace(u'"', QStringLiteral(R"("")"));
    // One call fills both places, so a "%2" inside the label stays as it is. Chained calls would
    // put the target there.
    return bytesFromQString(texts_, QStringLiteral(R"~(URL("%1","%2"))~").arg(label, target));
}

} // namespace excel_read
