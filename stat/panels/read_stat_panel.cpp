#include "stat/panels/read_stat_panel.h"

#include "common/text/text_decoder.h"
#include "ui_read_stat_panel.h"

#include <varnoque/main_ui.h>

namespace {

// The items of the file-name combo box: the number of input pins that each gives.
enum FileNameItem { ConstantName, NameFromPin };

/// The encodings offered, the same in every panel.
const QStringList& encodingNames()
{
    static const QStringList names = [] {
        QStringList list = availableEncodings();
        list.sort();
        return list;
    }();
    return names;
}

} // namespace

UpdateClassWidget* ActionReadStat::createPanel(QWidget* parent)
{
    return new Interface_ActionReadStat(parent, *this);
}

Interface_ActionReadStat::Interface_ActionReadStat(QWidget* parent, ActionReadStat& action)
    : ActionPanel(parent, action, Notify::Properties), ui_(std::make_unique<Ui::Interface_ActionReadStat>()),
      action_(action)
{
    const auto guard = refreshing();
    ui_->setupUi(this);
    ui_->leFilename->setText(action.fileName);
    ui_->cmbFileName->setCurrentIndex(action.fileNameFromPin ? NameFromPin : ConstantName);
    on_cmbFileName_currentIndexChanged(ui_->cmbFileName->currentIndex());
    ui_->cbOutputFilenames->setChecked(action.outputFilenames);
    ui_->sbBufferSize->setValue(action.bufferSize);
    (action.columnNamefromLabel ? ui_->rbCNFromVariableLabel : ui_->rbCNFromVariableName)->setChecked(true);
    ui_->cmbFileFormat->setCurrentIndex(static_cast<int>(action.fileFormat));
    showFormatChoices();
    ui_->cbCharEncoding->addItems(encodingNames());
    ui_->cbCharEncoding->setEditText(action.encoding);
    ui_->cbExtractLabels->setChecked(action.extractLabels);
}

Interface_ActionReadStat::~Interface_ActionReadStat() = default;

void Interface_ActionReadStat::commitEdits()
{
    if (typedInto(ui_->leFilename))
        on_leFilename_textChanged(ui_->leFilename->text());
    if (typedInto(ui_->sbBufferSize))
        on_sbBufferSize_valueChanged(ui_->sbBufferSize->value());
    if (typedInto(ui_->cbCharEncoding))
        on_cbCharEncoding_editTextChanged(ui_->cbCharEncoding->currentText());
}

void Interface_ActionReadStat::refreshDisplayOfProperties()
{
    const auto guard = refreshing();
    ui_->leFilename->setText(action_.fileName);
}

void Interface_ActionReadStat::showFormatChoices()
{
    const bool isSas = action_.fileFormat == stat_read::FileFormat::Sas;
    ui_->wLabelOrName->setVisible(!isSas);
    setAllVisible({ui_->labelCE, ui_->cbCharEncoding}, isSas);
}

/// The extension chooses the format, as it does when the element has none.
void Interface_ActionReadStat::on_leFilename_textChanged(const QString& text)
{
    if (!storeFileName(action_.fileName, text, Folder::DataRead))
        return;
    if (const std::optional<stat_read::FileFormat> format = stat_read::formatOfFileName(text))
        ui_->cmbFileFormat->setCurrentIndex(static_cast<int>(*format));
}

void Interface_ActionReadStat::on_pbBrowse_clicked()
{
    if (const auto name = browseToOpen(action_.fileName, tr("Open SAS,SPSS or STATA file for read..."),
                                       tr("All supported files (*.sas7bdat *.sav *.por *.dta);; All files (*.*)")))
        ui_->leFilename->setText(*name);
}

void Interface_ActionReadStat::on_cmbFileName_currentIndexChanged(int index)
{
    setAllEnabled({ui_->leFilename, ui_->pbBrowse}, index == ConstantName);
    if (index >= 0 && action_.inputPinCount() != index) {
        action_.setInputPinCount(index);
        MainUI::invalidate();
    }
    store(action_.fileNameFromPin, index == NameFromPin);
}

void Interface_ActionReadStat::on_cmbFileFormat_currentIndexChanged(int index)
{
    if (store(action_.fileFormat, index))
        showFormatChoices();
}

/// An item of the list puts its name alone into the edit field, which stores it.
void Interface_ActionReadStat::on_cbCharEncoding_currentIndexChanged(int index)
{
    if (!isRefreshing() && index >= 0 && index < encodingNames().size())
        ui_->cbCharEncoding->setEditText(encodingNames()[index]);
}
