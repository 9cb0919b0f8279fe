#pragma once

#include "common/widgets/panel_helpers.h"
#include "tree_write/format/levels.h"

class TreeWriterPanel;

/// The items of one level, one in each row. Every change goes straight into the action.
class WriteItemsModel final : public PanelTableModel {
public:
    enum Column { KindColumn, ParameterColumn, OptionColumn, ColumnCount };

    /// What a cell shows and edits.
    enum class Field { None, Kind, Text, Columns, FirstColumn, CalledLevel, NamePrefix };

    WriteItemsModel(TreeWriterPanel& panel, int levelIndex, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Field fieldAt(const QModelIndex& index) const;
    /// Valid until a level is added or removed.
    std::vector<tree_write::WriteItem>& items() const;

private:
    void setKind(int row, int kind);
    bool setParameter(Field field, tree_write::WriteItem& item, const QVariant& value);

    TreeWriterPanel& panel_;
    int levelIndex_;
};
