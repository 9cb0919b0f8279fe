/*
 * Connects a SheetAction with the widgets that its panels have in common. A derived constructor
 * hands its form to setUpForm, which builds it, picks out the shared widgets and shows the stored
 * values. From then on the slots write edits into the action, with the helpers at the end keeping
 * modes and radio buttons in step. Derived panels supply the file filter and the sheet names,
 * which are asked for on demand and not during construction.
 */
#pragma once

#include "common/widgets/action_panel.h"
#include "excel_read/sheet_action.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class SheetNameCombo;
class SheetRangePage;

/// What the panels of readExcel and readExcelOld share: the whole first tab and five options of the second.
class SheetPanel : public ActionPanel {
    Q_OBJECT

public:
    void commitEdits() override;
    void refreshDisplayOfProperties() override;

protected:
    // setUpForm fills this by position, and the three check boxes have the same type: swapping two
    // of them would compile and show the wrong option.
    struct SharedWidgets {
        SheetRangePage* page;
        QCheckBox* cbByName;
        QCheckBox* cbOutputFilenames;
        QCheckBox* cbAbortMissing;
        QComboBox* cmbErrorCells;
        QSpinBox* leTimeOut;
    };

    // Leaves the widget pointers null, so the derived constructor must call setUpForm before any
    // other method is used.
    SheetPanel(QWidget* parent, SheetAction& action);

    /// Builds the form, which has the shared widgets, and shows their parameters. Call it while refreshing.
    template <typename Form>
    void setUpForm(Form& form)
    {
        // The pointers in the form are not set until setupUi has run, so it must come before they
        // are collected.
        form.setupUi(this);
        showParameters({form.scrollAreaWidgetContents_2, form.cbByName, form.cbOutputFilenames, form.cbAbortMissing,
                        form.cmbErrorCells, form.leTimeOut});
    }

    virtual QString fileFilter() const = 0;
    /// Nothing when the workbook should be tried again at the next press on the sheet names.
    virtual std::optional<QStringList> sheetNamesOf(const QString& path) const = 0;

private slots:
    // setupUi of the derived form connects these by name and searches nested children too, so
    // widgets inside the page are found. A renamed widget or slot loses its connection without a
    // compile error.
    void on_cmbFileName_currentIndexChanged(int index);
    void on_leFilename_textChanged(const QString& text);
    void on_pbBrowse_clicked();
    void on_lblOpen_linkActivated(const QString& link);
    void on_pbFileCol_clicked();
    void on_cbColNameOnFirstLine_clicked(bool checked) { store(action_.firstLineContainsColumnNames, checked); }

    // The click has already checked the button, so the mode is stored directly and choose is not
    // needed.
    void on_rbSheetNumber_clicked() { storeAlways(action_.sheetMode, SheetMode::ByNumber); }
    void on_rbSheetName_clicked() { storeAlways(action_.sheetMode, SheetMode::ByName); }
    void on_rbSheetCol_clicked() { storeAlways(action_.sheetMode, SheetMode::ByColumn); }
    void on_leSheetNumber_textChanged(const QString& text);
    void on_cmbSheetName_editTextChanged(const QString& text);
    void on_pbSheetCol_clicked();

    void on_rbAutoColumn_clicked() { storeAlways(action_.columnMode, ColumnMode::Automatic); }
    void on_rbFixedColumnRange_clicked() { storeAlways(action_.columnMode, ColumnMode::Range); }
    void on_rbFixedColumnNumber_clicked() { storeAlways(action_.columnMode, ColumnMode::Count); }
    void on_leColumnStart1_textChanged(const QString& text);
    void on_leColumnEnd_textChanged(const QString& text);
    void on_leColumnStart2_textChanged(const QString& text);
    void on_sbNColumn_valueChanged(int value);

    void on_rbAutoRow_clicked() { storeAlways(action_.rowMode, RowMode::Automatic); }
    void on_rbSemiAutoRow_clicked() { storeAlways(action_.rowMode, RowMode::ToTheEnd); }
    void on_rbFixedRowRange_clicked() { storeAlways(action_.rowMode, RowMode::Range); }
    void on_rbFixedRowNumber_clicked() { storeAlways(action_.rowMode, RowMode::Count); }
    void on_sbRowStart1_valueChanged(int value);
    void on_sbRowStart2_valueChanged(int value);
    void on_sbRowEnd_valueChanged(int value);
    void on_sbRowStart3_valueChanged(int value);
    void on_sbNRow_valueChanged(int value);

    void on_cbByName_clicked(bool checked) { storeAlways(action_.mergeByName, checked); }
    void on_cbOutputFilenames_clicked(bool checked) { store(action_.outputFilenames, checked); }
    void on_cbAbortMissing_clicked(bool checked) { storeAlways(action_.abortIfMissing, checked, Notify::Modified); }
    void on_cmbErrorCells_currentIndexChanged(int index) { store(action_.ecc, index); }
    void on_leTimeOut_valueChanged(int value) { store(action_.timeOut, value, Notify::Modified); }

private:
    using ColumnMode = excel_read::ColumnMode;
    using RowMode = excel_read::RowMode;

    void showParameters(const SharedWidgets& widgets);
    void showFileAndSheet();
    void showRanges();
    void showFileSource();
    std::optional<QStringList> listSheets() const;

    // These set a mode and check its radio button.
    void choose(SheetMode mode);
    // Overloaded on the type of the mode, which lets storeForMode pick the right group of buttons
    // from its argument.
    void choose(ColumnMode mode);
    void choose(RowMode mode);
    /// Like store, for a field that belongs to one mode: editing it chooses that mode.
    template <typename Value, typename Mode>
    bool storeForMode(Value& field, const Value& value, Mode mode);

    // Held by reference, so the action must outlive the panel.
    SheetAction& action_;
    // Null until showParameters, as are the two pointers below.
    SheetRangePage* page_ = nullptr;
    QSpinBox* leTimeOut_ = nullptr;
    SheetNameCombo* sheetNames_ = nullptr;
};
