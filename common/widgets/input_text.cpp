#include "common/widgets/input_text.h"

#include "ui_input_text.h"

Interface_InputText::Interface_InputText(QWidget* parent, const QString& text)
    : QDialog(parent), ui_(std::make_unique<Ui::InputText>())
{
    ui_->setupUi(this);
    ui_->plainTextEdit->setPlainText(text);
}

Interface_InputText::~Interface_InputText() = default;

void Interface_InputText::on_pbOk_clicked()
{
    accepted = true;
    resultText = ui_->plainTextEdit->toPlainText();
    close();
}

void Interface_InputText::on_pbCancel_clicked()
{
    close();
}
