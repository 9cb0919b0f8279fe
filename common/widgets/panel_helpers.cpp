#include "common/widgets/panel_helpers.h"

#include <QAbstractItemView>
#include <QComboBox>

void PanelTableModel::refreshItemModel()
{
    beginResetModel();
    endResetModel();
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

QList<int> selectedRowsOfView(const QAbstractItemView* view)
{
    QList<int> rows;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->selectionModel()->rowIntersectsSelection(row))
            rows.append(row);
    }
    if (rows.isEmpty() && view->currentIndex().isValid())
        rows.append(view->currentIndex().row());
    return rows;
}

void selectRowsInView(QAbstractItemView* view, const QList<int>& rows)
{
    const auto endsRun = [](int row, int next) { return next != row + 1; };
    for (auto first = rows.begin(); first != rows.end();) {
        const auto last = std::min(std::adjacent_find(first, rows.end(), endsRun), rows.end() - 1);
        const QItemSelection run(view->model()->index(*first, 0), view->model()->index(*last, 0));
        view->selectionModel()->select(run, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        first = last + 1;
    }
}

void commitOpenEditor(QAbstractItemView* view)
{
    const QModelIndex index = view->currentIndex();
    if (QWidget* editor = view->indexWidget(index)) {
        QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor);
    }
}

QString previewText(QString text)
{
    constexpr qsizetype maxLength = 30;
    text.replace("\r\n", "\n").replace(u'\r', u'\n').replace(u'\n', "\\n");
    return text.size() > maxLength ? text.first(maxLength) + ".." : text;
}

void widenDropDown(QComboBox* combo, int pixels)
{
    combo->setStyleSheet(QString("QComboBox QAbstractItemView { min-width: %1px;}").arg(pixels));
}
