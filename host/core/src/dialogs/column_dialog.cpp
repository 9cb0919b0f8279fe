/*
 * Shows the columns of an input in a list and returns the names that the user picked. The
 * constructor merges the offered columns with the current choice, and addColumn() makes an item of
 * each. In the mode for several columns the ticks and the dragged order are the result; otherwise
 * the selected item is. choice() reads all this back from the list, which is the only place where
 * it is kept.
 */
#include "dialogs/column_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int nameRole = Qt::UserRole;

QString remarkOn(const QString& name, const ColumnOffer& offer)
{
    const qsizetype index = offer.names.indexOf(name);
    if (index < 0)
        return "not in the input";
    // A name without a type at its index counts as text.
    const MetaType type = offer.types.value(index, MetaType::Text);
    return type == MetaType::Key ? "key" : type == MetaType::Float ? "float" : "text";
}

} // namespace

ColumnDialog::ColumnDialog(QWidget* parent, const ColumnOffer& offer)
    : QDialog(parent), list_(new QListWidget(this)), several_(offer.several)
{
    setWindowTitle(several_ ? "Select columns" : "Select a column");
    auto* layout = new QVBoxLayout(this);
    if (offer.names.isEmpty())
        layout->addWidget(new QLabel("No column reaches this pin.", this));
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The order of a list matters to the actions, so the chosen columns come first and keep theirs.
    QStringList names = several_ ? offer.current + offer.names : offer.names + offer.current;
    // The first occurrence stays. With c, a chosen and a, b, c offered, several columns are listed
    // as c, a, b; for a single column the offered order is kept. A chosen name that the input
    // lacks is listed too, so it is not lost unnoticed.
    names.removeDuplicates();
    for (const QString& name : names)
        addColumn(name, offer);

    if (several_)
        list_->setDragDropMode(QAbstractItemView::InternalMove);
    else
        connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QStringList ColumnDialog::choice() const
{
    QStringList names;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* item = list_->item(row);
        // Items are visited from top to bottom, so the names come out in the order the user
        // dragged them into.
        if (several_ ? item->checkState() == Qt::Checked : item->isSelected())
            names.append(item->data(nameRole).toString());
    }
    return names;
}

void ColumnDialog::addColumn(const QString& name, const ColumnOffer& offer)
{
    auto* item = new QListWidgetItem(QString("%1   (%2)").arg(name, remarkOn(name, offer)), list_);
    // The label also carries the remark, so the bare name is stored apart for choice().
    item->setData(nameRole, name);
    if (several_)
        item->setCheckState(offer.current.contains(name) ? Qt::Checked : Qt::Unchecked);
    else if (offer.current.contains(name))
        list_->setCurrentItem(item);
}
