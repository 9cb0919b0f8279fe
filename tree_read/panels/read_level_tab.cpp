#include "tree_read/panels/read_level_tab.h"

#include "common/widgets/enhanced_table_delegate.h"
#include "tree_read/panels/tree_reader_panel.h"
#include "ui_read_level_tab.h"

#include <varnoque/main_ui.h>

#include <QMessageBox>
#include <QScopedValueRollback>

using tree_read::ReadField;

namespace {

// In units of MainUI::pixelSize.
constexpr int nameWidth = 13;
constexpr int pathWidth = 22;

/// The column name for a path that Auto Fill-In found.
QString fieldName(QString path)
{
    if (path.isEmpty())
        return QStringLiteral("root_text");
    if (path.endsWith(u'?'))
        path = path.chopped(1) + "_isThere";
    return path.replace(QStringLiteral("\\\\"), QStringLiteral("\\"))
        .replace(QStringLiteral("\\/"), QStringLiteral("/"));
}

} // namespace

ReadLevelTab::ReadLevelTab(TreeReaderPanel& panel, int levelIndex)
    : QWidget(&panel), panel_(panel), levelIndex_(levelIndex), ui_(std::make_unique<Ui::ReadLevelTab>()),
      model_(panel, levelIndex, this)
{
    const QScopedValueRollback guard(refreshing_, true);
    ui_->setupUi(this);
    ui_->pbAdd->setIcon(getPlusIcon());
    ui_->pbRemove->setIcon(getMinusIcon());
    const bool isXml = panel.hasSubtagNames();
    setAllVisible({ui_->label_9, ui_->leSubTagName}, isXml);
    ui_->tableView->setModel(&model_);
    EnhancedTableDelegate::Columns columns;
    if (isXml)
        columns.checkColumns = {ReadFieldsModel::TagNameColumn};
    ui_->tableView->setItemDelegate(new EnhancedTableDelegate(columns, ui_->tableView));
    ui_->tableView->setColumnWidth(ReadFieldsModel::NameColumn, nameWidth * MainUI::pixelSize());
    ui_->tableView->setColumnWidth(ReadFieldsModel::PathColumn, pathWidth * MainUI::pixelSize());
    // Wide enough for its header.
    if (model_.columnCount() > ReadFieldsModel::TagNameColumn)
        ui_->tableView->resizeColumnToContents(ReadFieldsModel::TagNameColumn);
    connect(ui_->tableView, &MyTable::ctrlVPressed, this, &ReadLevelTab::on_pasteRows);
    ui_->pbAutoFill->setVisible(levelIndex == 0);
    showLevel(levelIndex);
}

ReadLevelTab::~ReadLevelTab() = default;

void ReadLevelTab::showLevel(int levelIndex)
{
    const QScopedValueRollback guard(refreshing_, true);
    levelIndex_ = levelIndex;
    model_.setLevelIndex(levelIndex);
    ui_->lePath->setText(level().initialPath);
    ui_->leSubTagName->setText(level().subtagName);
    model_.refreshItemModel();
}

void ReadLevelTab::setPathVisible(bool visible)
{
    setAllVisible({ui_->label_2, ui_->lePath}, visible);
}

void ReadLevelTab::commitEdits()
{
    commitOpenEditor(ui_->tableView);
}

tree_read::ReadLevel& ReadLevelTab::level() const
{
    return panel_.readerAction().levels[levelIndex_];
}

bool ReadLevelTab::storeTrimmed(QString& field, const QString& text)
{
    if (refreshing_ || text.trimmed() == field)
        return false;
    field = text.trimmed();
    panel_.propertiesChanged();
    return true;
}

void ReadLevelTab::on_lePath_textChanged(const QString& text)
{
    storeTrimmed(level().initialPath, text);
}

void ReadLevelTab::on_leSubTagName_textChanged(const QString& text)
{
    storeTrimmed(level().subtagName, text);
}

void ReadLevelTab::on_pbAdd_clicked()
{
    commitEdits();
    level().fields.emplace_back();
    showChange();
}

void ReadLevelTab::on_pbRemove_clicked()
{
    commitEdits();
    const QList<int> rows = selectedRowsOfView(ui_->tableView);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        level().fields.erase(level().fields.begin() + *row);
    showChange();
    panel_.fieldsChanged(levelIndex_);
}

void ReadLevelTab::on_pasteRows()
{
    commitEdits();
    model_.pasteRows();
    panel_.propertiesChanged();
}

void ReadLevelTab::on_pbAutoFill_clicked()
{
    commitEdits();
    if (!panel_.canAutoFill())
        return;
    const TreeReaderAction::Exploration exploration = panel_.readerAction().exploreFirstFile();
    for (const TreeReaderAction::Notice& notice : exploration.notices)
        QMessageBox::warning(this, notice.title, notice.text, QMessageBox::Ok, QMessageBox::NoButton);
    for (const QString& path : exploration.paths)
        level().fields.push_back({.name = fieldName(path), .path = path});
    showChange();
}

void ReadLevelTab::moveField(int step)
{
    commitEdits();
    const QList<int> rows = selectedRowsOfView(ui_->tableView);
    if (rows.isEmpty())
        return;
    const int row = rows.front();
    const int target = row + step;
    if (target < 0 || target >= model_.rowCount())
        return;
    std::swap(level().fields[row], level().fields[target]);
    model_.refreshItemModel();
    selectFieldRow(target);
    panel_.propertiesChanged();
}

void ReadLevelTab::selectFieldRow(int row)
{
    ui_->tableView->selectRow(row);
    ui_->tableView->scrollTo(model_.index(row, 0), QAbstractItemView::EnsureVisible);
}

void ReadLevelTab::showChange()
{
    model_.refreshItemModel();
    panel_.propertiesChanged();
}
