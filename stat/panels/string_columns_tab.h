#pragma once

#include "common/widgets/action_panel.h"
#include "stat/panels/string_columns_model.h"
#include "stat/sas_writer_action.h"

namespace Ui {
class StringColumnsTab;
}

/// The "String Columns" tab of both SAS writers: the widths of the text columns, and the run that measures them.
class StringColumnsTab final : public QWidget {
    Q_OBJECT

public:
    explicit StringColumnsTab(QWidget* parent = nullptr);
    ~StringColumnsTab() override;

    /// Call once, before the tab is shown.
    void edit(ActionPanel& panel, SasWriterAction& action);
    void commitEdits();

private slots:
    void computationFinished();
    void on_pbComputeNewObservedLen_clicked();
    void on_pbUseAllSuggestedLen_clicked();
    void on_dsbVarCharF1_valueChanged(double value);
    void on_sbVarCharF2_valueChanged(int value);
    void on_pbCopyLens_clicked();
    void on_pbAdd_clicked();
    void on_pbRemove_clicked();

private:
    class ObservedLengthRunner;

    void setUpTable();
    StringLengths& lengths() const { return action_->stringLengths; }
    /// Their positions in the action's list, descending, however the table is sorted.
    QList<int> selectedDefinitions() const;
    /// Makes `change` to the definitions without losing what is being typed into the table, and shows it.
    void changeDefinitions(const std::function<void()>& change);
    void changeSelectedDefinitions(const std::function<void(int position)>& change);
    void endObservation();

    std::unique_ptr<Ui::StringColumnsTab> ui_;
    ActionPanel* panel_ = nullptr;
    SasWriterAction* action_ = nullptr;
    std::optional<StringColumnsModel> model_;
    StringColumnsProxyModel proxy_;
    std::unique_ptr<ObservedLengthRunner> runner_; ///< null unless a run is under way
};
