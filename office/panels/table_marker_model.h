#pragma once

#include "common/widgets/panel_helpers.h"
#include "office/write_doc_table_action.h"

class ActionPanel;

/// The table markers of writeDocTable, one in each row, which is also the input pin of its table. Every change goes
/// straight into the action.
class TableMarkerModel final : public PanelTableModel {
public:
    enum Column { PinColumn, MarkerColumn, WidthsColumn, HeadersColumn, StyleColumn, ColumnCount };

    TableMarkerModel(ActionPanel& panel, ActionWriteDocTable& action, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    bool store(TableMarker& marker, int column, const QVariant& value);

    ActionPanel& panel_;
    ActionWriteDocTable& action_;
};
