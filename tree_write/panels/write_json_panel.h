/*
 * Declares the panel of writeJSON, whose slots write each change straight into the action.
 */
#pragma once

#include "tree_write/panels/tree_writer_panel.h"
#include "tree_write/write_json_action.h"

namespace Ui {
class Interface_ActionWriteJSON;
}

class Interface_ActionWriteJSON final : public TreeWriterPanel {
    Q_OBJECT

public:
    Interface_ActionWriteJSON(QWidget* parent, ActionWriteJSON& action);
    ~Interface_ActionWriteJSON() override;

private slots:
    /* Qt finds these slots by widget and signal name. The clicked signal comes from the user, not
       from setChecked(), so filling the check boxes does not call them. */
    void on_cbReplaceLF_clicked(bool checked) { storeAlways(json_.replaceLF, checked); }
    void on_cbBoolIsSpecial_clicked(bool checked) { storeAlways(json_.specialBool, checked); }
    void on_cbCommaSeparated_clicked(bool checked) { storeAlways(json_.levels.front().commaSeparated, checked); }
    void on_rbOneFile_clicked() { setSplitting(false); }
    void on_rbSplitOnVariable_clicked() { setSplitting(true); }
    void on_pbSplitVariable_clicked();
    void on_cbAdvancedNames_clicked(bool checked);

private:
    void setSplitting(bool split);

    /* The same object as action(), kept in its own type to reach the JSON options. */
    ActionWriteJSON& json_;
    std::unique_ptr<Ui::Interface_ActionWriteJSON> ui_;
};
