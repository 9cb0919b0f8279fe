/*
 * Builds the settings panel of the document writer and ties its controls to the action's fields.
 * The constructor fills the controls from the action; afterwards each slot hands one field and its
 * button to a column picker.
 */
#include "office/panels/write_doc_panel.h"

#include "common/widgets/shell_open.h"
#include "ui_write_doc_panel.h"

#include <QCoreApplication>

UpdateClassWidget* ActionWriteDoc::createPanel(QWidget* parent)
{
    return new Interface_ActionWriteDoc(parent, *this);
}

Interface_ActionWriteDoc::Interface_ActionWriteDoc(QWidget* parent, ActionWriteDoc& action)
    : ActionPanel(parent, action, Notify::Modified), action_(action),
      ui_(std::make_unique<Ui::Interface_ActionWriteDoc>())
{
    // setupUi connects the on_ slots by name, so setCurrentIndex below can already call one. The
    // guard is therefore taken first and held until the controls are filled.
    const auto guard = refreshing();
    ui_->setupUi(this);
    showOnButton(ui_->pbInputFile, action_.templateColumn);
    showOnButton(ui_->pbOutputFile, action_.outputColumn);
    showOnButton(ui_->pbMarkers, action_.textColumns);
    showOnButton(ui_->pbMarkersImg, action_.imageColumns);
    ui_->cbProcessCR->setChecked(action_.processCR);
    ui_->cbReplaceLF->setChecked(action_.processLF);
    ui_->cmbImgMode->setCurrentIndex(action_.inlineImg ? 1 : 0);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
Interface_ActionWriteDoc::~Interface_ActionWriteDoc() = default;

void Interface_ActionWriteDoc::on_pbInputFile_clicked()
{
    pickColumn(action_.templateColumn, ui_->pbInputFile);
}

void Interface_ActionWriteDoc::on_pbOutputFile_clicked()
{
    pickColumn(action_.outputColumn, ui_->pbOutputFile);
}

void Interface_ActionWriteDoc::on_pbMarkers_clicked()
{
    pickColumns(action_.textColumns, ui_->pbMarkers);
}

void Interface_ActionWriteDoc::on_pbMarkersImg_clicked()
{
    pickColumns(action_.imageColumns, ui_->pbMarkersImg);
}

void Interface_ActionWriteDoc::on_pbOpenCleaner_clicked()
{
    shellOpen(QCoreApplication::applicationDirPath() + "/Orsk_Docx_cleaner.html");
}
