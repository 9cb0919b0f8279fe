#include "tree_read/panels/read_fields_model.h"

#include "tree_read/panels/tree_reader_panel.h"

#include <QApplication>
#include <QClipboard>

using tree_read::ReadField;

ReadFieldsModel::ReadFieldsModel(TreeReaderPanel& panel, int levelIndex, QObject* parent)
    : PanelTableModel(parent), panel_(panel), levelIndex_(levelIndex)
{
}

std::vector<ReadField>& ReadFieldsModel::fields() const
{
    return panel_.readerAction().levels[levelIndex_].fields;
}

void ReadFieldsModel::pasteRows()
{
    QStringList lines = QApplication::clipboard()->text().split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (const QString& line : std::as_const(lines)) {
        const QStringList parts = line.split(u'\t');
        const QString name = parts.front().trimmed();
        fields().push_back({.name = name, .path = parts.size() >= 2 ? parts[1].trimmed() : name});
    }
    refreshItemModel();
}

int ReadFieldsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(fields().size());
}

int ReadFieldsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : panel_.showsTagNames() ? 3 : 2;
}

QVariant ReadFieldsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount())
        return {};
    const ReadField& field = fields()[index.row()];
    switch (index.column()) {
    case NameColumn:
        return field.name;
    case PathColumn:
        return field.path;
    default:
        return field.tagName;
    }
}

bool ReadFieldsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    ReadField& field = fields()[index.row()];
    if (index.column() == NameColumn)
        return storeText(field.name, value, index);
    if (index.column() == PathColumn)
        return storeText(field.path, value, index);
    if (std::exchange(field.tagName, value.toBool()) != field.tagName) {
        emit dataChanged(index, index);
        panel_.propertiesChanged();
        if (!field.tagName)
            panel_.fieldsChanged(levelIndex_);
    }
    return true;
}

bool ReadFieldsModel::storeText(QString& field, const QVariant& value, const QModelIndex& index)
{
    const QString text = value.toString().trimmed();
    if (text != field) {
        field = text;
        emit dataChanged(index, index);
        panel_.propertiesChanged();
    }
    return true;
}

QVariant ReadFieldsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers = {tr("Column Name"), tr("XPath"), tr("Tag Names?")};
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return headers.value(section);
}

Qt::ItemFlags ReadFieldsModel::flags(const QModelIndex& index) const
{
    return PanelTableModel::flags(index) | Qt::ItemIsEditable;
}
