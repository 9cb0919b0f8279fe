#include "tree_write/panels/tree_writer_panel.h"

#include "tree_write/panels/write_level_tab.h"

#include <varnoque/main_ui.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

constexpr int parametersTab = 0;

// In units of MainUI::pixelSize.
constexpr int widthForAllItemColumns = 58;
constexpr int fileModeListWidth = 35;
constexpr int spellingListWidth = 13;

constexpr int tabOfLevel(int levelIndex)
{
    return levelIndex + 1;
}

template <typename Enum>
void showChoice(QComboBox* combo, Enum choice, int listWidth)
{
    combo->setCurrentIndex(static_cast<int>(choice));
    widenDropDown(combo, listWidth * MainUI::pixelSize());
}

} // namespace

TreeWriterPanel::TreeWriterPanel(QWidget* parent, TreeWriterAction& action, TreePanelLook look)
    : WriterPanel(parent, action), action_(action), look_(std::move(look))
{
}

/// An open editor would otherwise commit as it loses the focus, and the views would ask their models for rows as they
/// are hidden, when only the QWidget is left of this panel. So both happen while the panel is whole.
TreeWriterPanel::~TreeWriterPanel()
{
    if (firstLevelItems_)
        commitLevels();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

QSize TreeWriterPanel::sizeHint() const
{
    return WriterPanel::sizeHint().expandedTo({widthForAllItemColumns * MainUI::pixelSize(), 0});
}

void TreeWriterPanel::commitEdits()
{
    if (const auto* name = findChild<QLineEdit*>("leFilename"); typedInto(name))
        on_leFilename_textChanged(name->text());
    commitRowFilter();
    commitLevels();
}

void TreeWriterPanel::refreshDisplayOfProperties()
{
    findChild<QLineEdit*>("leFilename")->setText(action_.fileName);
}

void TreeWriterPanel::addLevel(bool select)
{
    const int levelIndex = levelCount();
    action_.levels.push_back({.name = unusedLevelName()});
    addLevelTab(levelIndex);
    if (select)
        tabWidget_->setCurrentIndex(tabOfLevel(levelIndex));
    notify();
}

void TreeWriterPanel::showLevelName(int levelIndex)
{
    tabWidget_->setTabText(tabOfLevel(levelIndex), QString(action_.levels[levelIndex].name).replace(u'&', "&&"));
}

void TreeWriterPanel::showParametersTab()
{
    tabWidget_->setCurrentIndex(parametersTab);
}

void TreeWriterPanel::showSharedParameters()
{
    refreshDisplayOfProperties();
    findChild<QWidget*>("lblDownload")->setVisible(MainUI::isWebOn());
    findChild<QCheckBox*>("cbCheckNameCollision")->setChecked(action_.checkNameCollision);
    findChild<QCheckBox*>("cbCreateDir")->setChecked(action_.createDir);
    findChild<QCheckBox*>("cbAlways")->setChecked(action_.alwaysWrite);
    showRowFilter();
    showChoices();
    showLevels();
}

void TreeWriterPanel::showChoices()
{
    showChoice(findChild<QComboBox*>("cmbDatabaseMode"), action_.fileMode, fileModeListWidth);
    showChoice(findChild<QComboBox*>("cmbNullString"), action_.nullString, spellingListWidth);
    showChoice(findChild<QComboBox*>("cmbNullNumber"), action_.nullNumber, spellingListWidth);
    showChoice(findChild<QComboBox*>("cmbNaN"), action_.nan, spellingListWidth);
    // A format that the list lacks leaves its first entry showing.
    findChild<QComboBox*>("cbFloatToString")->setCurrentText(action_.floatToString);
}

void TreeWriterPanel::showLevels()
{
    tabWidget_ = findChild<QTabWidget*>("tabWidget");
    showOnButton(findChild<QAbstractButton*>("pbPrefix"), previewText(action_.prefix));
    showOnButton(findChild<QAbstractButton*>("pbSuffix"), previewText(action_.suffix));
    firstLevelItems_.emplace(*this, 0, *tabWidget_->widget(tabOfLevel(0)));
    for (int levelIndex = 1; levelIndex < levelCount(); ++levelIndex)
        addLevelTab(levelIndex);
}

void TreeWriterPanel::on_pbBrowse_clicked()
{
    if (const std::optional<QString> name = browseToSave(action_.fileName, look_.browseTitle, look_.browseFilter))
        findChild<QLineEdit*>("leFilename")->setText(*name);
}

/// Unlike every other edit, this one does not mark the document as modified.
void TreeWriterPanel::on_leFilename_textChanged(const QString& text)
{
    if (std::exchange(action_.fileName, text) != text && action_.globals())
        action_.globals()->setDataDirWrite(text);
}

void TreeWriterPanel::on_cbFloatToString_currentIndexChanged(int index)
{
    store(action_.floatToString, findChild<QComboBox*>("cbFloatToString")->itemText(index));
}

void TreeWriterPanel::on_pbPrefix_clicked()
{
    editFreeText(action_.prefix, findChild<QAbstractButton*>("pbPrefix"));
}

void TreeWriterPanel::on_pbSuffix_clicked()
{
    editFreeText(action_.suffix, findChild<QAbstractButton*>("pbSuffix"));
}

void TreeWriterPanel::on_lblOpen_linkActivated(const QString& link)
{
    openByLink(link, action_.fileName, look_.viewer);
}

void TreeWriterPanel::delete_level(int levelIndex)
{
    // The request was queued, and an earlier one may have taken the level.
    if (levelIndex < 1 || levelIndex >= levelCount())
        return;
    commitLevels();
    delete levelTab(levelCount() - 1);
    action_.levels.erase(action_.levels.begin() + levelIndex);
    for (int index = levelIndex; index < levelCount(); ++index) {
        levelTab(index)->refresh();
        showLevelName(index);
    }
    tabWidget_->setCurrentIndex(tabOfLevel(std::min(levelIndex, levelCount() - 1)));
    notify();
}

void TreeWriterPanel::addLevelTab(int levelIndex)
{
    auto* tab = new WriteLevelTab(*this, levelIndex);
    tabWidget_->addTab(tab, {});
    showLevelName(levelIndex);
    connect(tab, &WriteLevelTab::delete_level, this, &TreeWriterPanel::delete_level, Qt::QueuedConnection);
}

void TreeWriterPanel::commitLevels()
{
    firstLevelItems_->commitEdits();
    for (int levelIndex = 1; levelIndex < levelCount(); ++levelIndex)
        levelTab(levelIndex)->commitEdits();
}

QString TreeWriterPanel::unusedLevelName() const
{
    for (int number = levelCount() + 1;; ++number) {
        const QString name = QString("L%1").arg(number);
        const auto hasName = [&name](const tree_write::WriteLevel& level) { return level.name == name; };
        if (std::none_of(action_.levels.begin(), action_.levels.end(), hasName))
            return name;
    }
}

WriteLevelTab* TreeWriterPanel::levelTab(int levelIndex) const
{
    return static_cast<WriteLevelTab*>(tabWidget_->widget(tabOfLevel(levelIndex)));
}
