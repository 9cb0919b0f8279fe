/*
 * Edits the file name of readExcelSheets, or its choice of an input pin, straight in the action it
 * refers to.
 */
#pragma once

#include "common/widgets/action_panel.h"
#include "excel_read/read_excel_sheets_action.h"
#include "ui_read_excel_sheets_panel.h"

class Interface_ActionReadExcelSheets final : public ActionPanel {
    Q_OBJECT

public:
    Interface_ActionReadExcelSheets(QWidget* parent, ActionReadExcelSheets& action);

    void commitEdits() override
    {
        /* Typed text goes through the same slot as a live change, so both are stored alike. */
        if (typedInto(ui_.leFilename))
            on_leFilename_textChanged(ui_.leFilename->text());
    }
    void refreshDisplayOfProperties() override;

private slots:
    void on_pbBrowse_clicked();
    void on_leFilename_textChanged(const QString& text) { storeFileName(action_.fileName, text, Folder::DataRead); }
    void on_cmbFileName_currentIndexChanged(int index);

private:
    ActionReadExcelSheets& action_;
    Ui::Interface_ActionReadExcelSheets ui_;
};
