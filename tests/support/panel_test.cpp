/*
 * Drives a panel through synthesized mouse and key events and checks the XML that its action
 * saves. openPanel must come first: it loads the graph, connects the scripted user interface and
 * shows the panel of the last action. Edits then go through reach, which turns to the widget's tab
 * and checks that it can be used, and enterInto, which picks the kind of input. Expectations read
 * the element after commitEdits, or run a reloaded copy of the graph. A message handler turns Qt
 * warnings into failures throughout.
 */
#include "tests/support/panel_test.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using testing::HasSubstr;
using testing::Not;

namespace {

void failOnWarning(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text)
{
    // These two messages come from running without a real display, not from a panel, so they must
    // not fail a test.
    const bool fromOffscreenPlatform =
        text.startsWith("This plugin does not support") || text.contains("XDG_RUNTIME_DIR");
    if (type != QtDebugMsg && type != QtInfoMsg && !fromOffscreenPlatform)
        ADD_FAILURE() << "Qt says: " << text.toStdString();
}

void turnToTabOf(QWidget* widget)
{
    // A tab page is a child of the QStackedWidget inside its QTabWidget. Climbing to the top turns
    // the outer tabs too when tab widgets are nested.
    for (QWidget* page = widget; page->parentWidget() != nullptr; page = page->parentWidget()) {
        auto* pages = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (auto* tabs = pages == nullptr ? nullptr : qobject_cast<QTabWidget*>(pages->parentWidget()))
            tabs->setCurrentWidget(page);
    }
    QApplication::processEvents();
}

void typeOver(QWidget* editor, const QString& text)
{
    // Selecting everything makes the first typed character replace the old text. An empty input
    // types no character, so Delete has to clear the selection instead.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    for (const QChar character : text) {
        // A line feed is sent as the Return key, which is what starts a new line in a multi-line
        // editor.
        const Qt::Key key = character == u'\n' ? Qt::Key_Return : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, editor, key, QString(character), Qt::NoModifier);
    }
}

void chooseItem(QComboBox* combo, int index)
{
    combo->showPopup();
    combo->view()->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
}

} // namespace

void enterInto(QWidget* widget, const QVariant& input)
{
    auto* combo = qobject_cast<QComboBox*>(widget);
    if (qobject_cast<QAbstractButton*>(widget) != nullptr) {
        // A check box may be much wider than its indicator and label, and a click in the middle
        // could then miss both; 8 pixels from the left edge hits the indicator.
        constexpr int onTheIndicator = 8;
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(onTheIndicator, widget->height() / 2));
    } else if (combo != nullptr && input.typeId() == QMetaType::Int) {
        chooseItem(combo, input.toInt());
    } else if (combo != nullptr && !combo->isEditable()) {
        // findText answers -1 for an unknown item. The assertion leaves only this function, so the
        // caller goes on after the failure.
        ASSERT_GE(combo->findText(input.toString()), 0) << "no item " << input.toString().toStdString();
        chooseItem(combo, combo->findText(input.toString()));
    } else {
        typeOver(widget, input.toString());
    }
}

PanelTest::PanelTest() : previousHandler_(qInstallMessageHandler(failOnWarning))
{
    QLocale::setDefault(QLocale::c());
}

PanelTest::~PanelTest()
{
    // The panel goes while the handler is still installed, so that a warning during its
    // destruction fails the test as well.
    closePanel();
    qInstallMessageHandler(previousHandler_);
}

void PanelTest::openPanel(const QStringList& elements, const RunOptions& options)
{
    // The old panel belongs to an action of the old graph, so it must be destroyed before graph_
    // is replaced.
    closePanel();
    graph_ = load(elements, options);
    ui.graph = graph_.get();
    // Counting starts afresh for each panel, whatever loading the graph has reported.
    ui.modifications = ui.propertyChanges = ui.invalidations = 0;
    ui.onRefreshPanel = [this] {
        // panel_ is null until createPanel has returned, and again after closePanel; a refresh
        // asked for then is dropped.
        if (panel_)
            panel_->refreshDisplayOfProperties();
    };
    panel_.reset(action().createPanel(nullptr));
    if (!panel_)
        throw std::runtime_error("the action has no panel");
    panel_->show();
    panel_->activateWindow();
    QApplication::processEvents();
}

std::string PanelTest::savedElement()
{
    panel_->commitEdits();
    return saved(action());
}

RunResult PanelTest::runSaved()
{
    // Without this, text still being edited would be missing from the XML that is loaded again
    // below.
    panel_->commitEdits();
    VarnoqueGraph reloaded(graph_->toXML(), graph_->globals().workingDir(), testCatalogue());
    reloaded.globals().variables = graph_->globals().variables;
    reloaded.warnOfDoubtfulValues();
    RunResult result = run(reloaded);
    // Whatever the panel saves, the action reads when loading, in every mode, and a number stays one.
    EXPECT_THAT(result.log, testing::Not(testing::HasSubstr("has no parameter"))) << graph_->toXML().toStdString();
    EXPECT_THAT(result.log, testing::Not(testing::HasSubstr("which is no number"))) << graph_->toXML().toStdString();
    return result;
}

bool PanelTest::isShown(const QString& name) const
{
    // isVisible is false for a widget on a tab that is not in front, so only after turning to the
    // tab does it tell whether the panel itself hides the widget.
    turnToTabOf(widget(name));
    return widget(name)->isVisible();
}

