/*
 * Shows the table markers of an action as a flat table and writes edits back into them. Reads go
 * straight to the action's marker list; setData checks the index and leaves the field to store,
 * which passes the value to the panel. A style is shown and edited as an index into the action's
 * style lists, while its id is stored beside it.
 */
#include "office/panels/table_marker_model.h"

#include "common/widgets/action_panel.h"

namespace {

constexpr const char* titles[] = {"#Pin", "Marker", "Column widths", "Include headers", "Table Style"};

} // namespace

TableMarkerModel::TableMarkerModel(ActionPanel& panel, ActionWriteDocTable& action, QObject* parent)
    : PanelTableModel(parent), panel_(panel), action_(action)
{
}

int TableMarkerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(action_.markers.size());
}

int TableMarkerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TableMarkerModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const TableMarker& marker = action_.markers[index.row()];
    switch (index.column()) {
    case PinColumn:
        // The pin is not stored anywhere in the marker: it is the row, so moving a marker changes
        // its pin.
        return index.row();
    case MarkerColumn:
        return marker.markerName;
    case WidthsColumn:
        return marker.colWidths;
    case HeadersColumn:
        return marker.includeHeaders;
    case StyleColumn:
        // The style list can be shorter than when the index was set, or empty. Index 3 in a list
        // of three gives -1, no style.
        return marker.styleIndex < action_.styleIds.size() ? marker.styleIndex : -1;
    }
    return {};
}

QVariant TableMarkerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole) || section < 0 ||
        section >= ColumnCount)
        return {};
    return QString(titles[section]);
}

Qt::ItemFlags TableMarkerModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = PanelTableModel::flags(index);
    return index.column() == PinColumn ? flags : flags | Qt::ItemIsEditable;
}

bool TableMarkerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    if (store(action_.markers[index.row()], index.column(), value))
        emit dataChanged(index, index);
    // Also true when store changed nothing, as for the pin column; the view is told of a change
    // only above.
    return true;
}

bool TableMarkerModel::store(TableMarker& marker, int column, const QVariant& value)
{
    switch (column) {
    case MarkerColumn:
        return panel_.store(marker.markerName, value.toString());
    case WidthsColumn:
        return panel_.store(marker.colWidths, value.toString());
    case HeadersColumn:
        return panel_.store(marker.includeHeaders, value.toBool());
    case StyleColumn: {
        const int style = value.toInt();
        // The value is a place in the list: with four styles 0 to 3 are taken, and -1 leaves the
        // marker's style alone.
        if (style < 0 || style >= action_.styleIds.size())
            return false;
        // Set before the id, so that the index is already the new one while the panel stores. The
        // panel's listStyles later derives it from the id again.
        marker.styleIndex = style;
        return panel_.store(marker.styleID, action_.styleIds[style]);
    }
    }
    return false;
}
