#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class InputText;
}

/// A modal dialog for a free text of several lines. Run it with exec, then read `accepted` and `resultText`.
class Interface_InputText final : public QDialog {
    Q_OBJECT

public:
    Interface_InputText(QWidget* parent, const QString& text);
    ~Interface_InputText() override;

    bool accepted = false;
    QString resultText;

private slots:
    void on_pbOk_clicked();
    void on_pbCancel_clicked();

private:
    std::unique_ptr<Ui::InputText> ui_;
};
