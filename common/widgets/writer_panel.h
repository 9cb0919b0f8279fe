#pragma once

#include "common/actions/writer_action.h"
#include "common/widgets/action_panel.h"

/// A panel whose form has the "Row Selection" group that the table writers share: rbWriteAllRows,
/// rbWriteSelectedRows, pbTestVar and leEqualValue.
class WriterPanel : public ActionPanel {
    Q_OBJECT

protected:
    WriterPanel(QWidget* parent, WriterAction& action);

    /// Call after setupUi.
    void showRowFilter();
    /// The group's share of commitEdits.
    void commitRowFilter();

private slots:
    void on_rbWriteAllRows_clicked();
    void on_rbWriteSelectedRows_clicked();
    void on_pbTestVar_clicked();
    void on_leEqualValue_textChanged(const QString& text);

private:
    RowFilter& filter_;
};