void PanelTest::edit(const QString& name, const QVariant& input)
{
    QWidget* target = reach(name);
    // The answer must be in place before the click, because the column picker asks for it while
    // the click is being handled.
    if (qobject_cast<QAbstractButton*>(target) != nullptr && input.isValid())
        ui.columnAnswer = input.toStringList();
    enterInto(target, input);
    // Return ends the edit in single-line editors and spin boxes. A multi-line editor is left out,
    // as the key would add a line there.
    if (qobject_cast<QLineEdit*>(target) != nullptr || qobject_cast<QAbstractSpinBox*>(target) != nullptr)
        QTest::keyClick(target, Qt::Key_Return);
}

void PanelTest::activateLink(const QString& label, const QString& target)
{
    auto* links = qobject_cast<QLabel*>(reach(label));
    ASSERT_NE(links, nullptr);
    // The link is activated by signal rather than by mouse, so this first makes sure that the
    // label really offers the target in quotes.
    EXPECT_THAT(links->text().toStdString(), HasSubstr('"' + target.toStdString() + '"'));
    emit links->linkActivated(target);
}

// An expected "!x='1'" passes when x='1' is absent from the saved element. The edits build on each
// other, since the panel is not reopened between them.
void PanelTest::expectEdits(const std::vector<PanelEdit>& edits)
{
    for (const PanelEdit& each : edits) {
        SCOPED_TRACE("editing " + each.widget.toStdString());
        const int modificationsBefore = ui.modifications;
        edit(each.widget, each.input);
        if (each.expected.starts_with('!'))
            EXPECT_THAT(savedElement(), Not(HasSubstr(each.expected.substr(1))));
        else
            EXPECT_THAT(savedElement(), HasSubstr(each.expected));
        EXPECT_GT(ui.modifications, modificationsBefore) << "the application was not told";
    }
}

void PanelTest::clickCell(const QString& view, int row, int column, Qt::KeyboardModifiers modifiers)
{
    reach(view);
    auto* table = widget<QAbstractItemView>(view);
    const QModelIndex index = table->model()->index(row, column);
    ASSERT_TRUE(index.isValid()) << "no cell " << row << ", " << column;
    // visualRect is relative to the viewport, so a cell scrolled out of sight would get a click
    // outside it.
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, table->visualRect(index).center());
}

void PanelTest::startEditingCell(const QString& view, int row, int column, const QVariant& input)
{
    clickCell(view, row, column);
    auto* table = widget<QAbstractItemView>(view);
    const QModelIndex index = table->model()->index(row, column);
    // The click may already have opened an editor, or the cell may hold a permanent widget; F2 is
    // needed only otherwise.
    if (table->indexWidget(index) == nullptr)
        QTest::keyClick(table, Qt::Key_F2);
    ASSERT_NE(table->indexWidget(index), nullptr) << "no editor opens in cell " << row << ", " << column;
    enterInto(table->indexWidget(index), input);
}

void PanelTest::editCell(const QString& view, int row, int column, const QVariant& input)
{
    startEditingCell(view, row, column, input);
    auto* table = widget<QAbstractItemView>(view);
    // The editor may have closed itself when a choice was made, and then there is nothing left to
    // confirm.
    if (QWidget* editor = table->indexWidget(table->currentIndex()))
        QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

Rows PanelTest::cellsOf(const QString& view) const
{
    const QAbstractItemModel* model = widget<QAbstractItemView>(view)->model();
    Rows rows(model->rowCount());
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column)
            rows[row].append(model->index(row, column).data().toString());
    }
    return rows;
}

// Call this before the step that opens the dialog: a modal dialog blocks that step in its own
// event loop, where the timer still fires.
void PanelTest::whenDialogOpens(std::function<void(QWidget& dialog)> answer)
{
    auto* watcher = new QTimer(&dialogWatchers_);
    QObject::connect(watcher, &QTimer::timeout, [watcher, answer = std::move(answer)] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            // Stopping first keeps the timer from calling the answer again if the answer processes
            // events.
            watcher->stop();
            answer(*dialog);
        }
    });
    watcher->start(1);
}

void PanelTest::expectMessageBox()
{
    whenDialogOpens([this](QWidget& dialog) {
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        // A dialog of another kind is recorded and closed too, so that the test fails on the text
        // instead of hanging.
        messageBoxes.append(box == nullptr ? "(not a message box)" : box->text());
        dialog.close();
    });
}

void PanelTest::waitWhileBusy()
{
    // Two minutes, after which the expectation fails rather than waiting forever.
    constexpr int patienceMs = 120'000;
    EXPECT_TRUE(QTest::qWaitFor([this] { return !ui.busy; }, patienceMs));
}

QWidget* PanelTest::findWidget(const QString& name) const
{
    const QList<QWidget*> found = panel_->findChildren<QWidget*>(name);
    const auto onScreen = std::find_if(found.begin(), found.end(), [](QWidget* each) { return each->isVisible(); });
    // Several widgets may share a name, for instance on different pages. With none on screen the
    // first is taken, and with none at all value(0) is null, on which widget() throws.
    return onScreen == found.end() ? found.value(0) : *onScreen;
}

QWidget* PanelTest::reach(const QString& name) const
{
    // A failure here is recorded but does not stop the test; the widget is returned all the same.
    EXPECT_TRUE(isShown(name)) << name.toStdString() << " is hidden";
    EXPECT_TRUE(widget(name)->isEnabled()) << name.toStdString() << " is disabled";
    return widget(name);
}
