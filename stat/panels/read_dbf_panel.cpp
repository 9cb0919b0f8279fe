#include "stat/panels/read_dbf_panel.h"

#include "ui_read_dbf_panel.h"

UpdateClassWidget* ActionReadDBF::createPanel(QWidget* parent)
{
    return new Interface_ActionReadDBF(parent, *this);
}

Interface_ActionReadDBF::Interface_ActionReadDBF(QWidget* parent, ActionReadDBF& action)
    : ActionPanel(parent, action, Notify::Properties), ui_(std::make_unique<Ui::Interface_ActionReadDBF>()),
      action_(action)
{
    const auto guard = refreshing();
    ui_->setupUi(this);
    ui_->leFilename->setText(action.fileName);
    ui_->cbCharEncoding->setCurrentIndex(static_cast<int>(action.encoding));
    ui_->sbBufferSize->setValue(action.bufferSize);
    ui_->cbIsLevel7->setChecked(action.level7);
    ui_->cbDBTInRam->setChecked(action.dbtInRam);
}

Interface_ActionReadDBF::~Interface_ActionReadDBF() = default;

void Interface_ActionReadDBF::commitEdits()
{
    if (typedInto(ui_->leFilename))
        on_leFilename_textChanged(ui_->leFilename->text());
    if (typedInto(ui_->sbBufferSize))
        on_sbBufferSize_valueChanged(ui_->sbBufferSize->value());
}

void Interface_ActionReadDBF::refreshDisplayOfProperties()
{
    const auto guard = refreshing();
    ui_->leFilename->setText(action_.fileName);
}

void Interface_ActionReadDBF::on_pbBrowse_clicked()
{
    const QString filter = tr("All DBF files (*.dbf *.dbfs *.xbf *.db *.rar *.zip);; Compressed DBF files (*.rar "
                              "*.zip);; Un-Compressed DBF Files (*.dbf *.dbfs *.xbf *.db);; All files (*.*)");
    if (const auto name = browseToOpen(action_.fileName, tr("Open (compressed) DBF file for read..."), filter))
        ui_->leFilename->setText(*name);
}
