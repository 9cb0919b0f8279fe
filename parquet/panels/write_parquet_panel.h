/*
 * Declares the panel that edits a writeParquet action in place, mostly through short slots that
 * pass a widget's new value to store(). Qt connects the slots by name, so widget and slot must be
 * renamed together. The action is held by reference and must outlive the panel.
 */
#pragma once

#include "common/widgets/writer_panel.h"
#include "parquet/write_parquet_action.h"

namespace Ui {
class Interface_ActionWriteParquet;
}

/// Splitting by size is not offered here; an action that has it keeps it until another way is chosen.
class Interface_ActionWriteParquet final : public WriterPanel {
    Q_OBJECT

public:
    Interface_ActionWriteParquet(QWidget* parent, ActionWriteParquet& action);
    ~Interface_ActionWriteParquet() override;

    void commitEdits() override;
    void refreshDisplayOfProperties() override;

private slots:
    void on_pbBrowse_clicked();
    void on_pbDownload_clicked() { download(action_.file); }
    void on_leFilename_returnPressed() { commitEdits(); }
    void on_leFilename_editingFinished() { commitEdits(); }
    // Unlike clicked, valueChanged and currentIndexChanged are also emitted when code sets the
    // widget, so these slots run while the panel is being filled.
    void on_sbPageSize_valueChanged(int size) { store(action_.pageSize, size); }
    void on_sbRowGroupSize_valueChanged(int size) { store(action_.rowGroupSize, size); }
    void on_cmbKeyStorage_currentIndexChanged(int index) { store(action_.keyStorage, index); }
    void on_cbCheckNameCollision_clicked(bool checked) { store(action_.checkNameCollision, checked); }
    void on_cbCreateDir_clicked(bool checked) { storeAlways(action_.createDir, checked); }
    // Both buttons write the same flag, one for each of its values.
    void on_rbProcessAllColumns_clicked() { store(action_.columns.writeAllColumns, true); }
    void on_rbProcessSelectedColumns_clicked() { store(action_.columns.writeAllColumns, false); }
    void on_pbColumnSelectionList_clicked();
    // Also how a split by size is given up, since its action shows this button as checked.
    void on_rbOneFile_clicked() { store(action_.split, ActionWriteParquet::Split::None); }
    void on_rbSplitOnVariable_clicked() { store(action_.split, ActionWriteParquet::Split::ByValue); }
    void on_pbSplitVariable_clicked();

private:
    void showStandardParameters();
    void showAdvancedParameters();

    ActionWriteParquet& action_;
    std::unique_ptr<Ui::Interface_ActionWriteParquet> ui_;
};
