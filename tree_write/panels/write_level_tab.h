#pragma once

#include "tree_write/panels/items_table.h"

#include <QWidget>

namespace Ui {
class WriteLevelTab;
}

/// The tab of a level after the first. Its index never changes: when a level is deleted, the later ones move up a tab.
class WriteLevelTab final : public QWidget {
    Q_OBJECT

public:
    WriteLevelTab(TreeWriterPanel& panel, int levelIndex);
    ~WriteLevelTab() override;

    /// Shows the level that now has this tab's index.
    void refresh();
    void commitEdits();

signals:
    void delete_level(int levelIndex);

private slots:
    void on_leName_textChanged();
    void on_leName_editingFinished();
    void on_pbAddLevel_clicked();
    void on_pbDeleteLevel_clicked();
    void on_pbPartitionVar_clicked();
    void on_pbAdd_clicked() { items_->addItem(); }
    void on_pbDelete_clicked() { items_->deleteItems(); }
    void on_pbUp_clicked() { items_->moveItemsUp(); }
    void on_pbDown_clicked() { items_->moveItemsDown(); }

private:
    tree_write::WriteLevel& level() const;

    TreeWriterPanel& panel_;
    int levelIndex_;
    bool nameChanged_ = false;
    std::unique_ptr<Ui::WriteLevelTab> ui_;
    std::optional<ItemsTable> items_;
};
