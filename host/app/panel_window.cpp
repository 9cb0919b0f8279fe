/*
 * Shows one action's panel in a dialog that edits the graph in memory and writes it to its file on
 * Save, or draws the panel's tabs into PNG files. For the pictures, every tab widget is first set
 * to its first tab and drawn once; a recursive walk then selects the other tabs in turn and puts
 * each widget back afterwards. Notifications from the panel's side may arrive while the window is
 * being destroyed, so their handlers check `panel_` for null.
 */
#include "panel_window.h"

#include "command_line.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr int iconSize = 64;
constexpr QSize smallestWindow(760, 360);

/// By how much the window must grow to show what its scroll areas hold.
QSize hiddenContent(const QWidget& window)
{
    QSize hidden(0, 0);
    // A scroll bar's maximum is the part that does not fit: content 900 high in a view of 600
    // gives 300. The largest value per axis is taken, not the sum.
    for (const QScrollArea* area : window.findChildren<QScrollArea*>()) {
        if (area->isVisible())
            hidden = hidden.expandedTo({area->horizontalScrollBar()->maximum(), area->verticalScrollBar()->maximum()});
    }
    return hidden;
}

/// The tab widgets that lie on `page` and not on a tab of another one.
QList<QTabWidget*> tabWidgetsOn(QWidget* page)
{
    QList<QTabWidget*> found;
    for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
        // Climbs until it meets `page` or another tab widget; meeting the latter first means that
        // `tabs` is nested and belongs to that one.
        QWidget* above = tabs->parentWidget();
        while (above != page && qobject_cast<QTabWidget*>(above) == nullptr)
            above = above->parentWidget();
        if (above == page)
            found.append(tabs);
    }
    return found;
}

/// The tabs that show on `page` when every tab widget is at its first tab: the first tab of each widget, and those
/// nested in it.
QStringList firstTabsOn(QWidget* page, const QWidget& window)
{
    QStringList shown;
    for (QTabWidget* tabs : tabWidgetsOn(page)) {
        // The '&' in a tab's text only marks its shortcut key, so it is left out of the printed
        // name.
        if (tabs->isVisibleTo(&window) && tabs->count() > 0)
            shown += QStringList(tabs->tabText(0).remove('&')) + firstTabsOn(tabs->widget(0), window);
    }
    return shown;
}

} // namespace

PanelWindow::PanelWindow(VarnoqueGraph& graph, ActionItem& action, const QString& graphFile)
    : graph_(graph), action_(action), graphFile_(graphFile),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this))
{
    // Qt shows an asterisk in place of [*] once documentWasModified has marked the window as
    // modified.
    setWindowTitle(QString("%1: %2[*]").arg(action.typeName(), action.description()));
    setWindowIcon(action.icon(iconSize));
    panel_ = action.createPanel(this);
    if (panel_ == nullptr)
        throw UsageError(action.typeName() + " has no panel");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_, 1);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Buttons in a dialog are auto-default unless told otherwise, and Return would press one. This
    // runs after the panel is built so that its buttons are found too.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    resize(sizeHint().expandedTo(smallestWindow));
}

// The panel goes first: it may end a run, and tell this window so.
PanelWindow::~PanelWindow()
{
    // The pointer is null before the deletion starts, so a setBusy or refreshPanel call made
    // meanwhile leaves the dying panel alone.
    delete std::exchange(panel_, nullptr);
}

void PanelWindow::saveScreenshots(const QString& fileName)
{
    const QString stem = fileName.endsWith(".png", Qt::CaseInsensitive) ? fileName.chopped(4) : fileName;
    int drawn = 0;
    const auto draw = [&](const QStringList& tabs) {
        // For p.png the files are p.png, p-2.png, p-3.png. Passing both values to one arg() keeps
        // a %2 within the file name from being replaced.
        const QString name = drawn == 0 ? fileName : QString("%1-%2.png").arg(stem, QString::number(drawn + 1));
        saveScreenshot(name);
        std::printf("%s\t%s\n", qPrintable(name), qPrintable(tabs.join(" / ")));
        ++drawn;
    };

    for (QTabWidget* tabs : panel_->findChildren<QTabWidget*>())
        tabs->setCurrentIndex(0);
    show();
    draw(firstTabsOn(panel_, *this));
    drawFurtherTabs(panel_, {}, draw);
}

void PanelWindow::drawFurtherTabs(QWidget* page, const QStringList& path,
                                  const std::function<void(const QStringList&)>& draw)
{
    for (QTabWidget* tabs : tabWidgetsOn(page)) {
        if (!tabs->isVisibleTo(this))
            continue;
        // The first tab is already in an earlier picture, but its nested tabs still need a visit.
        // With tabs A and B, and x and y on A, the pictures are A / x, A / y and B.
        for (int tab = 0; tab < tabs->count(); ++tab) {
            const QStringList tabPath = path + QStringList(tabs->tabText(tab).remove('&'));
            if (tab > 0) {
                tabs->setCurrentIndex(tab);
                draw(tabPath + firstTabsOn(tabs->widget(tab), *this));
            }
            drawFurtherTabs(tabs->widget(tab), tabPath, draw);
        }
        // Later pictures rely on this: firstTabsOn describes widgets that stand at their first
        // tab.
        tabs->setCurrentIndex(0);
    }
}

void PanelWindow::saveScreenshot(const QString& fileName)
{
    // Pending layout work has to finish before the scroll ranges mean anything, and again after
    // the resize, before the window is grabbed. The window keeps its growth for later pictures.
    QApplication::processEvents();
    resize(size() + hiddenContent(*this));
    QApplication::processEvents();
    if (!grab().save(fileName, "PNG"))
        throw std::runtime_error("cannot write " + fileName.toStdString());
}

void PanelWindow::accept()
{
    // Brings edits still pending in the fields into the graph before it is written out.
    panel_->commitEdits();
    QSaveFile file(graphFile_);
    // QSaveFile replaces the old file only on commit. After a failure that file is untouched and
    // the dialog stays open with the edits.
    if (file.open(QIODevice::WriteOnly) && file.write(graph_.toXML()) >= 0 && file.commit())
        QDialog::accept();
    else
        QMessageBox::critical(this, "Save", QString("Cannot write '%1': %2").arg(graphFile_, file.errorString()));
}

// Return ends the editing of a field; it must not press a button as well.
void PanelWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        QDialog::keyPressEvent(event);
}

void PanelWindow::refreshPanel(ActionItem* action)
{
    if (action != nullptr && action != &action_)
        return;
    // Runs in the window's thread, at once or queued when the call comes from another one. The
    // panel may be gone by then, so the check belongs inside.
    QMetaObject::invokeMethod(this, [this] {
        if (panel_ != nullptr)
            panel_->refreshDisplayOfProperties();
    });
}

void PanelWindow::setBusy(bool busy)
{
    if (panel_ != nullptr)
        panel_->setEnabled(!busy);
    // Cancel stays enabled, so the window can still be closed while busy.
    buttons_->button(QDialogButtonBox::Save)->setEnabled(!busy);
}
