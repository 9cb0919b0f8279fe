#include "tree_write/panels/items_table.h"

#include "tree_write/panels/tree_writer_panel.h"
#include "tree_write/panels/write_item_delegate.h"

#include <varnoque/main_ui.h>

#include <QPushButton>
#include <QTableView>

namespace {

constexpr int columnWidthsInPixelSizes[WriteItemsModel::ColumnCount] = {24, 17, 12};

} // namespace

ItemsTable::ItemsTable(TreeWriterPanel& panel, int levelIndex, const QWidget& page)
    : panel_(panel), view_(page.findChild<QTableView*>("tableView")),
      model_(new WriteItemsModel(panel, levelIndex, view_))
{
    page.findChild<QPushButton*>("pbAddLevel")->setIcon(getPlusIcon());
    page.findChild<QPushButton*>("pbAdd")->setIcon(getPlusIcon());
    page.findChild<QPushButton*>("pbDelete")->setIcon(getMinusIcon());
    view_->setModel(model_);
    view_->setItemDelegate(new WriteItemDelegate(panel, *model_, view_));
    for (int column = 0; column < WriteItemsModel::ColumnCount; ++column)
        view_->setColumnWidth(column, columnWidthsInPixelSizes[column] * MainUI::pixelSize());
}

void ItemsTable::addItem()
{
    commitEdits();
    model_->items().emplace_back();
    showChange();
}

void ItemsTable::deleteItems()
{
    commitEdits();
    const QList<int> rows = selectedRowsOfView(view_);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        model_->items().erase(model_->items().begin() + *row);
    showChange();
}

void ItemsTable::commitEdits()
{
    commitOpenEditor(view_);
}

/// Selected rows that already stand at that end of the table stay where they are.
void ItemsTable::moveItems(Direction direction)
{
    commitEdits();
    QList<int> rows = selectedRowsOfView(view_);
    if (rows.isEmpty())
        return;
    const bool up = direction == Direction::Up;
    const int step = up ? -1 : 1;
    if (!up)
        std::reverse(rows.begin(), rows.end());

    int limit = up ? 0 : model_->rowCount() - 1;
    for (int& row : rows) {
        if (row != limit) {
            std::swap(model_->items()[row], model_->items()[row + step]);
            row += step;
        }
        limit = row - step;
    }
    showChange();
    view_->scrollTo(model_->index(rows.front(), WriteItemsModel::KindColumn));
    std::sort(rows.begin(), rows.end());
    selectRowsInView(view_, rows);
}

void ItemsTable::showChange()
{
    refresh();
    panel_.notify();
}
