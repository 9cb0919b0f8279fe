#include "tree_read/panels/read_xml_panel.h"

#include "common/text/text_decoder.h"
#include "tree_read/panels/read_level_tab.h"
#include "ui_read_xml_panel.h"

#include <QMessageBox>

namespace {

enum IndexBase { FromZero, FromOne };

ReaderPanelLook xmlLook()
{
    return {
        .browseTitle = Interface_actionReadXML::tr("Open (compressed) XML file for read..."),
        .browseFilter = Interface_actionReadXML::tr(
            "XML & HTML files (*.xml *.htm *.html);; XML files (*.xml);; HTML files (*.htm *.html);; Compressed XML "
            "files (*.rar *.zip *.xlsx *.gz *.lzo *.Z);; All files (*.*)"),
        .viewer = "/foxe.exe",
        .packages = {".zip", ".xlsx"},
    };
}

/// "Auto", then the encodings that iconv converts here.
const QStringList& encodingNames()
{
    static const QStringList names = QStringList("Auto") + availableEncodings();
    return names;
}

bool hasTagNameField(const tree_read::ReadLevel& level)
{
    return std::any_of(level.fields.begin(), level.fields.end(), [](const auto& field) { return field.tagName; });
}

} // namespace

UpdateClassWidget* ActionReadXML::createPanel(QWidget* parent)
{
    return new Interface_actionReadXML(parent, *this);
}

Interface_actionReadXML::Interface_actionReadXML(QWidget* parent, ActionReadXML& action)
    : TreeReaderPanel(parent, action, xmlLook()), xml_(action), ui_(std::make_unique<Ui::Interface_actionReadXML>())
{
    const auto guard = refreshing();
    ui_->setupUi(this);
    for (int levelIndex = levelCount() - 1; levelIndex >= 0 && !updateAdvancedMode(levelIndex); --levelIndex) {
    }
    showSharedParameters();
    ui_->cbCharEncoding->addItems(encodingNames());
    ui_->cbCharEncoding->setEditText(action.encoding);
    ui_->cbIconvDiscardUnconvertible->setChecked(action.iconvDiscardUnconvertible);
    ui_->cbReadClearTags->setChecked(action.readClearTags);
    ui_->cbIsHTML->setChecked(action.readHTML);
    ui_->cbAddOnlyText->setChecked(action.addOnlyText);
    ui_->cbSkip->setChecked(action.skipCorruptedFiles);
    ui_->cbIgnoreInvalidCharInTagName->setChecked(action.ignoreInvalidCharInTagName);
    ui_->cbTagNamesSummary->setChecked(action.tagNameSummary);
    ui_->cbTagPresenceFlag->setChecked(action.getTagPresenceFlag);
    ui_->cbDiscardNameSpaces->setChecked(action.discardNameSpaces);
    ui_->cbOutputFilenames->setChecked(action.outputFilenames);
    ui_->cmbZeroBased->setCurrentIndex(action.zeroBased ? FromZero : FromOne);
    refreshHtmlOptions();
    refreshAdvancedMode();
}

Interface_actionReadXML::~Interface_actionReadXML() = default;

void Interface_actionReadXML::commitEdits()
{
    TreeReaderPanel::commitEdits();
    if (typedInto(ui_->cbCharEncoding))
        on_cbCharEncoding_editTextChanged(ui_->cbCharEncoding->currentText());
}

void Interface_actionReadXML::showSource()
{
    TreeReaderPanel::showSource();
    ui_->cbAddColBefore->setEnabled(xml_.fromInputPin == TreeReaderAction::SourceMode::ColumnText);
    ui_->cbAddColBefore->setChecked(xml_.copyInputColumns);
}

bool Interface_actionReadXML::canAutoFill()
{
    if (xml_.fromInputPin == TreeReaderAction::SourceMode::Files)
        return true;
    QMessageBox::warning(this, tr("Error"),
                         tr("You can only use the Auto Fill-In button when the source is a single File"),
                         QMessageBox::Ok, QMessageBox::NoButton);
    return false;
}

void Interface_actionReadXML::fieldsChanged(int levelIndex)
{
    bool changed = false;
    if (levelIndex >= 0) {
        changed = updateAdvancedMode(levelIndex);
    } else {
        const bool wasAdvanced = std::exchange(advanced_, false);
        for (int index = levelCount() - 1; index >= 0 && !updateAdvancedMode(index); --index) {
        }
        changed = advanced_ != wasAdvanced;
    }
    if (changed)
        refreshAdvancedMode();
}

bool Interface_actionReadXML::updateAdvancedMode(int levelIndex)
{
    const bool wanted = hasTagNameField(xml_.levels[levelIndex]);
    if (advanced_ == wanted)
        return false;
    advanced_ = wanted;
    return true;
}

void Interface_actionReadXML::refreshAdvancedMode()
{
    for (int levelIndex = levelCount() - 1; levelIndex >= 0; --levelIndex)
        levelTab(levelIndex)->refreshFields();
    ui_->cbAdvanced->setChecked(advanced_);
    ui_->cbAdvanced->setEnabled(!advanced_);
    ui_->cbTagNamesSummary->setEnabled(advanced_);
}

void Interface_actionReadXML::on_cbCharEncoding_currentIndexChanged(int index)
{
    if (!isRefreshing() && index >= 0 && index < encodingNames().size())
        ui_->cbCharEncoding->setEditText(encodingNames()[index]);
}

void Interface_actionReadXML::on_cbIsHTML_clicked(bool checked)
{
    xml_.readHTML = checked;
    // A new action follows the usual index base of the kind of file.
    if (levelCount() == 1 && xml_.levels.front().fields.empty() && checked == xml_.zeroBased)
        ui_->cmbZeroBased->setCurrentIndex(checked ? FromOne : FromZero);
    refreshHtmlOptions();
    propertiesChanged();
}

void Interface_actionReadXML::refreshHtmlOptions()
{
    setAllEnabled({ui_->cbIgnoreUnknownEntities, ui_->cbIgnoreEmptyTag}, !xml_.readHTML);
    ui_->cbIgnoreUnknownEntities->setChecked(xml_.readHTML || xml_.ignoreUnknownEntities);
    ui_->cbIgnoreEmptyTag->setChecked(xml_.readHTML || xml_.ignoreEmptyTag);
}

void Interface_actionReadXML::on_cbAdvanced_clicked()
{
    advanced_ = true;
    refreshAdvancedMode();
}
