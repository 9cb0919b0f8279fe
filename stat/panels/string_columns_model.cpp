#include "stat/panels/string_columns_model.h"

#include <varnoque/main_ui.h>

int StringColumnsModel::rowCount(const QModelIndex& /*parent*/) const
{
    return static_cast<int>(lengths_.definitions.size());
}

int StringColumnsModel::columnCount(const QModelIndex& /*parent*/) const
{
    return ColumnCount;
}

QVariant StringColumnsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const StringColDef& definition = lengths_.definitions.at(index.row());
    switch (index.column()) {
    case Name:
        return definition.name;
    case FinalLength:
        return definition.l;
    case SuggestedLength:
        return lengths_.suggestedLength(definition);
    default:
        return definition.ol;
    }
}

bool StringColumnsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != FinalLength || role != Qt::EditRole)
        return false;
    int& length = lengths_.definitions.at(index.row()).l;
    if (length != value.toInt()) {
        MainUI::documentWasModified();
        length = value.toInt();
        emit dataChanged(index, index);
    }
    return true;
}

QVariant StringColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles{"Name", "Max Len", "Suggested Len", "Max Observed Len in Sample"};
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return titles.value(section);
}

Qt::ItemFlags StringColumnsModel::flags(const QModelIndex& index) const
{
    return PanelTableModel::flags(index).setFlag(Qt::ItemIsEditable, index.column() == FinalLength);
}
