/*
 * Shows the chart tags of a report action as a flat table and lets the user edit the pin and the
 * column of each axis. The model keeps no copy of the rows: it reads the action's tags on each
 * call and writes through the panel's store. The delegate decides how a cell is edited, with a
 * spin box for a pin and a modal picker for a column, and both end in the model's setData.
 */
#include "office/panels/chart_tag_model.h"

#include "common/widgets/action_panel.h"

#include <QColor>
#include <QMouseEvent>
#include <QSpinBox>

using office::axisCount;

namespace {

// Indexed by section, so it needs 1 + 2 * axisCount titles, in the order that isPinColumn and
// axisOf assume: pin before column for each axis.
constexpr const char* headers[] = {"Tag Name", "X:Pin",    "X:Column",    "Y:Pin",    "Y:Column",   "Z:Pin",
                                   "Z:Column", "Err+:Pin", "Err+:Column", "Err-:Pin", "Err-:Column"};

} // namespace

ChartTagTableModel::ChartTagTableModel(ActionPanel& panel, ActionWriteReport& action, QObject* parent)
    : PanelTableModel(parent), panel_(panel), action_(action)
{
}

int ChartTagTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(action_.tags.size());
}

int ChartTagTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant ChartTagTableModel::data(const QModelIndex& index, int role) const
{
    // The tags may have become fewer since the index was made.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const office::ChartTag& tag = action_.tags[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    // Columns 3 and 4 both give axis 1. The name column gives (0 - 1) / 2, which truncates to 0, a
    // valid index that is not used there.
    const auto axis = static_cast<std::size_t>(axisOf(column));
    if (role == Qt::DisplayRole) {
        if (column == 0)
            return tag.name;
        return isPinColumn(column) ? QVariant(tag.pinIdx[axis]) : QVariant(tag.column[axis]);
    }
    if (role == Qt::BackgroundRole) {
        if (column == 0)
            return QColor("#FFE0E0");
        // A negative pin marks an axis that takes no input from the table: its two cells are gray,
        // and neither the spin box nor the picker opens for them.
        return QColor(tag.pinIdx[axis] < 0 ? Qt::lightGray : Qt::white);
    }
    return {};
}

QVariant ChartTagTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount_)
        return {};
    return QString(headers[section]);
}

Qt::ItemFlags ChartTagTableModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = PanelTableModel::flags(index);
    return index.column() == 0 ? flags : flags | Qt::ItemIsEditable;
}

bool ChartTagTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() || index.column() == 0)
        return false;
    office::ChartTag& tag = action_.tags[static_cast<std::size_t>(index.row())];
    const auto axis = static_cast<std::size_t>(axisOf(index.column()));
    if (!isPinColumn(index.column())) {
        if (panel_.store(tag.column[axis], value.toString()))
            emit dataChanged(index, index);
        // True even when nothing was stored; only dataChanged tells whether the cell has a new
        // value.
        return true;
    }
    // A column of another pin would name nothing there.
    const int pin = value.toInt();
    // An axis with a negative pin keeps it, and no other axis can be given one here.
    if (tag.pinIdx[axis] < 0 || pin < 0 || !panel_.store(tag.pinIdx[axis], pin))
        return true;
    tag.column[axis].clear();
    // The range takes in the neighbour cleared above: a new Y pin in column 3 also repaints column
    // 4.
    emit dataChanged(index, index.siblingAtColumn(index.column() + 1));
    return true;
}

ChartTagDelegate::ChartTagDelegate(ActionPanel& panel, ActionWriteReport& action, QObject* parent)
    : QItemDelegate(parent), panel_(panel), action_(action)
{
}

QWidget* ChartTagDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // Without an editor the view opens none: the name is fixed, and a column is chosen in
    // editorEvent.
    if (!ChartTagTableModel::isPinColumn(index.column()))
        return nullptr;
    // With fewer than two input pins there is nothing to choose between.
    if (index.data().toInt() < 0 || action_.inputPinCount() < 2)
        return nullptr;
    auto* spinBox = new QSpinBox(parent);
    spinBox->setRange(0, action_.inputPinCount() - 1);
    (void)option;
    return spinBox;
}

void ChartTagDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* spinBox = qobject_cast<QSpinBox*>(editor))
        spinBox->setValue(index.data().toInt());
    else
        QItemDelegate::setEditorData(editor, index);
}

void ChartTagDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* spinBox = qobject_cast<QSpinBox*>(editor))
        model->setData(index, spinBox->value(), Qt::EditRole);
    else
        QItemDelegate::setModelData(editor, model, index);
}

bool ChartTagDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (!index.isValid())
        return true;
    const int column = index.column();
    if (event->type() != QEvent::MouseButtonPress || column == 0 || ChartTagTableModel::isPinColumn(column))
        return QItemDelegate::editorEvent(event, model, option, index);
    // The pin of a column stands in the cell to its left, so Y:Column (4) asks Y:Pin (3).
    const int pin = index.siblingAtColumn(column - 1).data().toInt();
    if (pin < 0)
        return false;
    // The picker is modal: the row may be gone when it closes.
    const QPersistentModelIndex cell(index);
    const std::optional<QString> chosen = panel_.chooseColumn(index.data().toString(), pin);
    // Going through setData keeps the store and the dataChanged signal in one place. A picker
    // closed without a choice leaves the cell as it was.
    if (chosen && cell.isValid())
        model->setData(cell, *chosen, Qt::EditRole);
    return true;
}
