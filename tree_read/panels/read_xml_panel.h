/*
 * Binds the widgets of the XML reader's form to the parameters of one ActionReadXML: a click or an
 * edit reaches a slot, and the slot stores the value in the action. To its base class the panel
 * adds the parameters that only XML has and the advanced mode, which is kept in advanced_ and read
 * through showsTagNames().
 */
#pragma once

#include "tree_read/panels/tree_reader_panel.h"
#include "tree_read/read_xml_action.h"

namespace Ui {
class Interface_actionReadXML;
}

class Interface_actionReadXML final : public TreeReaderPanel {
    Q_OBJECT

public:
    Interface_actionReadXML(QWidget* parent, ActionReadXML& action);
    // Defined out of line because Ui::Interface_actionReadXML is only declared here, and
    // unique_ptr needs the complete type to delete it.
    ~Interface_actionReadXML() override;

    void commitEdits() override;

    bool hasSubtagNames() const override { return true; }
    bool showsTagNames() const override { return advanced_; }
    void fieldsChanged(int levelIndex) override;
    bool canAutoFill() override;

    /// Derives the advanced interface from the fields of one level; answers whether it changed.
    bool updateAdvancedMode(int levelIndex);
    /// Shows the advanced interface, or not, in every level tab and in its boxes.
    void refreshAdvancedMode();

private slots:
    // Qt emits clicked() on a click but not on setChecked(), so ticking a box from code does not
    // run these slots. The index and text signals do fire on changes made by code.
    void on_cbIconvDiscardUnconvertible_clicked(bool checked) { storeAlways(xml_.iconvDiscardUnconvertible, checked); }
    void on_cbCharEncoding_editTextChanged(const QString& text) { store(xml_.encoding, text); }
    void on_cbCharEncoding_currentIndexChanged(int index);
    // The first entry, index 0, means zero-based; another index, even -1 for no selection, stores
    // false.
    void on_cmbZeroBased_currentIndexChanged(int index) { store(xml_.zeroBased, index == 0); }
    void on_cbReadClearTags_clicked(bool checked) { storeAlways(xml_.readClearTags, checked); }
    void on_cbIsHTML_clicked(bool checked);
    void on_cbAddColBefore_clicked(bool checked) { storeAlways(xml_.copyInputColumns, checked); }
    void on_cbTagNamesSummary_clicked(bool checked) { storeAlways(xml_.tagNameSummary, checked); }
    void on_cbAddOnlyText_clicked(bool checked) { storeAlways(xml_.addOnlyText, checked, Notify::Modified); }
    void on_cbSkip_clicked(bool checked) { storeAlways(xml_.skipCorruptedFiles, checked); }
    void on_cbAdvanced_clicked();
    void on_cbIgnoreUnknownEntities_clicked(bool checked) { storeAlways(xml_.ignoreUnknownEntities, checked); }
    void on_cbIgnoreEmptyTag_clicked(bool checked) { storeAlways(xml_.ignoreEmptyTag, checked); }
    void on_cbIgnoreInvalidCharInTagName_clicked(bool checked)
    {
        storeAlways(xml_.ignoreInvalidCharInTagName, checked);
    }
    void on_cbTagPresenceFlag_clicked(bool checked) { storeAlways(xml_.getTagPresenceFlag, checked); }
    void on_cbDiscardNameSpaces_clicked(bool checked) { storeAlways(xml_.discardNameSpaces, checked); }

private:
    void showSource() override;
    void refreshHtmlOptions();

    ActionReadXML& xml_;
    std::unique_ptr<Ui::Interface_actionReadXML> ui_;
    bool advanced_ = false;
};
