#pragma once

#include "common/widgets/panel_helpers.h"
#include "office/write_report_action.h"

#include <QItemDelegate>

class ActionPanel;

/// The chart tags of writeReport, one in each row: its name, then the pin and the column of each axis. Every change
/// goes straight into the action.
class ChartTagTableModel final : public PanelTableModel {
public:
    static constexpr int columnCount_ = 1 + 2 * office::axisCount;

    ChartTagTableModel(ActionPanel& panel, ActionWriteReport& action, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    static bool isPinColumn(int column) { return column > 0 && column % 2 == 1; }
    static int axisOf(int column) { return (column - 1) / 2; }

private:
    ActionPanel& panel_;
    ActionWriteReport& action_;
};

/// Edits pins in a spin box, where the action has several, and columns in the column picker of the axis's pin.
class ChartTagDelegate final : public QItemDelegate {
public:
    ChartTagDelegate(ActionPanel& panel, ActionWriteReport& action, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    ActionPanel& panel_;
    ActionWriteReport& action_;
};
