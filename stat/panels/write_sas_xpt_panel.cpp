/*
 * Shows the settings of the XPT writer and stores each change straight into its action. The
 * constructor fills the widgets while a refreshing guard is held; after that, data flows from a
 * widget through its slot and store into the action. setupUi connects the slots by their names, so
 * a slot must keep the form on_widget_signal with the widget's name from the form. Dates and
 * date-times are handled by matching sets of widgets and slots.
 */
#include "stat/panels/write_sas_xpt_panel.h"

#include "ui_write_sas_xpt_panel.h"

// The panel keeps a reference to this action, so the action has to outlive it.
UpdateClassWidget* ActionWriteSASXPT::createPanel(QWidget* parent)
{
    return new Interface_ActionWriteSAS_XPT(parent, *this);
}

Interface_ActionWriteSAS_XPT::Interface_ActionWriteSAS_XPT(QWidget* parent, ActionWriteSASXPT& action)
    : SasWriterPanel(parent, action), ui_(std::make_unique<Ui::Interface_ActionWriteSAS_XPT>()), action_(action)
{
    // Taken before setupUi, which connects the slots, so that filling the widgets below does not
    // count as editing by the user.
    const auto guard = refreshing();
    ui_->setupUi(this);
    showSharedParameters();
    (action.openMode == OpenMode::Replace ? ui_->rbNew : ui_->rbAppend)->setChecked(true);
    ui_->leDSName->setText(action.dsName);
    ui_->leDSLabel->setText(action.dsLabel);
    // The enum value serves as the position in the list, so the entries of the form must stand in
    // the order of the enum. The same holds for the format and unit boxes.
    ui_->cmbCharEncoding->setCurrentIndex(static_cast<int>(action.encoding));
    showTimeColumns();
}

// Defined here because the header only declares the Ui class, and unique_ptr needs the complete
// type to delete it.
Interface_ActionWriteSAS_XPT::~Interface_ActionWriteSAS_XPT() = default;

void Interface_ActionWriteSAS_XPT::showTimeColumns()
{
    showOnButton(ui_->pbDateColumn, action_.dates.textColumns);
    ui_->cbDateFormat->setCurrentIndex(static_cast<int>(action_.dates.formatType));
    setFormatLineEdit(ui_->leDateFormat, action_.dates);
    showOnButton(ui_->pbDateETColumn, action_.dates.elapsedColumns);
    ui_->cbETUnitDate->setCurrentIndex(static_cast<int>(action_.dates.elapsedUnit));
    ui_->leRefTime->setText(action_.dates.reference);

    showOnButton(ui_->pbDateTimeColumn, action_.dateTimes.textColumns);
    ui_->cbDateTimeFormat->setCurrentIndex(static_cast<int>(action_.dateTimes.formatType));
    setFormatLineEdit(ui_->leDateTimeFormat, action_.dateTimes);
    showOnButton(ui_->pbDateTimeETColumn, action_.dateTimes.elapsedColumns);
    ui_->cbETUnitDateTime->setCurrentIndex(static_cast<int>(action_.dateTimes.elapsedUnit));
    ui_->leRefDateTime->setText(action_.dateTimes.reference);
}

// The range test relies on the enum order from Custom to LongDateTime. For a type outside it, the
// text and the read-only state stay as they were.
void Interface_ActionWriteSAS_XPT::setFormatLineEdit(QLineEdit* edit, const ActionWriteSASXPT::TimeColumns& columns)
{
    if (columns.formatType < DateFormatType::Custom || columns.formatType > DateFormatType::LongDateTime)
        return;
    // setText fires the textChanged slot, which would store a preset's pattern over the user's own
    // in columns.format. The constructor already holds a guard when it gets here, so guards must
    // nest.
    const auto guard = refreshing();
    edit->setText(effectiveDateFormat(columns.formatType, columns.format));
    edit->setReadOnly(columns.formatType != DateFormatType::Custom);
}

