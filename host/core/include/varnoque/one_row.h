#pragma once

#include <varnoque/cell.h>

#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

struct MetaInfo {
    MetaType type = MetaType::Text;
    int width = -1; ///< -1: not fixed

    bool operator==(const MetaInfo&) const = default;
};

/// One key of the order in which a table is sorted.
struct SortInfo {
    int column = 0;
};

/// Room for the text of a key or a float.
using NumberText = std::array<char16_t, 32>;

/// The row on an output pin: the table's columns and one cell for each. It owns no cell; the action that publishes
/// it keeps them valid until its row function is called again.
class VARNOQUE_API OneRow {
public:
    OneRow();
    OneRow(const OneRow&) = delete;
    OneRow& operator=(const OneRow&) = delete;

    int columnCount() const { return columnCount_; }
    const QString& colName(int column) const { return columns_->names.at(column); }
    MetaType getMetaType(int column) const { return columns_->metaData.at(column).type; }
    QStringList getColNamesDeep() const { return columns_->names; }
    QList<MetaInfo> getMetaDataDeep() const { return columns_->metaData; }
    /// The first key comes first; empty when no order is known.
    const QList<SortInfo>& sortInfos() const { return columns_->sortInfos; }
    QList<SortInfo> getSortInfosDeep() const { return columns_->sortInfos; }
    /// The first column of exactly that name, or -1.
    int getIndexOfColumn(const QString& name) const;

    /// Existing columns stay; new ones are unnamed text columns that hold the missing value.
    void setNumberOfColumns(int count);
    /// Also sets the number of columns.
    void setColName(const QStringList& names);
    void setColName(int column, const QString& name);
    /// Also sets the number of columns. A column whose type changes holds the missing value.
    void setMetaData(const QList<MetaInfo>& metaData);
    void setMetaType(int column, MetaType type);
    void setSortInfos(const QList<SortInfo>& sortInfos);

    const Cell* cells() const { return cells_; }
    Cell cell(int column) const { return cells_[column]; }
    void setCol(int column, Cell cell) { getAllColForWrite()[column] = cell; }

    /// The cell pointers for a reader to fill. They keep their values from row to row; the array stays in place
    /// until the number of columns changes or copyFrom is called.
    Cell* getAllColForWrite()
    {
        if (cells_ != ownCells_.data()) [[unlikely]]
            takeOwnCells();
        return ownCells_.data();
    }

    /// Shows the columns and cells of `source`, in constant time: valid as long as the cells of `source` are.
    void copyFrom(const OneRow& source)
    {
        if (columns_ != source.columns_) [[unlikely]]
            columns_ = source.columns_;
        columnCount_ = source.columnCount_;
        cells_ = source.cells_;
    }

    /// Back to a row without columns.
    void clear();

    /// The text of a cell of any type, without allocating: numbers are spelled into `scratch`. Null when missing.
    Utf16View col(int column, NumberText& scratch) const
    {
        return getMetaType(column) == MetaType::Text ? textOf(cells_[column]) : spellNumber(column, scratch);
    }

    /// The text of a cell of any type; null when missing. Allocates, so it is not for every cell of a table.
    QString col(int column) const;
    /// A text that is equal for two cells of a column exactly when the cells are; the missing value has its own.
    QString colForHash(int column) const;
    /// Nothing for the missing value and for a text that is no number.
    std::optional<double> colAsDouble(int column) const;
    /// missingKey for the missing value and for whatever a key cannot hold.
    std::uint32_t colAsKey(int column) const;

private:
    /// Shared by the rows of a chain of actions that pass rows on.
    struct Columns {
        QStringList names;
        QList<MetaInfo> metaData;
        QList<SortInfo> sortInfos;
    };

    Columns& ownColumns();
    void takeOwnCells();
    Utf16View spellNumber(int column, NumberText& scratch) const;

    std::shared_ptr<Columns> columns_;
    std::vector<Cell> ownCells_;
    const Cell* cells_ = nullptr;
    int columnCount_ = 0;
};
