/*
 * Declares a panel whose slots write each change into the action at once, which is held by
 * reference and has to outlive the panel.
 */
#pragma once

#include "common/widgets/action_panel.h"
#include "office/write_doc_action.h"

namespace Ui {
class Interface_ActionWriteDoc;
}

class Interface_ActionWriteDoc final : public ActionPanel {
    Q_OBJECT

public:
    Interface_ActionWriteDoc(QWidget* parent, ActionWriteDoc& action);
    ~Interface_ActionWriteDoc() override;

    /* Nothing is pending here: the buttons, check boxes and the list store their values in their
       own slots. */
    void commitEdits() override {}

private slots:
    void on_pbInputFile_clicked();
    void on_pbOutputFile_clicked();
    void on_pbMarkers_clicked();
    void on_pbMarkersImg_clicked();
    void on_cbProcessCR_clicked(bool on) { storeAlways(action_.processCR, on); }
    void on_cbReplaceLF_clicked(bool on) { storeAlways(action_.processLF, on); }
    /* Entry 0, and -1 for no entry, give false; the constructor maps the flag back to 0 or 1. */
    void on_cmbImgMode_currentIndexChanged(int index) { store(action_.inlineImg, index >= 1); }
    void on_pbOpenCleaner_clicked();

private:
    ActionWriteDoc& action_;
    std::unique_ptr<Ui::Interface_ActionWriteDoc> ui_;
};
