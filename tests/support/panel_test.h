#pragma once

#include "tests/support/action_test.h"
#include "tests/support/desktop.h"

#include <varnoque/panels.h>

#include <QAbstractItemView>

/// What the user does with one widget, and what the saved element holds afterwards.
struct PanelEdit {
    QString widget;
    /// Nothing: a click. A text: typed over what is there. A number: typed into a spin box, or the item of a combo box.
    /// For a button that opens a column picker, the column or the list of columns to choose.
    QVariant input;
    /// A part of the saved element; after "!", a part that it must not have.
    std::string expected;
};

/// Drives a panel of the loaded plug-in with real input events. Any warning from Qt fails the test.
///
///     openPanel({table("a,b\n1,2\n"), "<writeParquet/>"});
///     expectEdits({{"cbCreateDir", {}, "createDir='1'"}, {"sbPageSize", 32, "pageSize='32'"}});
class PanelTest : public ActionTest {
protected:
    PanelTest();
    ~PanelTest() override;

    /// Loads the elements as ActionTest::load does and shows the panel of the last one.
    void openPanel(const QStringList& elements, const RunOptions& options = {});
    void closePanel() { panel_.reset(); }
    UpdateClassWidget& panel() const { return *panel_; }
    ActionItem& action() const { return *graph_->actions().back(); }

    /// Commits the edits and answers the action's element.
    std::string savedElement();
    /// Commits the edits, saves the graph, loads that and runs it.
    RunResult runSaved();

    /// The widget of that name: of several, the one that is on screen. Throws when there is none.
    template <typename Widget = QWidget>
    Widget* widget(const QString& name) const
    {
        if (auto* found = dynamic_cast<Widget*>(findWidget(name)))
            return found;
        throw std::runtime_error("the panel has no such widget: " + name.toStdString());
    }

    /// Whether the user would see the widget after turning to its tab.
    bool isShown(const QString& name) const;

    // These turn to the widget's tab first, and fail when it is hidden or disabled.
    void edit(const QString& name, const QVariant& input);
    void click(const QString& name) { edit(name, {}); }
    void activateLink(const QString& label, const QString& target);
    /// Makes each edit in turn, on the same panel, and expects that the application is told of it.
    void expectEdits(const std::vector<PanelEdit>& edits);

    void clickCell(const QString& view, int row, int column, Qt::KeyboardModifiers modifiers = {});
    /// Opens the cell's editor and enters `input`, leaving the editor open.
    void startEditingCell(const QString& view, int row, int column, const QVariant& input);
    void editCell(const QString& view, int row, int column, const QVariant& input);
    /// What the view's model displays.
    Rows cellsOf(const QString& view) const;

    /// Has `answer` called with the next modal dialog (a message box, the free-text dialog); it must close it.
    void whenDialogOpens(std::function<void(QWidget& dialog)> answer);
    /// Closes the next message box and appends its text to `messageBoxes`.
    void expectMessageBox();
    /// Processes events until a run that the panel has started is over.
    void waitWhileBusy();

    RecordingDesktop desktop;
    QStringList messageBoxes;

private:
    QWidget* findWidget(const QString& name) const;
    QWidget* reach(const QString& name) const;

    QtMessageHandler previousHandler_;
    QObject dialogWatchers_;
    std::unique_ptr<VarnoqueGraph> graph_;
    std::unique_ptr<UpdateClassWidget> panel_;
};

/// Enters `input` into a widget as PanelEdit describes, without ending the edit.
void enterInto(QWidget* widget, const QVariant& input);
