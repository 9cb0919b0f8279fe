/*
 * Presents the items of one level as a table and writes edits back into the action. The model
 * keeps no copy: items() looks the level up in the panel's action at each call. fieldAt() is the
 * hub, as it derives from an item's type what its second and third cells mean, and data() and
 * setData() both follow it. Changing a type therefore changes the whole row, which setKind()
 * handles apart from the other edits.
 */
#include "tree_write/panels/write_items_model.h"

#include "tree_write/panels/tree_writer_panel.h"

using tree_write::ItemContent;
using tree_write::WriteItem;

namespace {

using Field = WriteItemsModel::Field;

// An empty optional equals none of these contents and ends as Field::None, as do contents that
// take no parameter.
Field parameterOf(std::optional<ItemContent> content)
{
    if (content == ItemContent::Text)
        return Field::Text;
    if (content == ItemContent::ListedColumns)
        return Field::Columns;
    if (content == ItemContent::OneColumn)
        return Field::FirstColumn;
    return content == ItemContent::SubLevel ? Field::CalledLevel : Field::None;
}

} // namespace

WriteItemsModel::WriteItemsModel(TreeWriterPanel& panel, int levelIndex, QObject* parent)
    : PanelTableModel(parent), panel_(panel), levelIndex_(levelIndex)
{
}

int WriteItemsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(items().size());
}

int WriteItemsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WriteItemsModel::data(const QModelIndex& index, int role) const
{
    // The delegate reads the display role even to fill its editors, so the edit role gets no value
    // here.
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const WriteItem& item = items()[index.row()];
    switch (fieldAt(index)) {
    case Field::Kind:
        return item.type;
    case Field::Text:
        return item.text;
    case Field::Columns:
        return item.columns;
    case Field::FirstColumn:
        return item.columns.isEmpty() ? QVariant() : item.columns.front();
    case Field::CalledLevel:
        return item.calledLevel;
    case Field::NamePrefix:
        return item.p1;
    default:
        return {};
    }
}

bool WriteItemsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    if (index.column() == KindColumn)
        setKind(index.row(), value.toInt());
    else if (setParameter(fieldAt(index), items()[index.row()], value))
        emit dataChanged(index, index);
    return true;
}

QVariant WriteItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QVariantList titles{"Item", "Parameter(s)", "Optional Parameter"};
    return orientation == Qt::Horizontal && role == Qt::DisplayRole ? titles.value(section) : QVariant();
}

Qt::ItemFlags WriteItemsModel::flags(const QModelIndex& index) const
{
    // Cells without a field are editable too; the delegate gives them no editor.
    return PanelTableModel::flags(index) | Qt::ItemIsEditable;
}

Field WriteItemsModel::fieldAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return Field::None;
    if (index.column() == KindColumn)
        return Field::Kind;
    const Field parameter = parameterOf(panel_.action().dialect().contentOf(items()[index.row()]));
    if (index.column() == ParameterColumn)
        return parameter;
    // Only a list of chosen columns has an option, so the third cell of other items stays empty.
    return parameter == Field::Columns ? Field::NamePrefix : Field::None;
}

std::vector<WriteItem>& WriteItemsModel::items() const
{
    // Looked up anew each time because adding a level can move the vector's elements.
    return panel_.action().levels[levelIndex_].items;
}

void WriteItemsModel::setKind(int row, int kind)
{
    if (items()[row].type == kind)
        return;
    // Must come before fieldAt(), which reads the new type from the item.
    items()[row].type = kind;
    if (fieldAt(index(row, ParameterColumn)) == Field::CalledLevel && items()[row].calledLevel.isEmpty()) {
        // With the first level alone there is nothing to call, so a second is made without leaving
        // the current tab.
        if (panel_.action().levels.size() == 1)
            panel_.addLevel(false);
        // Calls items() again, since addLevel() may have invalidated earlier references.
        items()[row].calledLevel = panel_.action().levels.back().name;
    }
    emit dataChanged(index(row, KindColumn), index(row, OptionColumn));
    panel_.notify();
}

/// Answers whether that counts as an edit.
bool WriteItemsModel::setParameter(Field field, WriteItem& item, const QVariant& value)
{
    switch (field) {
    case Field::Text:
        return panel_.store(item.text, value.toString());
    case Field::Columns:
        panel_.storeAlways(item.columns, value.toStringList());
        return true;
    case Field::FirstColumn:
        // Replaces the first column and keeps the rest: x put into a, b, c gives x, b, c, and into
        // an empty list just x.
        return panel_.store(item.columns, QStringList{value.toString()} + item.columns.mid(1));
    case Field::CalledLevel:
        return panel_.store(item.calledLevel, value.toString().trimmed());
    case Field::NamePrefix:
        panel_.storeAlways(item.p1, value.toString());
        return true;
    default:
        return false;
    }
}
