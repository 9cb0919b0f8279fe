#pragma once

#include "common/widgets/panel_helpers.h"
#include "tree_read/read_level.h"

class TreeReaderPanel;

/// The fields of one level: name, path, and for readXML's advanced interface whether it lists tag names.
class ReadFieldsModel final : public PanelTableModel {
public:
    enum Column { NameColumn, PathColumn, TagNameColumn };

    ReadFieldsModel(TreeReaderPanel& panel, int levelIndex, QObject* parent);

    std::vector<tree_read::ReadField>& fields() const;
    void setLevelIndex(int levelIndex) { levelIndex_ = levelIndex; }
    /// Appends the lines of the clipboard: "name<tab>path", or a path alone.
    void pasteRows();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool storeText(QString& field, const QVariant& value, const QModelIndex& index);

    TreeReaderPanel& panel_;
    int levelIndex_;
};
