#include "stat/panels/sas_writer_panel.h"

#include "stat/panels/string_columns_tab.h"
#include "ui_sas_advanced_tab.h"

#include <varnoque/main_ui.h>

#include <QComboBox>

SasAdvancedTab::SasAdvancedTab(QWidget* parent) : QWidget(parent)
{
    Ui::SasAdvancedTab().setupUi(this);
}

SasWriterPanel::SasWriterPanel(QWidget* parent, SasWriterAction& action) : WriterPanel(parent, action), writer_(action)
{
}

void SasWriterPanel::showSharedParameters()
{
    const auto guard = refreshing();
    fileNameEdit()->setText(writer_.fileName);
    findChild<QWidget*>("wWeb")->setVisible(MainUI::isWebOn());
    findChild<QComboBox*>("cmbColumnName")->setCurrentIndex(static_cast<int>(writer_.columnNameMode));
    button(writer_.stringStorage == StringStorage::Abort ? "rbAbort" : "rbTruncate")->setChecked(true);
    findChild<StringColumnsTab*>()->edit(*this, writer_);
    button("cbCheckNameCollision")->setChecked(writer_.checkNameCollision);
    button("cbCreateDir")->setChecked(writer_.createDir);
    button(writer_.columnChoice.writeAllColumns ? "rbProcessAllColumns" : "rbProcessSelectedColumns")->setChecked(true);
    showOnButton(button("pbColumnSelectionList"), writer_.columnChoice.names);
    showRowFilter();
}

void SasWriterPanel::commitEdits()
{
    if (typedInto(fileNameEdit()))
        on_leFilename_textChanged();
    findChild<StringColumnsTab*>()->commitEdits();
    commitRowFilter();
}

void SasWriterPanel::browse(const QString& title, const QString& filter)
{
    if (const std::optional<QString> name = browseToSave(writer_.fileName, title, filter)) {
        fileNameEdit()->setText(*name);
        MainUI::invalidate();
    }
}

void SasWriterPanel::on_leFilename_textChanged()
{
    const QString text = fileNameEdit()->text();
    if (storeFileName(writer_.fileName, text.trimmed(), Folder::DataWrite) && text != writer_.fileName)
        fileNameEdit()->setText(writer_.fileName);
}

void SasWriterPanel::on_pbDownload_clicked()
{
    download(writer_.fileName);
}

void SasWriterPanel::on_cmbColumnName_currentIndexChanged(int index)
{
    store(writer_.columnNameMode, index);
}

void SasWriterPanel::on_rbAbort_clicked()
{
    storeAlways(writer_.stringStorage, StringStorage::Abort);
}

void SasWriterPanel::on_rbTruncate_clicked()
{
    storeAlways(writer_.stringStorage, StringStorage::Truncate);
}

void SasWriterPanel::on_cbCheckNameCollision_clicked(bool checked)
{
    store(writer_.checkNameCollision, checked);
}

void SasWriterPanel::on_cbCreateDir_clicked(bool checked)
{
    storeAlways(writer_.createDir, checked);
}

void SasWriterPanel::on_rbProcessAllColumns_clicked()
{
    storeAlways(writer_.columnChoice.writeAllColumns, true);
}

void SasWriterPanel::on_rbProcessSelectedColumns_clicked()
{
    storeAlways(writer_.columnChoice.writeAllColumns, false);
}

void SasWriterPanel::on_pbColumnSelectionList_clicked()
{
    pickColumns(writer_.columnChoice.names, button("pbColumnSelectionList"));
}

QAbstractButton* SasWriterPanel::button(const QString& name) const
{
    return findChild<QAbstractButton*>(name);
}

QLineEdit* SasWriterPanel::fileNameEdit() const
{
    return findChild<QLineEdit*>("leFilename");
}
