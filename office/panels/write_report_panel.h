#pragma once

#include "common/widgets/action_panel.h"
#include "office/write_report_action.h"

class ChartTagTableModel;

namespace Ui {
class interface_actionWriteReport;
}

class interface_actionWriteReport final : public ActionPanel {
    Q_OBJECT

public:
    interface_actionWriteReport(QWidget* parent, ActionWriteReport& action);
    ~interface_actionWriteReport() override;

    void commitEdits() override;
    void refreshDisplayOfProperties() override;

private slots:
    void on_pbOutput_clicked();
    void on_leOutput_textChanged(const QString& text) { storeFileName(action_.output, text, Folder::Other); }
    void on_cbTemplate_editTextChanged()
    {
        if (!isRefreshing())
            rescanTemplate(Rescan::Edited);
    }
    void on_cbTemplate_currentIndexChanged(int index);
    void on_pbOpenOutputFile_clicked() { openFile(action_.output); }
    void on_pbDownload_clicked() { download(action_.output); }

private:
    enum class Rescan { Opening, Edited };

    /// Shows the tags of the template, keeping the columns of those that the action knows already. When the panel
    /// opens, a template that gives no tags (a drive that is not there, a name with a variable) leaves the action's
    /// tags as they are.
    void rescanTemplate(Rescan why);
    void fillTemplateList(const QString& current);
    /// The application's own templates, for names that start with ">".
    static QString templateFolder();
    QString pathOf(const QString& templateName) const;

    ActionWriteReport& action_;
    std::unique_ptr<Ui::interface_actionWriteReport> ui_;
    ChartTagTableModel* model_ = nullptr;
};
