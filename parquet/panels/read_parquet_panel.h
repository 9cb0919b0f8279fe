/*
 * Declares the panel that edits a readParquet action in place. Qt finds the private slots by their
 * names, so renaming a widget in the form or a slot here silently breaks their connection. The
 * action is held by reference and must outlive the panel.
 */
#pragma once

#include "common/widgets/action_panel.h"
#include "parquet/panels/columns_to_read_model.h"
#include "parquet/read_parquet_action.h"

namespace Ui {
class Interface_ActionReadParquet;
}

class Interface_ActionReadParquet final : public ActionPanel {
    Q_OBJECT

public:
    Interface_ActionReadParquet(QWidget* parent, ActionReadParquet& action);
    ~Interface_ActionReadParquet() override;

    void commitEdits() override;
    void refreshDisplayOfProperties() override;

private slots:
    /* Enter emits both returnPressed and editingFinished, so commitEdits must bear being called
       twice in a row. */
    void on_leFilename_returnPressed() { commitEdits(); }
    void on_leFilename_editingFinished() { commitEdits(); }
    void on_pbBrowse_clicked();
    void on_cmbFileName_currentIndexChanged(int index);
    void on_cmbInt64ToKey_currentIndexChanged(int index);
    void on_cbAbortMissing_clicked(bool checked) { storeAlways(action_.abortIfMissing, checked, Notify::Modified); }
    void on_cbOutputFilenames_clicked(bool checked) { storeAlways(action_.outputFilenames, checked); }
    /* These follow clicks by the user only; checking a button from code does not call them. */
    void on_rbReallAllColumns_clicked() { selectColumnsBy(ColumnSelection::All); }
    void on_rbCustomColumns_clicked() { selectColumnsBy(ColumnSelection::CustomList); }
    void on_rbFromSecondPin_clicked() { selectColumnsBy(ColumnSelection::FromSecondPin); }
    void on_pbAddColumns_clicked();
    void on_pbRemoveColumns_clicked();

private:
    using ColumnSelection = ActionReadParquet::ColumnSelection;

    void showParameters();
    void selectColumnsBy(ColumnSelection selection);
    void changePins();
    std::optional<QStringList> chooseColumnsOfFile();
    void showColumnNamesError(const QString& text);
    void storeColumnsToRead(const QStringList& names);

    ActionReadParquet& action_;
    std::unique_ptr<Ui::Interface_ActionReadParquet> ui_;
    /* Refers to the column list inside action_ and holds no copy. */
    ColumnsToReadModel model_;
};
