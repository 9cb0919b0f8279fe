#pragma once

#include <QTableView>

/// The panels' table view: header clicks cycle through ascending, descending and unsorted; Ctrl+C copies; a double
/// click opens the file or link in a read-only cell.
class MyTable : public QTableView {
    Q_OBJECT

public:
    explicit MyTable(QWidget* parent = nullptr);

    /// Copies the rectangle around the selection, as tab-separated lines.
    void copySelection() const;
    void updateViewGeometries() { updateGeometries(); }

signals:
    void ctrlVPressed();
    void chartOnColumnTriggered(int, int, int);

public slots:
    void columnClicked(int column);
    void isDoubleClicked(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class SortStep { Ascending, Descending, Unsorted };

    SortStep nextSortStep_ = SortStep::Ascending;
};
