/*
 * Connects the widgets of the panel with the settings of a writeParquet action. The constructor
 * fills the widgets from the action; afterwards most slots store a change at once, while the file
 * name, the row filter and half-typed numbers wait for commitEdits. Browsing for a file ends in
 * commitEdits too, so a chosen name takes the same way as a typed one.
 */
#include "parquet/panels/write_parquet_panel.h"

#include "ui_write_parquet_panel.h"

#include <varnoque/files.h>
#include <varnoque/main_ui.h>

UpdateClassWidget* ActionWriteParquet::createPanel(QWidget* parent)
{
    return new Interface_ActionWriteParquet(parent, *this);
}

Interface_ActionWriteParquet::Interface_ActionWriteParquet(QWidget* parent, ActionWriteParquet& action)
    : WriterPanel(parent, action), action_(action), ui_(std::make_unique<Ui::Interface_ActionWriteParquet>())
{
    // Filling the widgets emits change signals to slots that setupUi has connected; the guard
    // marks this as showing, not editing.
    const auto guard = refreshing();
    ui_->setupUi(this);
    showStandardParameters();
    showAdvancedParameters();
}

Interface_ActionWriteParquet::~Interface_ActionWriteParquet() = default;

void Interface_ActionWriteParquet::showStandardParameters()
{
    ui_->leFilename->setText(action_.file);
    ui_->wWeb->setVisible(MainUI::isWebOn());
    ui_->sbPageSize->setValue(action_.pageSize);
    ui_->sbRowGroupSize->setValue(action_.rowGroupSize);
    // The items of the combo box must follow the order of the keyStorage values.
    ui_->cmbKeyStorage->setCurrentIndex(static_cast<int>(action_.keyStorage));
}

// Every split but ByValue shows as rbOneFile, a split by size included. Showing it does not alter
// the action, as setChecked emits no clicked signal.
void Interface_ActionWriteParquet::showAdvancedParameters()
{
    ui_->cbCheckNameCollision->setChecked(action_.checkNameCollision);
    ui_->cbCreateDir->setChecked(action_.createDir);
    (action_.columns.writeAllColumns ? ui_->rbProcessAllColumns : ui_->rbProcessSelectedColumns)->setChecked(true);
    showOnButton(ui_->pbColumnSelectionList, action_.columns.names);
    showRowFilter();
    (action_.split == ActionWriteParquet::Split::ByValue ? ui_->rbSplitOnVariable : ui_->rbOneFile)->setChecked(true);
    showOnButton(ui_->pbSplitVariable, action_.splitVar);
}

void Interface_ActionWriteParquet::commitEdits()
{
    if (typedInto(ui_->leFilename)) {
        QString name = ui_->leFilename->text().trimmed();
        addExtentionIfRequired(&name, ".parquet");
        if (storeFileName(action_.file, name, Folder::DataWrite))
            refreshDisplayOfProperties();
    }
    commitRowFilter();
    // Numbers still being typed go through the same slots as finished ones, so there is one place
    // that stores them.
    if (typedInto(ui_->sbPageSize))
        on_sbPageSize_valueChanged(ui_->sbPageSize->value());
    if (typedInto(ui_->sbRowGroupSize))
        on_sbRowGroupSize_valueChanged(ui_->sbRowGroupSize->value());
}

void Interface_ActionWriteParquet::refreshDisplayOfProperties()
{
    const auto guard = refreshing();
    ui_->leFilename->setText(action_.file);
}

void Interface_ActionWriteParquet::on_pbBrowse_clicked()
{
    // Stores a name still being typed before the dialog starts from it.
    commitEdits();
    if (const auto name = browseToSave(action_.file, tr("Choose Parquet file for save..."),
                                       tr("Parquet Files (*.parquet);; All files (*.*)"))) {
        ui_->leFilename->setText(*name);
        // Needed after setText, which clears the mark that commitEdits looks for.
        ui_->leFilename->setModified(true);
        commitEdits();
        MainUI::invalidate();
    }
}

void Interface_ActionWriteParquet::on_pbColumnSelectionList_clicked()
{
    pickColumns(action_.columns.names, ui_->pbColumnSelectionList);
}

void Interface_ActionWriteParquet::on_pbSplitVariable_clicked()
{
    // A cancelled dialog or an unchanged column leaves the button as it is.
    if (const auto name = chooseColumn(action_.splitVar); name && store(action_.splitVar, *name))
        showOnButton(ui_->pbSplitVariable, *name);
}
