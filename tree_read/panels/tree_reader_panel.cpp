/*
 * Carries values between the form's shared widgets and a TreeReaderAction, and keeps one tab per
 * level. showSharedParameters() fills the form and builds the tabs; from then on the slots write
 * single edits back, and commitEdits() collects what is still being typed. Tab n edits level n, so
 * adding or removing a level changes the vector and the tab widget together, after pending edits
 * are committed.
 */
#include "tree_read/panels/tree_reader_panel.h"

#include "tree_read/panels/read_level_tab.h"

#include <varnoque/main_ui.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// In units of MainUI::pixelSize.
constexpr int sourceListWidth = 24;
constexpr int heightForSomeFields = 40;

QString levelTitle(int levelIndex)
{
    return TreeReaderPanel::tr("Level %1").arg(levelIndex + 1);
}

} // namespace

TreeReaderPanel::TreeReaderPanel(QWidget* parent, TreeReaderAction& action, ReaderPanelLook look)
    : ActionPanel(parent, action, Notify::Properties), action_(action), look_(std::move(look))
{
}

/// An open editor would otherwise commit as it loses the focus, and the tables would ask their models for columns,
/// when only the QWidget is left of this panel.
TreeReaderPanel::~TreeReaderPanel()
{
    // Null until showSharedParameters() has run; there are no tabs to commit or delete then.
    if (tabWidget_ == nullptr)
        return;
    commitLevelEdits();
    // Deleting a page takes it out of the QTabWidget, so the next one moves to index 0 and the
    // loop ends.
    while (tabWidget_->count() > 0)
        delete tabWidget_->widget(0);
}

QSize TreeReaderPanel::sizeHint() const
{
    // The width of 0 leaves the base class's width alone; the height becomes at least 40 units,
    // which is 400 if pixelSize() is 10.
    return ActionPanel::sizeHint().expandedTo({0, heightForSomeFields * MainUI::pixelSize()});
}

void TreeReaderPanel::commitEdits()
{
    if (const auto* name = widget<QLineEdit>("leFilename"); typedInto(name))
        on_leFilename_textChanged(name->text());
    if (const auto* timeOut = widget<QSpinBox>("leTimeOut"); typedInto(timeOut))
        on_leTimeOut_valueChanged(timeOut->value());
    commitLevelEdits();
}

void TreeReaderPanel::refreshDisplayOfProperties()
{
    // Must outlive the next line: setText() emits textChanged, which runs
    // on_leFilename_textChanged() although the user typed nothing.
    const auto guard = refreshing();
    widget<QLineEdit>("leFilename")->setText(action_.fileName);
}

void TreeReaderPanel::showSharedParameters()
{
    widget<QAbstractButton>("pbAddLevel")->setIcon(getPlusIcon());
    widget<QAbstractButton>("pbRemoveLevel")->setIcon(getMinusIcon());
    tabWidget_ = widget<QTabWidget>("tabWidget");
    for (int levelIndex = 0; levelIndex < levelCount(); ++levelIndex)
        addLevelTab(levelIndex);
    widget<QLineEdit>("leFilename")->setText(action_.fileName);
    widget<QSpinBox>("sbBufferSize")->setValue(action_.bufferSize);
    widget<QSpinBox>("sbAutoFillNRows")->setValue(action_.autoFillNRows);
    widget<QSpinBox>("leTimeOut")->setValue(action_.timeOut);
    widget<QCheckBox>("cbAbortMissing")->setChecked(action_.abortIfMissing);
    widget<QCheckBox>("cbOutputSubtags")->setChecked(action_.outputSubTags);
    auto* source = widget<QComboBox>("cmbSource");
    // The entries of cmbSource must stand in the order of the SourceMode values.
    source->setCurrentIndex(static_cast<int>(action_.fromInputPin));
    widenDropDown(source, sourceListWidth * MainUI::pixelSize());
    showOnButton(widget<QAbstractButton>("pbXMLCol"), action_.sourceColumn);
    // Comes after the file name is set, as showArchiveButton() reads the name from the widget.
    showSource();
}

