#include "stat/panels/write_sas_panel.h"

#include "ui_write_sas_panel.h"

UpdateClassWidget* ActionWriteSAS::createPanel(QWidget* parent)
{
    return new Interface_ActionWriteSAS(parent, *this);
}

Interface_ActionWriteSAS::Interface_ActionWriteSAS(QWidget* parent, ActionWriteSAS& action)
    : SasWriterPanel(parent, action)
{
    Ui::Interface_ActionWriteSAS ui;
    ui.setupUi(this);
    // The format stores every number as a double, so there is nothing to choose.
    setAllVisible({ui.labelKey, ui.cmbKeyStorage, ui.labelFloat, ui.rbFloat53, ui.rbFloat24}, false);
    showSharedParameters();
}

void Interface_ActionWriteSAS::on_pbBrowse_clicked()
{
    browse(tr("Choose .sas7bdat file for save..."), tr("SAS Files (*.sas7bdat);; All files (*.*)"));
}
