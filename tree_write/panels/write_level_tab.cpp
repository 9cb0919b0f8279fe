/*
 * Runs the tab of one level: its name, partitioning column and items. The tab holds an index, not
 * a level, so refresh() is what brings its widgets in line after the levels have shifted.
 */
#include "tree_write/panels/write_level_tab.h"

#include "tree_write/panels/tree_writer_panel.h"
#include "ui_write_level_tab.h"

WriteLevelTab::WriteLevelTab(TreeWriterPanel& panel, int levelIndex)
    : QWidget(&panel), panel_(panel), levelIndex_(levelIndex), ui_(std::make_unique<Ui::WriteLevelTab>())
{
    ui_->setupUi(this);
    ui_->pbDeleteLevel->setIcon(getMinusIcon());
    if (panel.action().dialect().hasCommaOption)
        ui_->label_4->setText(tr(R"(Repeat (each iteration is separated by a comma ","):)"));
    // Built only after setupUi, since the table is given this tab with its widgets.
    items_.emplace(panel, levelIndex, *this);
    refresh();
}

WriteLevelTab::~WriteLevelTab() = default;

void WriteLevelTab::refresh()
{
    ui_->leName->setText(level().name);
    showOnButton(ui_->pbPartitionVar, level().partitionCol);
    items_->refresh();
}

void WriteLevelTab::commitEdits()
{
    items_->commitEdits();
    on_leName_editingFinished();
}

void WriteLevelTab::on_leName_textChanged()
{
    // refresh() also triggers this slot through setText(). The text then equals the level's name,
    // so it does not pass for an edit.
    if (ui_->leName->text() == level().name)
        return;
    level().name = ui_->leName->text();
    nameChanged_ = true;
    panel_.showLevelName(levelIndex_);
}

void WriteLevelTab::on_leName_editingFinished()
{
    // Clearing the flag while reading it reports a rename once, even if commitEdits() and the
    // signal both arrive.
    if (std::exchange(nameChanged_, false))
        panel_.propertiesChanged();
}

void WriteLevelTab::on_pbAddLevel_clicked()
{
    panel_.addLevel(true);
}

void WriteLevelTab::on_pbDeleteLevel_clicked()
{
    // Comes before the signal, after which this index may belong to another level or to none.
    panel_.showParametersTab();
    emit delete_level(levelIndex_);
}

void WriteLevelTab::on_pbPartitionVar_clicked()
{
    panel_.pickColumn(level().partitionCol, ui_->pbPartitionVar);
}

tree_write::WriteLevel& WriteLevelTab::level() const
{
    return panel_.action().levels[levelIndex_];
}
