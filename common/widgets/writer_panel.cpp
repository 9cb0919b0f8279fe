/*
 * Ties the row selection controls to the action's row filter: one method fills the controls from
 * it, the slots write user input back, and a commit picks up typed text through the same slot.
 */
#include "common/widgets/writer_panel.h"

#include <QAbstractButton>
#include <QLineEdit>

WriterPanel::WriterPanel(QWidget* parent, WriterAction& action)
    : ActionPanel(parent, action, Notify::Modified), filter_(action.rowFilter)
{
}

void WriterPanel::showRowFilter()
{
    // Held to the end of the function, since setText emits textChanged just as typing does.
    const auto guard = refreshing();
    findChild<QAbstractButton*>(filter_.writeAllRows ? "rbWriteAllRows" : "rbWriteSelectedRows")->setChecked(true);
    showOnButton(findChild<QAbstractButton*>("pbTestVar"), filter_.testCol);
    findChild<QLineEdit*>("leEqualValue")->setText(filter_.testValue);
}

void WriterPanel::commitRowFilter()
{
    const auto* value = findChild<QLineEdit*>("leEqualValue");
    if (typedInto(value))
        on_leEqualValue_textChanged(value->text());
}

void WriterPanel::on_rbWriteAllRows_clicked()
{
    storeAlways(filter_.writeAllRows, true);
}

void WriterPanel::on_rbWriteSelectedRows_clicked()
{
    storeAlways(filter_.writeAllRows, false);
}

void WriterPanel::on_pbTestVar_clicked()
{
    // The button goes along with the column.
    pickColumn(filter_.testCol, findChild<QAbstractButton*>("pbTestVar"));
}

void WriterPanel::on_leEqualValue_textChanged(const QString& text)
{
    store(filter_.testValue, text);
}
