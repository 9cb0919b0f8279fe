#pragma once

#include "tree_write/panels/write_items_model.h"

class QTableView;

/// The table of one level's items, and what the buttons around it do.
class ItemsTable {
public:
    /// `page` holds the widgets tableView, pbAddLevel, pbAdd and pbDelete.
    ItemsTable(TreeWriterPanel& panel, int levelIndex, const QWidget& page);

    void addItem();
    void deleteItems();
    void moveItemsUp() { moveItems(Direction::Up); }
    void moveItemsDown() { moveItems(Direction::Down); }

    /// Stores what is being typed into a cell.
    void commitEdits();
    /// Shows the level that now has this table's index.
    void refresh() { model_->refreshItemModel(); }

private:
    enum class Direction { Up, Down };

    void moveItems(Direction direction);
    void showChange();

    TreeWriterPanel& panel_;
    QTableView* view_;
    WriteItemsModel* model_;
};
