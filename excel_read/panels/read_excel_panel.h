/*
 * Edits the settings that readExcel has beyond those of SheetPanel: dates, formulas, links, empty
 * rows and buffer size. The slots write straight into the action, which must outlive the panel.
 */
#pragma once

#include "excel_read/panels/sheet_panel.h"
#include "excel_read/read_excel_action.h"
#include "ui_read_excel_panel.h"

class Interface_ActionReadExcel final : public SheetPanel {
    Q_OBJECT

public:
    Interface_ActionReadExcel(QWidget* parent, ActionReadExcel& action);

    void commitEdits() override;

private slots:
    /* setupUi connects these slots by their names, built from object and signal, so renaming a
       widget or a slot cuts the link without a compile error. */
    void on_cbAutoDate_clicked(bool checked);
    void on_cbAllisDT_clicked(bool checked) { storeAlways(action_.allisDT, checked); }
    void on_pbColDates_clicked();
    void on_leDateFormat_editingFinished();
    void on_cbFormula_clicked(bool checked) { storeAlways(action_.readFormulas, checked); }
    void on_cbExtractURL_clicked(bool checked) { storeAlways(action_.extractURL, checked); }
    void on_cbDropEmptyRows_clicked(bool checked) { storeAlways(action_.dropEmptyLine, checked); }
    void on_cbExcelHack_clicked(bool checked) { storeAlways(action_.excelHack, checked); }
    void on_sbBufferSize_valueChanged(int value) { store(action_.bufferSize, value, Notify::Modified); }

private:
    QString fileFilter() const override;
    std::optional<QStringList> sheetNamesOf(const QString& path) const override;
    void showDateOptions();

    /* The same object that SheetPanel refers to, here with its full type. */
    ActionReadExcel& action_;
    Ui::Interface_ActionReadExcel ui_;
};
