#pragma once

#include "common/widgets/writer_panel.h"
#include "tree_write/panels/items_table.h"
#include "tree_write/tree_writer_action.h"

class QTabWidget;
class WriteLevelTab;

/// The texts and measures in which the panels of writeJSON and writeXML differ.
struct TreePanelLook {
    QStringList kindTexts; ///< by item type
    int kindListWidth;     ///< in units of MainUI::pixelSize
    QString browseTitle;
    QString browseFilter;
    QString viewer; ///< relative to the application's folder
};

/// What the panels of writeJSON and writeXML share: a tab of parameters, then one tab for each level.
/// Their forms give the shared widgets the same names.
class TreeWriterPanel : public WriterPanel {
    Q_OBJECT

public:
    ~TreeWriterPanel() override;

    QSize sizeHint() const override;
    void commitEdits() override;
    void refreshDisplayOfProperties() override;

    TreeWriterAction& action() const { return action_; }
    const TreePanelLook& look() const { return look_; }

    /// Appends a level and its tab, and with `select` turns to it.
    void addLevel(bool select);
    /// Makes a level's name the title of its tab.
    void showLevelName(int levelIndex);
    void showParametersTab();

protected:
    TreeWriterPanel(QWidget* parent, TreeWriterAction& action, TreePanelLook look);

    /// Call once, after setupUi and while refreshing.
    void showSharedParameters();

private slots:
    void on_pbBrowse_clicked();
    void on_leFilename_textChanged(const QString& text);
    void on_cmbDatabaseMode_currentIndexChanged(int index) { store(action_.fileMode, index); }
    void on_cbCheckNameCollision_clicked(bool checked) { storeAlways(action_.checkNameCollision, checked); }
    void on_cbCreateDir_clicked(bool checked) { storeAlways(action_.createDir, checked); }
    void on_cbFloatToString_currentIndexChanged(int index);
    void on_cbAlways_clicked(bool checked) { storeAlways(action_.alwaysWrite, checked); }
    void on_cmbNullString_currentIndexChanged(int index) { store(action_.nullString, index); }
    void on_cmbNullNumber_currentIndexChanged(int index) { store(action_.nullNumber, index); }
    void on_cmbNaN_currentIndexChanged(int index) { store(action_.nan, index); }
    void on_pbPrefix_clicked();
    void on_pbSuffix_clicked();
    void on_pbAddLevel_clicked() { addLevel(true); }
    void on_pbAdd_clicked() { firstLevelItems_->addItem(); }
    void on_pbDelete_clicked() { firstLevelItems_->deleteItems(); }
    void on_pbUp_clicked() { firstLevelItems_->moveItemsUp(); }
    void on_pbDown_clicked() { firstLevelItems_->moveItemsDown(); }
    void delete_level(int levelIndex);
    void on_lblDownload_linkActivated(const QString&) { download(action_.fileName); }
    void on_lblOpen_linkActivated(const QString& link);

private:
    void showChoices();
    void showLevels();
    void addLevelTab(int levelIndex);
    void commitLevels();
    QString unusedLevelName() const;
    int levelCount() const { return static_cast<int>(action_.levels.size()); }
    WriteLevelTab* levelTab(int levelIndex) const;

    TreeWriterAction& action_;
    TreePanelLook look_;
    QTabWidget* tabWidget_ = nullptr;
    std::optional<ItemsTable> firstLevelItems_;
};
