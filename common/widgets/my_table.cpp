#include "common/widgets/my_table.h"

#include "common/widgets/shell_open.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

bool isNavigationKey(int key)
{
    constexpr Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,  Qt::Key_Down,
                                Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

bool headsLinks(const QString& header)
{
    return header.contains("filepath", Qt::CaseInsensitive) || header.contains("url", Qt::CaseInsensitive) ||
           header.contains("graph", Qt::CaseInsensitive);
}

/// The target of URL("label","target") or URL("target"); any other text as it is.
QString linkTarget(const QString& text)
{
    const QString opening = R"(url(")";
    const QString separator = R"(",")";
    const QString closing = "\")";
    if (!text.startsWith(opening, Qt::CaseInsensitive))
        return text;
    const qsizetype labelEnd = text.indexOf(separator);
    const QString target = text.sliced(labelEnd < 0 ? opening.size() : labelEnd + separator.size());
    return target.endsWith(closing) ? target.chopped(closing.size()) : target;
}

} // namespace

MyTable::MyTable(QWidget* parent) : QTableView(parent)
{
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &MyTable::columnClicked);
    connect(this, &QTableView::doubleClicked, this, &MyTable::isDoubleClicked);
}

void MyTable::copySelection() const
{
    QRect block;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        block |= QRect(range.left(), range.top(), range.width(), range.height());
    if (block.isEmpty())
        return;

    QStringList lines;
    for (int row = block.top(); row <= block.bottom(); ++row) {
        QStringList cells;
        for (int column = block.left(); column <= block.right(); ++column)
            cells.append(model()->index(row, column).data().toString().replace(u'\t', u' '));
        lines.append(cells.join(u'\t'));
    }
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

void MyTable::columnClicked(int column)
{
    if (nextSortStep_ == SortStep::Unsorted) {
        model()->sort(-1, Qt::AscendingOrder);
        setSortingEnabled(false);
        nextSortStep_ = SortStep::Ascending;
        return;
    }
    const bool ascending = nextSortStep_ == SortStep::Ascending;
    setSortingEnabled(true);
    sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    nextSortStep_ = ascending ? SortStep::Descending : SortStep::Unsorted;
}

void MyTable::isDoubleClicked(const QModelIndex& index)
{
    if (index.isValid() && !index.flags().testFlag(Qt::ItemIsEditable) &&
        headsLinks(model()->headerData(index.column(), Qt::Horizontal).toString()))
        shellOpen(linkTarget(index.data().toString()));
}

void MyTable::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() == Qt::ControlModifier;
    if (control && event->key() == Qt::Key_C) {
        copySelection();
    } else if (control && event->key() == Qt::Key_V) {
        emit ctrlVPressed();
    } else {
        QTableView::keyPressEvent(event);
        if (isNavigationKey(event->key()))
            scrollTo(currentIndex(), EnsureVisible);
    }
}
