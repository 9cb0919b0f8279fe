#pragma once

#include "common/widgets/action_panel.h"
#include "stat/read_stat_action.h"

namespace Ui {
class Interface_ActionReadStat;
}

class Interface_ActionReadStat final : public ActionPanel {
    Q_OBJECT

public:
    Interface_ActionReadStat(QWidget* parent, ActionReadStat& action);
    ~Interface_ActionReadStat() override;

    void commitEdits() override;
    void refreshDisplayOfProperties() override;

private slots:
    void on_leFilename_textChanged(const QString& text);
    void on_pbBrowse_clicked();
    void on_sbBufferSize_valueChanged(int value) { store(action_.bufferSize, value); }
    void on_cmbFileName_currentIndexChanged(int index);
    void on_cmbFileFormat_currentIndexChanged(int index);
    void on_cbOutputFilenames_clicked(bool checked) { storeAlways(action_.outputFilenames, checked); }
    void on_rbCNFromVariableName_clicked() { storeAlways(action_.columnNamefromLabel, false); }
    void on_rbCNFromVariableLabel_clicked() { storeAlways(action_.columnNamefromLabel, true); }
    void on_cbCharEncoding_editTextChanged(const QString& text) { store(action_.encoding, text); }
    void on_cbCharEncoding_currentIndexChanged(int index);
    void on_cbExtractLabels_clicked(bool checked) { storeAlways(action_.extractLabels, checked); }

private:
    /// The choices that only some formats have.
    void showFormatChoices();

    std::unique_ptr<Ui::Interface_ActionReadStat> ui_;
    ActionReadStat& action_;
};
