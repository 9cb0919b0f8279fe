/*
 * Declares the panel that edits an ActionWriteExcel in place: there is no separate copy of the
 * settings, so a slot that stores a value changes the action at once. Simple fields are stored
 * right here in the slot, while slots with side effects on other widgets or on the list of sheets
 * are mostly in the source file.
 */
#pragma once

#include "common/widgets/writer_panel.h"
#include "excel_write/write_excel_action.h"

class SheetNameCombo;

namespace Ui {
/* A forward declaration is enough for the unique_ptr below and keeps the generated header out of
   this one. */
class Interface_ActionWriteExcel;
}

class Interface_ActionWriteExcel final : public WriterPanel {
    Q_OBJECT

public:
    Interface_ActionWriteExcel(QWidget* parent, ActionWriteExcel& action);
    ~Interface_ActionWriteExcel() override;

    void commitEdits() override;
    void refreshDisplayOfProperties() override;

private slots:
    /* setupUi connects these slots by name, as on_, the object name of the widget, and the signal.
       Renaming a widget or a slot on one side still compiles, but the slot is no longer called. */
    void on_cmbMode_currentIndexChanged(int index);
    void on_pbBrowseSource_clicked();
    void on_leFilenameSource_textChanged(const QString& text) { storeWorkbookName(action_.fileNameSource, text); }
    void on_pbBrowseDestination_clicked();
    void on_leFilenameDestination_textChanged(const QString& text);
    /* Qt emits clicked for the user's clicks but not for setChecked, whereas textChanged and
       currentIndexChanged also fire when code fills a widget. */
    void on_cbForceCompute_clicked(bool on) { storeAlways(action_.forceRecompute, on); }
    void on_cbIgnoreError_clicked(bool on) { storeAlways(action_.createIfNotExists, on); }
    void on_cbColNameOnFirstLine_clicked(bool on);
    void on_cbCheckNameCollision_clicked(bool on) { storeAlways(action_.checkNameCollision, on); }
    void on_cbCreateDir_clicked(bool on) { storeAlways(action_.createDir, on); }
    /* This button and the next share one flag, so each of them writes its own value. */
    void on_rbProcessAllColumns_clicked() { storeAlways(action_.columns.writeAllColumns, true); }
    void on_rbProcessSelectedColumns_clicked() { storeAlways(action_.columns.writeAllColumns, false); }
    void on_pbColumnSelectionList_clicked();
    void on_cbFloatToString_currentIndexChanged(int index);
    void on_cbNoNans_clicked(bool on) { storeAlways(action_.noNans, on); }
    void on_rbSheetNumber_clicked() { storeAlways(action_.sheetMode, ActionWriteExcel::SheetMode::ByNumber); }
    void on_rbSheetName_clicked() { storeAlways(action_.sheetMode, ActionWriteExcel::SheetMode::ByName); }
    void on_leSheetNumber_textChanged(const QString& text) { store(action_.sheetIdx, text); }
    void on_cmbSheetName_editTextChanged(const QString& text);
    void on_leRow_textChanged(const QString& text) { store(action_.startRow, text); }
    void on_leNamedSelection_textChanged(const QString& text) { store(action_.namedRange, text); }
    void on_cbIncludeTR_clicked(bool on) { storeAlways(action_.nrIncludeTitleRow, on); }
    void on_cbRunExcel_clicked(bool on) { storeAlways(action_.runExcel, on); }
    void on_cbURLActive_clicked(bool on) { storeAlways(action_.urlTag, on); }
    void on_cbDateFormat_currentIndexChanged(int index);
    void on_leDateFormat_textChanged(const QString& text);
    void on_cbFormula_clicked(bool on) { storeAlways(action_.equalisFormula, on); }
    void on_pbFormulaColumns_clicked();
    void on_cmbDFExcel_currentIndexChanged(int index) { store(action_.dateFormatExcel, index); }
    void on_pbDateColumns_clicked();
    void on_lblDownload_linkActivated(const QString& /*link*/) { download(action_.fileNameDestination); }
    void on_cbExcelHack_clicked(bool on) { storeAlways(action_.excelHack, on); }
    void on_lblOpen_linkActivated(const QString& link);
    void on_lblOpen2_linkActivated(const QString& link);
    void on_cbCrop_clicked(bool on) { storeAlways(action_.crop, on); }

private:
    void showStandardParameters();
    void showAdvancedParameters();
    void updateModeWidgets();
    void fillDateFormat();
    void storeWorkbookName(QString& field, const QString& name);
    QStringList listSheets() const;

    /* Refers to the action that is being edited, which has to outlive the panel. */
    ActionWriteExcel& action_;
    /* Holds pointers to the widgets; the widgets themselves belong to their Qt parents. */
    std::unique_ptr<Ui::Interface_ActionWriteExcel> ui_;
    SheetNameCombo* sheetNames_ = nullptr;
};
