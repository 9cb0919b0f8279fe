#pragma once

#include <varnoque/graph.h>
#include <varnoque/panels.h>
#include <varnoque/user_interface.h>

#include <QDialog>

class QDialogButtonBox;

/// A window with one action's panel, Save and Cancel.
class PanelWindow final : public QDialog, private UserInterface {
public:
    /// Throws UsageError when the action has no panel.
    PanelWindow(VarnoqueGraph& graph, ActionItem& action, const QString& graphFile);
    ~PanelWindow() override;

    /// Draws the first tab into `fileName` and further tabs into NAME-2.png and so on. Throws std::runtime_error.
    void saveScreenshots(const QString& fileName);

private:
    void accept() override;
    void keyPressEvent(QKeyEvent* event) override;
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
