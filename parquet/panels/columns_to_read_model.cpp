/*
 * Presents the referenced list of names as a flat table of one column, read afresh at each call; a
 * valid parent has no children.
 */
#include "parquet/panels/columns_to_read_model.h"

int ColumnsToReadModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

int ColumnsToReadModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ColumnsToReadModel::data(const QModelIndex& index, int role) const
{
    // For a row beyond the list, value() yields an empty string instead of failing.
    return index.isValid() && role == Qt::DisplayRole ? names_.value(index.row()) : QVariant();
}

QVariant ColumnsToReadModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool isTitle = section == 0 && orientation == Qt::Horizontal;
    return isTitle && (role == Qt::DisplayRole || role == Qt::ToolTipRole) ? "Columns To Read" : QVariant();
}
