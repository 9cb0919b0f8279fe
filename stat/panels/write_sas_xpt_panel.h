/*
 * Edits an XPT writer action in place, on top of the settings that the SAS writers share. Widgets
 * are filled once in the constructor, and the slots carry later changes back.
 */
#pragma once

#include "stat/panels/sas_writer_panel.h"
#include "stat/write_sas_xpt_action.h"

namespace Ui {
class Interface_ActionWriteSAS_XPT;
}

class Interface_ActionWriteSAS_XPT final : public SasWriterPanel {
    Q_OBJECT

public:
    Interface_ActionWriteSAS_XPT(QWidget* parent, ActionWriteSASXPT& action);
    ~Interface_ActionWriteSAS_XPT() override;

    // Also takes over text typed into this panel's own line edits, after the shared part has done
    // the same.
    void commitEdits() override;

private slots:
    void on_pbBrowse_clicked();
    void on_leDSName_textChanged(const QString& text);
    void on_leDSLabel_textChanged(const QString& text);
    void on_rbNew_clicked();
    void on_rbAppend_clicked();
    void on_cmbCharEncoding_currentIndexChanged(int index);
    void on_pbDateColumn_clicked();
    void on_cbDateFormat_currentIndexChanged(int index);
    void on_leDateFormat_textChanged(const QString& text);
    void on_pbDateETColumn_clicked();
    void on_cbETUnitDate_currentIndexChanged(int index);
    void on_leRefTime_textChanged(const QString& text);
    void on_pbDateTimeColumn_clicked();
    void on_cbDateTimeFormat_currentIndexChanged(int index);
    void on_leDateTimeFormat_textChanged(const QString& text);
    void on_pbDateTimeETColumn_clicked();
    void on_cbETUnitDateTime_currentIndexChanged(int index);
    void on_leRefDateTime_textChanged(const QString& text);

private:
    // Fills the date and date-time widgets from the action. It changes widgets that have slots, so
    // the caller must hold a refreshing guard.
    void showTimeColumns();
    /// Shows the pattern that the columns are read with. Only the user's own can be edited.
    void setFormatLineEdit(QLineEdit* edit, const ActionWriteSASXPT::TimeColumns& columns);

    std::unique_ptr<Ui::Interface_ActionWriteSAS_XPT> ui_;
    // Not owned, and written to by the slots, so it must outlive the panel.
    ActionWriteSASXPT& action_;
};
