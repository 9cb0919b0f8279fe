/*
 * Asks the lister for names at a mouse press until it has answered once, and swaps them in as
 * items while the typed text stays.
 */
#include "common/widgets/sheet_name_combo.h"

#include <QComboBox>
#include <QEvent>

SheetNameCombo::SheetNameCombo(QComboBox* combo, Lister lister)
    : QObject(combo), combo_(combo), lister_(std::move(lister))
{
    combo->installEventFilter(this);
}

bool SheetNameCombo::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && !listed_) {
        const std::optional<QStringList> names = lister_();
        listed_ = names.has_value();
        if (names && !names->isEmpty())
            offer(*names);
    }
    // The press goes on to the combo box, whose list then opens with the new items.
    return false;
}

void SheetNameCombo::offer(const QStringList& names)
{
    const QSignalBlocker notAnEdit(combo_);
    const QString text = combo_->currentText();
    combo_->clear();
    combo_->addItems(names);
    // A text that is no sheet name gives -1, which clears the edit field, so the text goes back
    // last.
    combo_->setCurrentIndex(static_cast<int>(names.indexOf(text)));
    combo_->setEditText(text);
}
