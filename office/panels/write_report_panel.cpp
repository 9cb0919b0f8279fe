/*
 * Ties the report action to its editing widgets: a template combo box, a table of tags and an
 * output name. The combo box text is the source of the template name: rescanTemplate reads it,
 * scans the file for tags, merges them with the action's and stores the name. Picking the browse
 * entry only changes that text, and the change leads to the rescan. A refresh guard keeps the
 * panel's own changes from being taken for the user's.
 */
#include "office/panels/write_report_panel.h"

#include "office/panels/chart_tag_model.h"
#include "ui_write_report_panel.h"

#include <varnoque/main_ui.h>

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

namespace {

// Must stay the last entry of the list: the index slot knows it by position, rescanTemplate by its
// text.
const QString browseItem = "< Browse for a file... >";
constexpr int columnWidths[] = {120, 50, 100, 50, 100, 50, 100, 60, 100, 60, 100};

} // namespace

UpdateClassWidget* ActionWriteReport::createPanel(QWidget* parent)
{
    return new interface_actionWriteReport(parent, *this);
}

interface_actionWriteReport::interface_actionWriteReport(QWidget* parent, ActionWriteReport& action)
    : ActionPanel(parent, action, Notify::Modified), action_(action),
      ui_(std::make_unique<Ui::interface_actionWriteReport>())
{
    {
        // setupUi connects the slots, so the guard has to stand before it: filling the combo box
        // would otherwise start an Edited rescan while model_ is still null.
        const auto guard = refreshing();
        ui_->setupUi(this);
        ui_->leOutput->setText(action_.output);
        fillTemplateList(action_.templateFile);
        model_ = new ChartTagTableModel(*this, action_, this);
        ui_->tableView->setModel(model_);
        ui_->tableView->setItemDelegate(new ChartTagDelegate(*this, action_, ui_->tableView));
        for (int column = 0; column < std::ssize(columnWidths); ++column)
            ui_->tableView->setColumnWidth(column, columnWidths[column]);
        ui_->pbDownload->setVisible(MainUI::isWebOn());
    }
    rescanTemplate(Rescan::Opening);
}

interface_actionWriteReport::~interface_actionWriteReport() = default;

QString interface_actionWriteReport::templateFolder()
{
    return QCoreApplication::applicationDirPath() + "/officeTemplates/";
}

QString interface_actionWriteReport::pathOf(const QString& templateName) const
{
    // ">a.docx" gives officeTemplates/a.docx in the application's folder; a name without the mark
    // is expanded by the action.
    return templateName.startsWith('>') ? templateFolder() + templateName.mid(1) : action_.expandFile(templateName);
}

void interface_actionWriteReport::fillTemplateList(const QString& current)
{
    for (const QString& name : QDir(templateFolder()).entryList(QDir::Files, QDir::Unsorted)) {
        if (name.endsWith(".docx") || name.endsWith(".pptx") || name.endsWith(".xlsx"))
            ui_->cbTemplate->addItem(">" + name);
    }
    // The first entry added becomes the current one. With no templates this blank takes that
    // place, so picking the browse entry is still a change of index and reaches the slot.
    if (ui_->cbTemplate->count() == 0)
        ui_->cbTemplate->addItem(" ");
    ui_->cbTemplate->addItem(browseItem);
    ui_->cbTemplate->setEditText(current);
}

void interface_actionWriteReport::rescanTemplate(Rescan why)
{
    const QString text = ui_->cbTemplate->currentText();
    // The browse entry's text shows in the box when it is picked; it must not be stored as a
    // template name.
    if (text == browseItem)
        return;
    commitOpenEditor(ui_->tableView);
    std::vector<office::ChartTag> scanned;
    const bool failed = text.trimmed().isEmpty() || action_.scanTemplate(pathOf(text), scanned);
    if (!failed && !scanned.empty()) {
        // checkTags needs the action's old tags beside the scanned ones, so they are replaced only
        // afterwards.
        ActionWriteReport::checkTags(scanned, action_.tags, text, false);
        action_.tags = std::move(scanned);
    } else if (why == Rescan::Edited) {
        action_.tags.clear();
    }
    model_->refreshItemModel();
    // The name is kept even if the scan failed.
    store(action_.templateFile, text);
}

void interface_actionWriteReport::on_cbTemplate_currentIndexChanged(int index)
{
    if (index == -1 || isRefreshing() || index != ui_->cbTemplate->count() - 1)
        return;
    const std::optional<QString> chosen =
        browseToOpen(action_.templateFile.startsWith('>') ? pathOf(action_.templateFile) : action_.templateFile,
                     tr("Open Template file"),
                     tr("MS Office file(*.docx *.pptx *.xlsx);;MS Word file(*.docx);;MS PowerPoint file(*.pptx);;MS "
                        "Excel file(*.xlsx);; All files (*.*)"),
                     Folder::Other);
    QString text;
    if (chosen) {
        const QString full = action_.expandFile(*chosen);
        text = full.startsWith(templateFolder()) ? ">" + full.mid(templateFolder().size()) : *chosen;
    }
    // Leaves the browse entry, so that it can be picked again; the nested call of this slot
    // returns at once on -1.
    ui_->cbTemplate->setCurrentIndex(-1);
    ui_->cbTemplate->setEditText(text);
}

void interface_actionWriteReport::on_pbOutput_clicked()
{
    const QString& templateName = action_.templateFile;
    // The extensions tested below are five characters long, dot included, so a shorter name cannot
    // end in one.
    if (templateName.size() < 5) {
        QMessageBox::warning(this, "Error", "Please select a template first", QMessageBox::Ok);
        return;
    }
    QString filter;
    if (templateName.endsWith(".xlsx"))
        filter = "Excel (*.xlsx)";
    else if (templateName.endsWith(".pptx"))
        filter = "PowerPoint (*.pptx)";
    else if (templateName.endsWith(".docx"))
        filter = "Word (*.docx)";
    else
        QMessageBox::warning(
            this, "Error",
            QString("Template file %1 has unknown extention type (not .xlsx, .pptx, .docx).\n").arg(templateName));
    if (const std::optional<QString> chosen =
            browseToSave(action_.output, tr("Select Output file"), filter + ";; All files (*.*)", Folder::Other))
        ui_->leOutput->setText(*chosen);
}

void interface_actionWriteReport::commitEdits()
{
    commitOpenEditor(ui_->tableView);
    if (typedInto(ui_->leOutput))
        on_leOutput_textChanged(ui_->leOutput->text());
}

void interface_actionWriteReport::refreshDisplayOfProperties()
{
    commitOpenEditor(ui_->tableView);
    model_->refreshItemModel();
    const auto guard = refreshing();
    ui_->leOutput->setText(action_.output);
}
