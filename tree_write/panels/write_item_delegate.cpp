/*
 * Draws the cells of an item table and turns clicks and edits on them into changes of the model.
 * What a cell holds comes from the model's fieldAt(), since it depends on the type of the row's
 * item, and it decides between drawing, drop-down, line edit and dialog. Values travel from
 * index.data() into an editor or dialog and back through setData(). setEditorData() also remembers
 * the drop-down it filled, so that editorEvent() can open its list on a later mouse release.
 */
#include "tree_write/panels/write_item_delegate.h"

#include "common/widgets/input_text.h"
#include "tree_write/panels/tree_writer_panel.h"

#include <varnoque/main_ui.h>

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int maxColumnListLength = 200;
// Estimates the width of a name from its length: 24 characters give 24 * 7 / 12 = 14 units of
// MainUI::pixelSize().
constexpr double pixelSizesPerCharacter = 7 / 12.0;

QComboBox* createDropDown(QWidget* parent, const QStringList& entries, double widthInPixelSizes)
{
    auto* dropDown = new QComboBox(parent);
    dropDown->addItems(entries);
    widenDropDown(dropDown, qRound(widthInPixelSizes * MainUI::pixelSize()));
    return dropDown;
}

} // namespace

WriteItemDelegate::WriteItemDelegate(TreeWriterPanel& panel, const WriteItemsModel& model, QObject* parent)
    : QItemDelegate(parent), panel_(panel), model_(model)
{
    // A closed editor lives on until the event loop gets round to it.
    connect(this, &QItemDelegate::closeEditor, this, [this] { openDropDown_.clear(); });
}

void WriteItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Field field = model_.fieldAt(index);
    // Only kinds and column lists need a text made here: the model gives a bare number for the one
    // and a QStringList for the other. A number outside kindTexts draws as an empty text.
    if (field != Field::Kind && field != Field::Columns) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    const QString text = field == Field::Kind ? panel_.look().kindTexts.value(index.data().toInt())
                                              : stringFromStringList(index.data().toStringList(), maxColumnListLength);
    // The painter goes on to other cells, so whatever the two draw calls change in it has to be
    // undone.
    painter->save();
    drawBackground(painter, option, index);
    drawDisplay(painter, option, option.rect, text);
    painter->restore();
}

QWidget* WriteItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    switch (model_.fieldAt(index)) {
    case Field::Kind:
        return createDropDown(parent, panel_.look().kindTexts, panel_.look().kindListWidth);
    case Field::CalledLevel:
        return createLevelEditor(parent);
    // No editor here: a mouse press opens a dialog for a first column, and an empty cell has
    // nothing to edit.
    case Field::FirstColumn:
    case Field::None:
        return nullptr;
    default:
        return QItemDelegate::createEditor(parent, option, index);
    }
}

void WriteItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(index.data().toString());
    } else if (auto* dropDown = qobject_cast<QComboBox*>(editor)) {
        // A kind's number is its position in kindTexts and selects the entry directly, while a
        // level is found by its name.
        if (model_.fieldAt(index) == Field::Kind)
            dropDown->setCurrentIndex(index.data().toInt());
        else
            dropDown->setCurrentText(index.data().toString());
        openDropDown_ = dropDown;
        openDropDownColumn_ = index.column();
    }
}

void WriteItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (const auto* line = qobject_cast<QLineEdit*>(editor)) {
        // A list of several columns shows as an empty line, and must survive a mere visit of the editor.
        if (line->text() != index.data().toString())
            model->setData(index, line->text());
    } else if (const auto* dropDown = qobject_cast<QComboBox*>(editor); dropDown && dropDown->currentIndex() >= 0) {
        // A drop-down without entries has index -1 and does not get here, so an item's level is
        // not overwritten with an empty name.
        const bool isKind = model_.fieldAt(index) == Field::Kind;
        model->setData(index, isKind ? QVariant(dropDown->currentIndex()) : dropDown->currentText());
    }
}

bool WriteItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (!index.isValid())
        return true;
    const Field field = model_.fieldAt(index);
    const bool hasDialog = field == Field::Text || field == Field::Columns || field == Field::FirstColumn;
    if (event->type() == QEvent::MouseButtonPress && hasDialog) {
        if (const std::optional<QVariant> value = askInDialog(index))
            model->setData(index, *value);
        // Answering true even after a cancel keeps the view from opening an editor in the cell as
        // well.
        return true;
    }
    // Any other release is the view's, which narrows a selection to the clicked cell only then.
    if (event->type() == QEvent::MouseButtonRelease && openDropDown_ && index.column() == openDropDownColumn_) {
        openDropDown_->showPopup();
        return true;
    }
    return QItemDelegate::editorEvent(event, model, option, index);
}

/// The first level cannot be called.
QComboBox* WriteItemDelegate::createLevelEditor(QWidget* parent) const
{
    QStringList names;
    qsizetype longest = 0;
    // Skipping one level needs at least one, which the constructor of TreeWriterAction ensures.
    // When there is no other, the list is empty and the width asked for is 0.
    for (const tree_write::WriteLevel& level : std::span(panel_.action().levels).subspan(1)) {
        names += level.name;
        longest = std::max(longest, level.name.size());
    }
    return createDropDown(parent, names, static_cast<double>(longest) * pixelSizesPerCharacter);
}

/// Nothing when the user cancels.
std::optional<QVariant> WriteItemDelegate::askInDialog(const QModelIndex& index) const
{
    if (model_.fieldAt(index) == Field::Columns)
        return panel_.chooseColumns(index.data().toStringList());
    if (model_.fieldAt(index) == Field::FirstColumn)
        return panel_.chooseColumn(index.data().toString());
    Interface_InputText dialog(&panel_, index.data().toString());
    dialog.exec();
    return dialog.accepted ? std::optional<QVariant>(dialog.resultText) : std::nullopt;
}
