#pragma once

#include "common/widgets/writer_panel.h"
#include "stat/sas_writer_action.h"

class QLineEdit;

/// The widgets of the "Advanced Parameters" tab of both SAS writers. Their slots are those of the panel around it.
class SasAdvancedTab final : public QWidget {
public:
    explicit SasAdvancedTab(QWidget* parent = nullptr);
};

/// What the panels of writeSAS and writeSASXPT share. Their forms have a StringColumnsTab, a SasAdvancedTab, and the
/// widgets that the slots below name.
class SasWriterPanel : public WriterPanel {
    Q_OBJECT

public:
    void commitEdits() override;

protected:
    SasWriterPanel(QWidget* parent, SasWriterAction& action);

    /// Call after setupUi.
    void showSharedParameters();
    void browse(const QString& title, const QString& filter);

private slots:
    void on_leFilename_textChanged();
    void on_pbDownload_clicked();
    void on_cmbColumnName_currentIndexChanged(int index);
    void on_rbAbort_clicked();
    void on_rbTruncate_clicked();
    void on_cbCheckNameCollision_clicked(bool checked);
    void on_cbCreateDir_clicked(bool checked);
    void on_rbProcessAllColumns_clicked();
    void on_rbProcessSelectedColumns_clicked();
    void on_pbColumnSelectionList_clicked();

private:
    QAbstractButton* button(const QString& name) const;
    QLineEdit* fileNameEdit() const;

    SasWriterAction& writer_;
};
