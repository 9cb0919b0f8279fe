#pragma once

#include "common/widgets/panel_helpers.h"

#include <QStringList>

/// Shows the custom list of columns of a readParquet action. Refresh it after every change of the list.
class ColumnsToReadModel final : public PanelTableModel {
public:
    explicit ColumnsToReadModel(const QStringList& names) : names_(names) {}

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const QStringList& names_;
};