void TreeReaderPanel::showSource()
{
    const bool fromFile = action_.fromInputPin == TreeReaderAction::SourceMode::Files;
    setAllVisible({widget("leFilename"), widget("pbBrowse"), widget("pbBrowseArchive"), widget("lblOpen")}, fromFile);
    widget("pbXMLCol")->setVisible(!fromFile);
    showArchiveButton();
}

void TreeReaderPanel::showArchiveButton()
{
    const QString name = widget<QLineEdit>("leFilename")->text();
    bool enabled = false;
    for (const QString& package : look_.packages)
        enabled |= name.endsWith(package) || name.contains(package + '@');
    enabled &= !name.startsWith(u'>') && action_.fromInputPin != TreeReaderAction::SourceMode::ColumnText;
    widget("pbBrowseArchive")->setEnabled(enabled);
}

int TreeReaderPanel::wantedPins() const
{
    return action_.fromInputPin != TreeReaderAction::SourceMode::Files ? 1 : 0;
}

ReadLevelTab* TreeReaderPanel::levelTab(int levelIndex) const
{
    return static_cast<ReadLevelTab*>(tabWidget_->widget(levelIndex));
}

void TreeReaderPanel::commitLevelEdits()
{
    for (int tab = 0; tab < tabWidget_->count(); ++tab)
        static_cast<ReadLevelTab*>(tabWidget_->widget(tab))->commitEdits();
}

void TreeReaderPanel::on_leFilename_textChanged(const QString& text)
{
    if (storeFileName(action_.fileName, text, Folder::DataRead))
        showArchiveButton();
}

void TreeReaderPanel::on_pbBrowse_clicked()
{
    // Only the widget is set here; its textChanged signal then stores the name and updates the
    // archive button.
    if (const std::optional<QString> name = browseToOpen(action_.fileName, look_.browseTitle, look_.browseFilter))
        widget<QLineEdit>("leFilename")->setText(*name);
}

void TreeReaderPanel::on_pbBrowseArchive_clicked()
{
    const QString chosen =
        browseArchive(action_.globals(), this, action_.expandFile(widget<QLineEdit>("leFilename")->text()));
    if (chosen.isEmpty())
        return;
    widget<QLineEdit>("leFilename")->setText(action_.globals() ? action_.globals()->contractFile(chosen) : chosen);
}

void TreeReaderPanel::on_cmbSource_currentIndexChanged(int index)
{
    if (!store(action_.fromInputPin, index))
        return;
    showSource();
    if (action_.inputPinCount() != wantedPins()) {
        action_.setInputPinCount(wantedPins());
        MainUI::invalidate();
    }
}

void TreeReaderPanel::on_pbAddLevel_clicked()
{
    // Open edits go into the levels first, because emplace_back() may move the whole vector to new
    // memory.
    commitLevelEdits();
    action_.levels.emplace_back();
    addLevelTab(levelCount() - 1);
    tabWidget_->setCurrentIndex(levelCount() - 1);
    notify();
}

void TreeReaderPanel::on_pbRemoveLevel_clicked()
{
    // One level has to stay: the readers use levels.front() without a check.
    if (levelCount() < 2)
        return;
    commitLevelEdits();
    const int removed = tabWidget_->currentIndex();
    action_.levels.erase(action_.levels.begin() + removed);
    ReadLevelTab* tab = levelTab(removed);
    // removeTab() only detaches the page, so it is deleted here. The pointer was taken beforehand
    // because the index now means the next page.
    tabWidget_->removeTab(removed);
    delete tab;
    // With three levels and the second removed, the old third tab moves to index 1 and must be
    // told to show level 1, titled "Level 2".
    for (int levelIndex = removed; levelIndex < levelCount(); ++levelIndex) {
        levelTab(levelIndex)->showLevel(levelIndex);
        tabWidget_->setTabText(levelIndex, levelTitle(levelIndex));
    }
    tabWidget_->setCurrentIndex(std::min(removed, levelCount() - 1));
    fieldsChanged(-1);
    notify();
}

void TreeReaderPanel::addLevelTab(int levelIndex)
{
    tabWidget_->addTab(new ReadLevelTab(*this, levelIndex), levelTitle(levelIndex));
}

void TreeReaderPanel::on_lblOpen_linkActivated(const QString& link)
{
    openByLink(link, action_.fileName, look_.viewer);
}