// Stores text that may not have reached the action yet by calling the slots directly. A new line
// edit of this panel needs an entry in the table.
void Interface_ActionWriteSAS_XPT::commitEdits()
{
    SasWriterPanel::commitEdits();
    const std::pair<QLineEdit*, void (Interface_ActionWriteSAS_XPT::*)(const QString&)> fields[] = {
        {ui_->leDateFormat, &Interface_ActionWriteSAS_XPT::on_leDateFormat_textChanged},
        {ui_->leDateTimeFormat, &Interface_ActionWriteSAS_XPT::on_leDateTimeFormat_textChanged},
        {ui_->leRefTime, &Interface_ActionWriteSAS_XPT::on_leRefTime_textChanged},
        {ui_->leRefDateTime, &Interface_ActionWriteSAS_XPT::on_leRefDateTime_textChanged},
        {ui_->leDSName, &Interface_ActionWriteSAS_XPT::on_leDSName_textChanged},
        {ui_->leDSLabel, &Interface_ActionWriteSAS_XPT::on_leDSLabel_textChanged},
    };
    for (const auto& [edit, handler] : fields) {
        // Untouched fields are passed over, so text that the panel itself put there is not written
        // back.
        if (typedInto(edit))
            (this->*handler)(edit->text());
    }
}

void Interface_ActionWriteSAS_XPT::on_pbBrowse_clicked()
{
    browse(tr("Choose SAS .xpt file for save..."), tr("SAS Export Files (*.xpt);; All files (*.*)"));
}

void Interface_ActionWriteSAS_XPT::on_leDSName_textChanged(const QString& text)
{
    store(action_.dsName, text);
}

void Interface_ActionWriteSAS_XPT::on_leDSLabel_textChanged(const QString& text)
{
    store(action_.dsLabel, text);
}

// clicked comes only from the user and not from setChecked, so filling the panel does not call
// this.
void Interface_ActionWriteSAS_XPT::on_rbNew_clicked()
{
    storeAlways(action_.openMode, OpenMode::Replace);
}

void Interface_ActionWriteSAS_XPT::on_rbAppend_clicked()
{
    storeAlways(action_.openMode, OpenMode::Append);
}

void Interface_ActionWriteSAS_XPT::on_cmbCharEncoding_currentIndexChanged(int index)
{
    store(action_.encoding, index);
}

void Interface_ActionWriteSAS_XPT::on_pbDateColumn_clicked()
{
    pickColumns(action_.dates.textColumns, ui_->pbDateColumn);
}

void Interface_ActionWriteSAS_XPT::on_cbDateFormat_currentIndexChanged(int index)
{
    // The new type is already in the action here, and setFormatLineEdit reads it from there.
    // Nothing is redrawn when store reports no change.
    if (store(action_.dates.formatType, index))
        setFormatLineEdit(ui_->leDateFormat, action_.dates);
}

void Interface_ActionWriteSAS_XPT::on_leDateFormat_textChanged(const QString& text)
{
    store(action_.dates.format, text);
}

void Interface_ActionWriteSAS_XPT::on_pbDateETColumn_clicked()
{
    pickColumns(action_.dates.elapsedColumns, ui_->pbDateETColumn);
}

void Interface_ActionWriteSAS_XPT::on_cbETUnitDate_currentIndexChanged(int index)
{
    store(action_.dates.elapsedUnit, index);
}

// The reference is kept as typed, without being parsed or checked here.
void Interface_ActionWriteSAS_XPT::on_leRefTime_textChanged(const QString& text)
{
    store(action_.dates.reference, text);
}

void Interface_ActionWriteSAS_XPT::on_pbDateTimeColumn_clicked()
{
    pickColumns(action_.dateTimes.textColumns, ui_->pbDateTimeColumn);
}

void Interface_ActionWriteSAS_XPT::on_cbDateTimeFormat_currentIndexChanged(int index)
{
    // As for dates: the type is stored first, then the line edit shows the pattern that belongs to
    // it.
    if (store(action_.dateTimes.formatType, index))
        setFormatLineEdit(ui_->leDateTimeFormat, action_.dateTimes);
}

void Interface_ActionWriteSAS_XPT::on_leDateTimeFormat_textChanged(const QString& text)
{
    store(action_.dateTimes.format, text);
}

void Interface_ActionWriteSAS_XPT::on_pbDateTimeETColumn_clicked()
{
    pickColumns(action_.dateTimes.elapsedColumns, ui_->pbDateTimeETColumn);
}

void Interface_ActionWriteSAS_XPT::on_cbETUnitDateTime_currentIndexChanged(int index)
{
    store(action_.dateTimes.elapsedUnit, index);
}

void Interface_ActionWriteSAS_XPT::on_leRefDateTime_textChanged(const QString& text)
{
    store(action_.dateTimes.reference, text);
}
