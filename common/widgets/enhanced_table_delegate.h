#pragma once

#include <QComboBox>
#include <QItemDelegate>
#include <QPointer>

/// Edits and draws the cells of a table by the kind of their column.
class EnhancedTableDelegate : public QItemDelegate {
    Q_OBJECT

public:
    /// The choice columns, and for each of them its choices.
    using Choices = QPair<QList<int>, QList<QStringList>>;

    /// The columns of each kind. Any other column is an ordinary one.
    struct Columns {
        QList<int> checkColumns; ///< a bool
        QList<int> doubleColumns;
        QList<int> intColumns;
        Choices choices;         ///< the index of the choice
        QList<int> colorColumns; ///< a brush, and its ARGB value in the user role
        QList<int> dateColumns;  ///< a text of the form dd/M/yyyy
        QList<int> barColumns;   ///< a number, with the ends of its scale in the user role and the next
    };

    explicit EnhancedTableDelegate(Columns columns, QObject* parent = nullptr);

    void setChoices(Choices choices) { columns_.choices = std::move(choices); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    /// Without a style, bars are red and green by turns.
    QBrush barBrush;
    int intMaximum = 300;
    double doubleMaximum = 300;

signals:
    void rightClickPressed(int row);
    /// A press on an editable cell, before it is handled.
    void cbClicked();

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    enum class Kind { Check, Double, Int, Choice, Color, Date, Bar, Plain };

    Kind kindOf(const QModelIndex& index) const;
    QStringList choicesOf(const QModelIndex& index) const;
    QWidget* createChoiceEditor(QWidget* parent, const QStringList& choices) const;
    bool handlePress(const QMouseEvent& press, QAbstractItemModel* model, const QModelIndex& index);

    void paintCheck(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintNumber(QPainter* painter, QStyleOptionViewItem option, const QModelIndex& index) const;
    void paintChoice(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintBar(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    Columns columns_;
    mutable QPointer<QComboBox> openCombo_;
};
