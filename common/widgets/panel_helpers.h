#pragma once

#include <QAbstractTableModel>
#include <QList>

class QAbstractItemView;
class QComboBox;

/// The base of the panels' table models, which show lists that the panels also change behind their backs.
class PanelTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    /// Makes every view read rows, columns and data again. Open editors are dropped: see commitOpenEditor.
    void refreshItemModel();
};

/// The selected rows in ascending order; without a selection the current row, if there is one.
QList<int> selectedRowsOfView(const QAbstractItemView* view);
/// Adds ascending rows to the selection.
void selectRowsInView(QAbstractItemView* view, const QList<int>& rows);
/// Stores what the user is typing into a cell and closes its editor. Call it before rows are moved or removed, and
/// from commitEdits.
void commitOpenEditor(QAbstractItemView* view);

/// The start of a text of many lines, on one line.
QString previewText(QString text);

/// Gives the drop-down list of a combo box room for long items.
void widenDropDown(QComboBox* combo, int pixels);
