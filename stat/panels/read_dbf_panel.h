#pragma once

#include "common/widgets/action_panel.h"
#include "stat/read_dbf_action.h"

namespace Ui {
class Interface_ActionReadDBF;
}

class Interface_ActionReadDBF final : public ActionPanel {
    Q_OBJECT

public:
    Interface_ActionReadDBF(QWidget* parent, ActionReadDBF& action);
    ~Interface_ActionReadDBF() override;

    void commitEdits() override;
    void refreshDisplayOfProperties() override;

private slots:
    void on_leFilename_textChanged(const QString& text) { storeFileName(action_.fileName, text, Folder::DataRead); }
    void on_pbBrowse_clicked();
    void on_cbCharEncoding_currentIndexChanged(int index) { store(action_.encoding, index); }
    void on_sbBufferSize_valueChanged(int value) { store(action_.bufferSize, value, Notify::Modified); }
    void on_cbDBTInRam_clicked(bool checked) { storeAlways(action_.dbtInRam, checked, Notify::Modified); }
    void on_cbIsLevel7_clicked(bool checked) { storeAlways(action_.level7, checked); }

private:
    std::unique_ptr<Ui::Interface_ActionReadDBF> ui_;
    ActionReadDBF& action_;
};
