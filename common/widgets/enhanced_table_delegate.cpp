#include "common/widgets/enhanced_table_delegate.h"

#include "common/widgets/panel_helpers.h"

#include <QColorDialog>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>

namespace {

constexpr char dateFormat[] = "dd/M/yyyy";
constexpr int scaleStartRole = Qt::UserRole;
constexpr int scaleEndRole = Qt::UserRole + 1;

bool isEditable(const QModelIndex& index)
{
    return index.flags().testFlag(Qt::ItemIsEditable);
}

bool isSelected(const QStyleOptionViewItem& option)
{
    return option.state.testFlag(QStyle::State_Selected);
}

template <typename SpinBox, typename Number>
QWidget* createSpinBox(QWidget* parent, Number maximum)
{
    auto* editor = new SpinBox(parent);
    editor->setRange(0, maximum);
    return editor;
}

QWidget* createDateEditor(QWidget* parent)
{
    auto* editor = new QDateTimeEdit(parent);
    editor->setDisplayFormat(dateFormat);
    editor->setCalendarPopup(true);
    return editor;
}

void chooseColor(QAbstractItemModel* model, const QModelIndex& index)
{
    const QColor color = QColorDialog::getColor(QColor::fromRgba(index.data(Qt::UserRole).toUInt()), nullptr, {},
                                                QColorDialog::ShowAlphaChannel);
    if (color.isValid())
        model->setData(index, static_cast<int>(color.rgba()));
}

/// From the place of zero on the scale to that of the value; empty for a scale without range.
QRect barRect(const QRect& area, double value, const QModelIndex& index)
{
    constexpr int margin = 5;
    const QRect inner = area.marginsRemoved({margin, margin, margin, margin});
    const double start = index.data(scaleStartRole).toDouble();
    const double pixelsPerUnit = inner.width() / (index.data(scaleEndRole).toDouble() - start);
    if (!std::isfinite(pixelsPerUnit * value))
        return {};
    return {static_cast<int>(inner.left() + (std::min(value, 0.0) - start) * pixelsPerUnit), inner.top(),
            static_cast<int>(std::abs(value) * pixelsPerUnit), inner.height()};
}

} // namespace

EnhancedTableDelegate::EnhancedTableDelegate(Columns columns, QObject* parent)
    : QItemDelegate(parent), columns_(std::move(columns))
{
}

QWidget* EnhancedTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    switch (kindOf(index)) {
    case Kind::Check:
        return nullptr;
    case Kind::Double:
        return createSpinBox<QDoubleSpinBox>(parent, doubleMaximum);
    case Kind::Int:
        return createSpinBox<QSpinBox>(parent, intMaximum);
    case Kind::Choice:
        return createChoiceEditor(parent, choicesOf(index));
    case Kind::Date:
        return createDateEditor(parent);
    default:
        return QItemDelegate::createEditor(parent, option, index);
    }
}

void EnhancedTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data();
    if (auto* doubleBox = qobject_cast<QDoubleSpinBox*>(editor)) {
        doubleBox->setValue(value.toDouble());
    } else if (auto* intBox = qobject_cast<QSpinBox*>(editor)) {
        intBox->setValue(static_cast<int>(value.toDouble()));
    } else if (kindOf(index) == Kind::Choice && (openCombo_ = qobject_cast<QComboBox*>(editor))) {
        openCombo_->setCurrentIndex(static_cast<int>(value.toDouble()));
    } else if (kindOf(index) == Kind::Date) {
        const QDate date = QDate::fromString(value.toString(), dateFormat);
        static_cast<QDateTimeEdit*>(editor)->setDate(date.isValid() ? date : QDate::currentDate());
    } else if (auto* lineEdit = qobject_cast<QLineEdit*>(editor)) {
        lineEdit->setText(value.toString());
    } else {
        QItemDelegate::setEditorData(editor, index);
    }
}

void EnhancedTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(editor))
        spinBox->interpretText();

    if (auto* combo = qobject_cast<QComboBox*>(editor); combo != nullptr && kindOf(index) == Kind::Choice) {
        openCombo_.clear();
        model->setData(index, combo->currentIndex());
    } else if (kindOf(index) == Kind::Date) {
        model->setData(index, static_cast<QDateTimeEdit*>(editor)->date());
    } else {
        QItemDelegate::setModelData(editor, model, index);
    }
}

bool EnhancedTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    if (!index.isValid())
        return true;
    if (event->type() == QEvent::MouseButtonPress && handlePress(*static_cast<QMouseEvent*>(event), model, index))
        return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        if (kindOf(index) == Kind::Choice && openCombo_)
            openCombo_->showPopup();
        return true;
    }
    return QItemDelegate::editorEvent(event, model, option, index);
}

void EnhancedTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    painter->save();
    if (isSelected(option))
        painter->fillRect(option.rect, option.palette.highlight());

    const Kind kind = kindOf(index);
    if (kind == Kind::Check) {
        paintCheck(painter, setOptions(index, option), index);
    } else if (kind == Kind::Double || kind == Kind::Int) {
        paintNumber(painter, option, index);
    } else if (kind == Kind::Choice) {
        paintChoice(painter, setOptions(index, option), index);
    } else if (kind == Kind::Color && index.data().canConvert<QBrush>()) {
        painter->setBrushOrigin(option.rect.topLeft());
        painter->fillRect(option.rect, index.data().value<QBrush>());
    } else if (kind == Kind::Bar) {
        paintBar(painter, option, index);
    } else {
        QItemDelegate::paint(painter, option, index);
    }
    painter->restore();
}

EnhancedTableDelegate::Kind EnhancedTableDelegate::kindOf(const QModelIndex& index) const
{
    const std::pair<const QList<int>&, Kind> kinds[] = {
        {columns_.checkColumns, Kind::Check}, {columns_.doubleColumns, Kind::Double},
        {columns_.intColumns, Kind::Int},     {columns_.choices.first, Kind::Choice},
        {columns_.colorColumns, Kind::Color}, {columns_.dateColumns, Kind::Date},
        {columns_.barColumns, Kind::Bar}};
    for (const auto& [columns, kind] : kinds) {
        if (columns.contains(index.column()))
            return kind;
    }
    return Kind::Plain;
}

QStringList EnhancedTableDelegate::choicesOf(const QModelIndex& index) const
{
    return columns_.choices.second.value(columns_.choices.first.indexOf(index.column()));
}

QWidget* EnhancedTableDelegate::createChoiceEditor(QWidget* parent, const QStringList& choices) const
{
    constexpr int pixelsPerCharacter = 7;
    if (choices.isEmpty())
        return nullptr;
    const auto longest = std::max_element(choices.begin(), choices.end(),
                                          [](const QString& a, const QString& b) { return a.size() < b.size(); });
    auto* editor = new QComboBox(parent);
    widenDropDown(editor, static_cast<int>(longest->size()) * pixelsPerCharacter);
    editor->addItems(choices);
    return editor;
}

/// Answers whether nothing more is to be done about the press.
bool EnhancedTableDelegate::handlePress(const QMouseEvent& press, QAbstractItemModel* model, const QModelIndex& index)
{
    if (press.buttons().testFlag(Qt::RightButton)) {
        emit rightClickPressed(index.row());
        return false;
    }
    if (!isEditable(index))
        return false;
    emit cbClicked();
    const Kind kind = kindOf(index);
    if (kind == Kind::Check)
        model->setData(index, !index.data().toBool());
    else if (kind == Kind::Color)
        chooseColor(model, index);
    return kind == Kind::Check || kind == Kind::Color;
}

void EnhancedTableDelegate::paintCheck(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    constexpr int indent = 15;
    const QVariant value = index.data();
    if (!isEditable(index) || !value.isValid())
        return;
    const QRect box = QStyle::alignedRect(option.direction, Qt::AlignLeft | Qt::AlignVCenter,
                                          doCheck(option, option.rect, value).size(), option.rect);
    drawCheck(painter, option, box.translated(indent, 0), value.toBool() ? Qt::Checked : Qt::Unchecked);
}

void EnhancedTableDelegate::paintNumber(QPainter* painter, QStyleOptionViewItem option, const QModelIndex& index) const
{
    option.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    QItemDelegate::paint(painter, option, index);
}

void EnhancedTableDelegate::paintChoice(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (index.data().isValid())
        drawDisplay(painter, option, option.rect, choicesOf(index).value(index.data().toInt(), "--"));
}

void EnhancedTableDelegate::paintBar(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    constexpr double textShare = 0.3;
    constexpr int maxTextWidth = 150;
    bool isNumber = false;
    const double value = index.data().toDouble(&isNumber);
    if (!isNumber)
        return;

    QStyleOptionViewItem text = option;
    text.rect.setWidth(std::min(static_cast<int>(option.rect.width() * textShare), maxTextWidth));
    paintNumber(painter, text, index);

    const QRect area = option.rect.adjusted(text.rect.width(), 0, 0, 0);
    if (!isSelected(option))
        painter->fillRect(area, index.data(Qt::BackgroundRole).value<QBrush>());
    const QBrush byRow = index.row() % 2 == 1 ? Qt::green : Qt::red;
    painter->fillRect(barRect(area, value, index), barBrush.style() == Qt::NoBrush ? byRow : barBrush);
}
