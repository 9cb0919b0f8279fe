#pragma once

#include "tree_read/panels/tree_reader_panel.h"
#include "tree_read/read_json_action.h"

namespace Ui {
class Interface_ActionReadJSON;
}

class Interface_ActionReadJSON final : public TreeReaderPanel {
    Q_OBJECT

public:
    Interface_ActionReadJSON(QWidget* parent, ActionReadJSON& action);
    ~Interface_ActionReadJSON() override;

private slots:
    void on_cbReadTagsFromInPin_clicked(bool checked);
    void on_cbPermissive_clicked(bool checked) { storeAlways(json_.permissiveNumbers, checked); }
    void on_cbIgnoreErrors_clicked(bool checked) { storeAlways(json_.ignoreErrors, checked); }
    void on_cbAppend_clicked(bool checked) { storeAlways(json_.copyInputColumns, checked); }
    void on_cbOneJSONPerRowStructure_clicked(bool checked);
    void on_cbNewMode_clicked(bool checked) { storeAlways(json_.newMode, checked); }

private:
    void showSource() override;
    int wantedPins() const override;

    ActionReadJSON& json_;
    std::unique_ptr<Ui::Interface_ActionReadJSON> ui_;
};
