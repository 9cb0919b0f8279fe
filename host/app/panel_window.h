#pragma once

#include <varnoque/graph.h>
#include <varnoque/panels.h>
#include <varnoque/user_interface.h>

#include <QDialog>

#include <functional>

class QDialogButtonBox;

/// A window with one action's panel, Save and Cancel.
class PanelWindow final : public QDialog, private UserInterface {
public:
    /// Throws UsageError when the action has no panel.
    PanelWindow(VarnoqueGraph& graph, ActionItem& action, const QString& graphFile);
    ~PanelWindow() override;

    /// Draws the panel with the first tab of every tab widget into `fileName`, and every further tab, nested ones
    /// included, into NAME-2.png and so on; prints each file's name with the tabs that it shows. Throws
    /// std::runtime_error.
    void saveScreenshots(const QString& fileName);

private:
    void accept() override;
    void keyPressEvent(QKeyEvent* event) override;
    /// Draws each tab but the first of the tab widgets on `page`, and the tabs nested in every tab.
    void drawFurtherTabs(QWidget* page, const QStringList& path, const std::function<void(const QStringList&)>& draw);
    void saveScreenshot(const QString& fileName);

    void refreshPanel(ActionItem* action) override;
    void documentWasModified() override { setWindowModified(true); }
    void setBusy(bool busy) override;
    VarnoqueGraph* editedGraph() override { return &graph_; }

    VarnoqueGraph& graph_;
    ActionItem& action_;
    QString graphFile_;
    QDialogButtonBox* buttons_;
    UpdateClassWidget* panel_ = nullptr;
};
