/*
 * Supplies the cells that replace error values, and decides the names of a table's columns and
 * which sheet column feeds each. Targets count up by position, or follow the header texts by name.
 */
#include "excel_read/format/sheet_table.h"

#include "common/text/string_cell.h"

#include <QHash>

#include <numeric>

namespace excel_read {

Cell cellOf(ErrorCell choice)
{
    static const OwnedCell nan(QStringLiteral("nan"));
    static const OwnedCell zero(QStringLiteral("0"));
    static const OwnedCell notAvailable(QStringLiteral("#N/A"));
    switch (choice) {
    case ErrorCell::Nan:
        return nan.get();
    case ErrorCell::Empty:
        return emptyTextCell;
    case ErrorCell::Zero:
        return zero.get();
    case ErrorCell::NotAvailable:
        return notAvailable.get();
    default:
        return missingTextCell;
    }
}

QStringList columnNamesFrom(const std::vector<Cell>& header)
{
    QStringList names;
    for (const Cell cell : header)
        names.append(textOf(cell).empty() ? QStringLiteral("C%1").arg(names.size()) : qStringFromBytes(cell));
    return names;
}

ColumnMap ColumnMap::byPosition(int firstColumn, int count)
{
    ColumnMap map;
    map.firstColumn_ = firstColumn;
    map.targets_.resize(count);
    std::iota(map.targets_.begin(), map.targets_.end(), 0);
    return map;
}

ColumnMap ColumnMap::byName(const std::vector<HeaderCell>& header, const QStringList& names)
{
    QHash<QString, int> unmatched;
    // Runs backwards so that the first of equal names is inserted last and wins: for "Id", "ID"
    // the key "id" ends at 0.
    for (int target = static_cast<int>(names.size()) - 1; target >= 0; --target)
        unmatched.insert(names[target].toLower(), target);

    ColumnMap map;
    for (const HeaderCell& cell : header) {
        const auto match = unmatched.constFind(qStringFromBytes(cell.text).toLower());
        // A column that has a target keeps it, so a second text for it uses up no name.
        if (match == unmatched.cend() || map.targetOf(cell.column) != none)
            continue;
        // Header cells may come in any column order, so the list never shrinks; a first match in
        // column 3 leaves none in columns 0 to 2.
        map.targets_.resize(std::max(map.endColumn(), cell.column + 1), none);
        map.targets_[cell.column] = *match;
        unmatched.erase(match);
    }
    return map;
}

} // namespace excel_read
