#pragma once

#include <varnoque/cell.h>

#include <QStringList>

#include <vector>

namespace excel_read {

enum class ColumnMode { Automatic, Range, Count };
enum class RowMode { Automatic, ToTheEnd, Range, Count };

/// What takes the place of an error value such as #DIV/0!.
enum class ErrorCell { Missing, Nan, Empty, Zero, NotAvailable };

/// A cell with static storage. A choice that has no name gives the missing value.
Cell cellOf(ErrorCell choice);

/// Which part of a sheet becomes the table, and how.
struct TableOptions {
    ColumnMode columnMode = ColumnMode::Automatic;
    int firstColumn = 1; ///< A is 1
    int columnCount = 0;

    RowMode rowMode = RowMode::Automatic;
    qint64 firstRow = 0;
    qint64 rowCount = 0;

    bool hasHeader = true;
    bool mergeByName = false;
    Cell errorCell = missingTextCell;

    bool hasColumnRange() const { return columnMode == ColumnMode::Range || columnMode == ColumnMode::Count; }
    bool hasLastRow() const { return rowMode == RowMode::Range || rowMode == RowMode::Count; }
    bool hasFirstRow() const { return rowMode == RowMode::ToTheEnd || hasLastRow(); }
};

/// The columns of a run's table, as its first sheet defined them.
struct TableColumns {
    QStringList names;
    /// Where they start on that sheet.
    int firstColumn = 0;

    int count() const { return static_cast<int>(names.size()); }
};

/// The texts of a header row as column names; "C0", "C1", ... stand in for missing and empty ones.
QStringList columnNamesFrom(const std::vector<Cell>& header);

struct HeaderCell {
    int column;
    Cell text;
};

/// Says which column of the table receives each column of a sheet.
class ColumnMap {
public:
    static constexpr int none = -1;

    ColumnMap() = default;
    static ColumnMap byPosition(int firstColumn, int count);
    /// Matches header texts and names without case. Of equal texts, and of equal names, the first one counts.
    static ColumnMap byName(const std::vector<HeaderCell>& header, const QStringList& names);

    /// No sheet column outside these bounds has a target.
    int firstColumn() const { return firstColumn_; }
    int endColumn() const { return firstColumn_ + static_cast<int>(targets_.size()); }

    int targetOf(int column) const
    {
        const auto index = static_cast<std::size_t>(column - firstColumn_);
        return index < targets_.size() ? targets_[index] : none;
    }

private:
    int firstColumn_ = 0;
    std::vector<int> targets_;
};

/// A range of a sheet, ready to be read as rows of a table once one of these operations has been called.
class SheetTable {
public:
    virtual ~SheetTable() = default;

    /// For the first sheet of a run.
    virtual TableColumns defineColumns() = 0;
    /// For every further one.
    virtual void fitColumns(const TableColumns& columns) = 0;
};

} // namespace excel_read
