#pragma once

#include "tree_read/panels/read_fields_model.h"

#include <QWidget>

namespace Ui {
class ReadLevelTab;
}

class TreeReaderPanel;

/// The tab of one level of readJSON or readXML: its path, its subtag name (readXML) and its fields, with Auto
/// Fill-In on the first level. Every edit goes straight into the action's level.
class ReadLevelTab final : public QWidget {
    Q_OBJECT

public:
    ReadLevelTab(TreeReaderPanel& panel, int levelIndex);
    ~ReadLevelTab() override;

    int levelIndex() const { return levelIndex_; }
    /// Shows the level at `levelIndex`, after an earlier one was removed.
    void showLevel(int levelIndex);
    void refreshFields() { model_.refreshItemModel(); }
    void setPathVisible(bool visible);
    /// Stores what is being typed into a cell.
    void commitEdits();

private slots:
    void on_lePath_textChanged(const QString& text);
    void on_leSubTagName_textChanged(const QString& text);
    void on_pbAdd_clicked();
    void on_pbRemove_clicked();
    void on_pasteRows();
    void on_pbAutoFill_clicked();
    void on_pbUp_clicked() { moveField(-1); }
    void on_pbDown_clicked() { moveField(1); }

private:
    tree_read::ReadLevel& level() const;
    bool storeTrimmed(QString& field, const QString& text);
    void moveField(int step);
    void selectFieldRow(int row);
    void showChange();

    TreeReaderPanel& panel_;
    int levelIndex_;
    bool refreshing_ = false;
    std::unique_ptr<Ui::ReadLevelTab> ui_;
    ReadFieldsModel model_;
};
