/*
 * Declares the panel of writeXML, which adds its own options to the shared ones and stores them
 * through slots that Qt connects by name.
 */
#pragma once

#include "tree_write/panels/tree_writer_panel.h"
#include "tree_write/write_xml_action.h"

namespace Ui {
class Interface_ActionWriteXML;
}

class Interface_ActionWriteXML final : public TreeWriterPanel {
    Q_OBJECT

public:
    Interface_ActionWriteXML(QWidget* parent, ActionWriteXML& action);
    ~Interface_ActionWriteXML() override;

    void commitEdits() override;

private slots:
    void on_cbComma_clicked(bool checked) { storeAlways(xml_.useComma, checked); }
    void on_cbHumanReadable_clicked(bool checked) { storeAlways(xml_.humanReadable, checked); }
    void on_leIndentationStart_textChanged(const QString& text) { store(xml_.indentStart, text); }
    /* The entries of the combo box must keep the order of the charMode values, since the index is
       stored as the mode. */
    void on_cmbCharEncoding_currentIndexChanged(int index) { store(xml_.charMode, index); }

private:
    ActionWriteXML& xml_;
    std::unique_ptr<Ui::Interface_ActionWriteXML> ui_;
};
