/*
 * Declares the delegate between the view of an item table and its WriteItemsModel; Qt makes the
 * editor functions const, so what they remember about the open drop-down is mutable.
 */
#pragma once

#include "tree_write/panels/write_items_model.h"

#include <QComboBox>
#include <QItemDelegate>
#include <QPointer>

/// Shows and edits the cells of a WriteItemsModel: kinds and levels in drop-downs, texts and columns in dialogs.
class WriteItemDelegate final : public QItemDelegate {
public:
    // Keeps references to the panel and the model, so both must outlive the delegate.
    WriteItemDelegate(TreeWriterPanel& panel, const WriteItemsModel& model, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    using Field = WriteItemsModel::Field;

    QComboBox* createLevelEditor(QWidget* parent) const;
    std::optional<QVariant> askInDialog(const QModelIndex& index) const;

    TreeWriterPanel& panel_;
    const WriteItemsModel& model_;
    // Becomes null by itself when the editor is deleted, and is cleared earlier, when the editor
    // closes.
    mutable QPointer<QComboBox> openDropDown_;
    // Means something only while openDropDown_ is set.
    mutable int openDropDownColumn_ = 0;
};
