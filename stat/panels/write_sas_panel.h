/*
 * Builds the panel of the .sas7bdat writer on the shared SAS writer panel and adds its file
 * dialog.
 */
#pragma once

#include "stat/panels/sas_writer_panel.h"
#include "stat/write_sas_action.h"

class Interface_ActionWriteSAS final : public SasWriterPanel {
    Q_OBJECT

public:
    Interface_ActionWriteSAS(QWidget* parent, ActionWriteSAS& action);

private slots:
    void on_pbBrowse_clicked();
};
