/*
 * Implements a row whose cells and column descriptions can both be borrowed. Columns are shared
 * between rows and copied by ownColumns() before a change; cells_ may point at cells held
 * elsewhere until takeOwnCells() copies them. The type of a column decides how its cell is read,
 * so changing the type also resets the cell. Keys and floats have a reserved value for "missing",
 * which the conversions turn into null text or an empty optional.
 */
#include <varnoque/one_row.h>

#include <charconv>
#include <cmath>

namespace {

/// The shortest digits that read back as the same value; with an exponent only for very large and very small ones.
char* spellFloat(double value, char* first, char* last)
{
    constexpr double smallestPlain = 1e-4;
    constexpr double largestPlain = 1e16;
    // Drops the sign of a NaN, which to_chars would otherwise write as "-nan".
    if (std::isnan(value))
        value = std::fabs(value);
    const double magnitude = std::fabs(value);
    // 0.0001 is written plainly, 0.00001 as "1e-05". Zero lies below the lower limit and needs its
    // own test.
    const bool plain = magnitude == 0 || (magnitude >= smallestPlain && magnitude < largestPlain);
    return std::to_chars(first, last, value, plain ? std::chars_format::fixed : std::chars_format::scientific).ptr;
}

std::optional<double> parseFloat(Utf16View text)
{
    std::array<char, 64> ascii;
    // Longer text counts as no number; it is not cut, which could yield a wrong value.
    if (text.size() > ascii.size())
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i)
        ascii[i] = QChar(text[i]).toLatin1();
    bool ok = false;
    const double value = QByteArrayView(ascii.data(), static_cast<qsizetype>(text.size())).toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

OneRow::OneRow() : columns_(std::make_shared<Columns>()) {}

int OneRow::getIndexOfColumn(const QString& name) const
{
    // -1 when no column has the name.
    return static_cast<int>(columns_->names.indexOf(name));
}

void OneRow::setNumberOfColumns(int count)
{
    if (count == columnCount_)
        return;
    // Copying comes first, while columnCount_ still tells how many borrowed cells there are. The
    // resize may move the storage, so cells_ is set again after it.
    takeOwnCells();
    ownCells_.resize(count, missingTextCell);
    cells_ = ownCells_.data();
    columnCount_ = count;

    Columns& columns = ownColumns();
    columns.names.resize(count);
    columns.metaData.resize(count);
    // A sort key on a removed column would point past the end of the row.
    columns.sortInfos.removeIf([count](const SortInfo& key) { return key.column >= count; });
}

void OneRow::setColName(const QStringList& names)
{
    setNumberOfColumns(static_cast<int>(names.size()));
    ownColumns().names = names;
}

void OneRow::setColName(int column, const QString& name)
{
    ownColumns().names[column] = name;
}

void OneRow::setMetaData(const QList<MetaInfo>& metaData)
{
    setNumberOfColumns(static_cast<int>(metaData.size()));
    // Goes before the list is stored: setMetaType() compares with the old type, and if the new
    // types were already in place it would see no change and leave cells in the old
    // representation.
    for (int column = 0; column < columnCount_; ++column)
        setMetaType(column, metaData[column].type);
    ownColumns().metaData = metaData;
}

void OneRow::setMetaType(int column, MetaType type)
{
    if (getMetaType(column) == type)
        return;
    ownColumns().metaData[column].type = type;
    setCol(column, missingCell(type));
}

void OneRow::setSortInfos(const QList<SortInfo>& sortInfos)
{
    ownColumns().sortInfos = sortInfos;
}

void OneRow::clear()
{
    // Other rows may share the old description, so it is replaced, not emptied.
    columns_ = std::make_shared<Columns>();
    ownCells_.clear();
    cells_ = ownCells_.data();
    columnCount_ = 0;
}

QString OneRow::col(int column) const
{
    NumberText scratch;
    return col(column, scratch).toQString();
}

QString OneRow::colForHash(int column) const
{
    const QString text = col(column);
    // The prefix keeps the cases apart: a missing value gives "-", an empty text "=" and the text
    // "-" gives "=-".
    return text.isNull() ? QStringLiteral("-") : '=' + text;
}

std::optional<double> OneRow::colAsDouble(int column) const
{
    const Cell value = cell(column);
    switch (getMetaType(column)) {
    case MetaType::Key:
        return keyOf(value) == missingKey ? std::nullopt : std::optional<double>(keyOf(value));
    case MetaType::Float:
        return isMissingFloat(value) ? std::nullopt : std::optional(floatOf(value));
    case MetaType::Text:
        break;
    }
    return parseFloat(textOf(value));
}

std::uint32_t OneRow::colAsKey(int column) const
{
    const std::optional<double> value = colAsDouble(column);
    // The fraction is dropped, so 7.9 gives 7. Negative values, NaN and numbers from missingKey
    // upwards fail the comparisons and give missingKey, which also keeps the cast in range.
    return value && *value >= 0 && *value < missingKey ? static_cast<std::uint32_t>(*value) : missingKey;
}

OneRow::Columns& OneRow::ownColumns()
{
    // Copy on write: without it, a renamed column would change in the other rows that share the
    // description.
    if (columns_.use_count() > 1)
        columns_ = std::make_shared<Columns>(*columns_);
    return *columns_;
}

void OneRow::takeOwnCells()
{
    if (cells_ != ownCells_.data())
        ownCells_.assign(cells_, cells_ + columnCount_);
    cells_ = ownCells_.data();
}

Utf16View OneRow::spellNumber(int column, NumberText& scratch) const
{
    const Cell value = cell(column);
    const bool isKey = getMetaType(column) == MetaType::Key;
    if (isKey ? keyOf(value) == missingKey : isMissingFloat(value))
        return {};

    std::array<char, std::tuple_size_v<NumberText>> digits;
    char* end = isKey ? std::to_chars(digits.begin(), digits.end(), keyOf(value)).ptr
                      : spellFloat(floatOf(value), digits.begin(), digits.end());
    std::copy(digits.begin(), end, scratch.begin());
    // The view points into `scratch`, so it holds only until the caller reuses or destroys that
    // buffer.
    return {scratch.data(), static_cast<std::size_t>(end - digits.begin())};
}
