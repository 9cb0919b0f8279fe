#pragma once

#include "common/widgets/panel_helpers.h"
#include "stat/string_col_def.h"

#include <QSortFilterProxyModel>

/// The string column definitions of a SAS writer, one in each row. It edits them in place.
class StringColumnsModel final : public PanelTableModel {
public:
    enum Column { Name, FinalLength, SuggestedLength, ObservedLength, ColumnCount };

    explicit StringColumnsModel(StringLengths& lengths) : lengths_(lengths) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    StringLengths& lengths_;
};

/// Lets the view sort the definitions without changing their order in the action.
using StringColumnsProxyModel = QSortFilterProxyModel;
