#include "stat/format/dbf/field_converters.h"

#include "common/text/date_parser.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <chrono>

namespace dbf {
namespace {

constexpr Byte falseCell[] = {0, 0, 0, 0};
constexpr Byte trueCell[] = {1, 0, 0, 0};

// Text

template <Encoding encoding>
Cell decodedCell(ConversionContext& context, std::string_view text)
{
    if (text.empty())
        return emptyTextCell;
    if constexpr (encoding == Encoding::System)
        return codePageToStringCell(text, *context.codePage, context.arena, context.metInvalidText);
    else if constexpr (encoding == Encoding::Utf8)
        return utf8ToStringCell(text, context.arena, context.metInvalidText);
    else
        return cellFromLatin1(context.arena, text);
}

template <Encoding encoding>
Cell textCell(ConversionContext& context, std::string_view field)
{
    return decodedCell<encoding>(context, textOfField(field));
}

constexpr DbfFieldConverter latin1TextCell = textCell<Encoding::Latin1>;
constexpr DbfFieldConverter systemTextCell = textCell<Encoding::System>;
constexpr DbfFieldConverter utf8TextCell = textCell<Encoding::Utf8>;

/// A date is given as it is stored, but one that is not a date is worth a word.
Cell dateCell(ConversionContext& context, std::string_view field)
{
    constexpr std::size_t dateDigits = 8;
    const std::string_view text = textOfField(field);
    const bool isDate =
        text.size() == dateDigits && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    context.metOddDate |= !text.empty() && !isDate;
    return decodedCell<Encoding::Latin1>(context, text);
}

/// A FoxPro memo is taken whole; a dBase memo is padded like a field.
template <Encoding encoding>
Cell memoCell(ConversionContext& context, std::string_view field)
{
    if (!context.memo)
        return missingTextCell;
    std::optional<std::string_view> text = context.memo->memoOf(field);
    if (!text) {
        context.metLostMemo = true;
        return missingTextCell;
    }
    if (context.memo->kind() == MemoKind::Dbase) {
        text = withoutPadding(*text);
        if constexpr (encoding == Encoding::Latin1)
            text = text->substr(0, text->find('\0'));
    }
    return decodedCell<encoding>(context, *text);
}

DbfFieldConverter byEncoding(Encoding encoding, DbfFieldConverter latin1, DbfFieldConverter system,
                             DbfFieldConverter utf8)
{
    return encoding == Encoding::Utf8 ? utf8 : encoding == Encoding::System ? system : latin1;
}

// Numbers

/// Level 7 stores numbers so that their bytes sort as they do: big-endian, with the sign bit flipped. All zeros is a
/// field that was never set.
template <Layout layout>
std::optional<std::int32_t> int32Of(std::string_view field)
{
    constexpr std::uint32_t signBit = 1U << 31;
    if (field.size() < sizeof(std::int32_t))
        return std::nullopt;
    if constexpr (layout == Layout::Standard)
        return qFromLittleEndian<qint32>(field.data());
    const auto stored = qFromBigEndian<quint32>(field.data());
    return stored == 0 ? std::nullopt : std::optional(static_cast<std::int32_t>(stored ^ signBit));
}

template <Layout layout>
Cell int32Cell(ConversionContext& context, std::string_view field)
{
    const std::optional<std::int32_t> value = int32Of<layout>(field);
    return value ? makeKeyCell(context.arena, static_cast<std::uint32_t>(*value)) : missingKeyCell;
}

template <Layout layout>
Cell int32ToDoubleCell(ConversionContext& context, std::string_view field)
{
    const std::optional<std::int32_t> value = int32Of<layout>(field);
    return value ? makeFloatCell(context.arena, *value) : missingFloatCell;
}

/// Level 7 sorts doubles alike: the sign bit is flipped for a positive number, and every bit is inverted for a negative
/// one, so that the smaller number has the smaller bytes.
template <Layout layout>
std::optional<double> doubleOf(std::string_view field)
{
    constexpr std::uint64_t signBit = std::uint64_t{1} << 63;
    if (field.size() < sizeof(double))
        return std::nullopt;
    if constexpr (layout == Layout::Standard)
        return qFromLittleEndian<double>(field.data());
    const auto stored = qFromBigEndian<quint64>(field.data());
    if (stored == 0)
        return std::nullopt;
    return std::bit_cast<double>((stored & signBit) != 0 ? stored ^ signBit : ~stored);
}

template <Layout layout>
Cell doubleCell(ConversionContext& context, std::string_view field)
{
    const std::optional<double> value = doubleOf<layout>(field);
    return value ? makeFloatCell(context.arena, *value) : missingFloatCell;
}

/// Visual FoxPro's currency: a little-endian integer of ten-thousandths.
Cell currencyCell(ConversionContext& context, std::string_view field)
{
    constexpr double unitsPerCurrency = 10'000;
    if (field.size() < sizeof(qint64))
        return missingFloatCell;
    return makeFloatCell(context.arena,
                         static_cast<double>(qFromLittleEndian<qint64>(field.data())) / unitsPerCurrency);
}

Cell logicalCell(ConversionContext&, std::string_view field)
{
    constexpr std::string_view trueLetters = "TtYyPp1";
    constexpr std::string_view falseLetters = "FfNn0";
    const std::string_view letter = field.substr(0, 1);
    if (letter.find_first_of(trueLetters) == 0)
        return trueCell;
    return letter.find_first_of(falseLetters) == 0 ? falseCell : missingKeyCell;
}

// Date-times

constexpr std::size_t dateTimeBytes = 8;
/// The Julian days of 0001-01-01 and 9999-12-31. Zeros and blanks, which stand for no value, lie outside.
constexpr qint64 firstJulianDay = 1'721'426;
constexpr qint64 lastJulianDay = 5'373'484;

/// Answers the end of what it wrote.
char* writeDigits(char* start, qint64 value, int count)
{
    for (char* digit = start + count; digit != start; value /= 10)
        *--digit = static_cast<char>('0' + value % 10);
    return start + count;
}

/// "yyyyMMdd hh:mm:ss". The time wraps around without changing the date.
Cell spellDateTime(RowBuffer& arena, qint64 julianDay, qint64 milliseconds)
{
    if (julianDay < firstJulianDay || julianDay > lastJulianDay)
        return missingTextCell;
    using namespace std::chrono;
    constexpr qint64 unixEpochJulianDay = 2'440'588;
    const year_month_day date{sys_days(days(julianDay - unixEpochJulianDay))};
    const hh_mm_ss time(seconds((milliseconds % msPerDay + msPerDay) % msPerDay / msPerSecond));

    char text[] = "yyyyMMdd hh:mm:ss";
    char* next = writeDigits(text, static_cast<int>(date.year()), 4);
    next = writeDigits(next, static_cast<unsigned>(date.month()), 2);
    next = writeDigits(next, static_cast<unsigned>(date.day()), 2);
    next = writeDigits(next + 1, time.hours().count(), 2);
    next = writeDigits(next + 1, time.minutes().count(), 2);
    writeDigits(next + 1, time.seconds().count(), 2);
    return cellFromLatin1(arena, text);
}

/// A Julian day and the milliseconds since its midnight.
Cell dateTimeCell(ConversionContext& context, std::string_view field)
{
    if (field.size() < dateTimeBytes)
        return missingTextCell;
    return spellDateTime(context.arena, qFromLittleEndian<quint32>(field.data()),
                         qFromLittleEndian<qint32>(field.data() + sizeof(quint32)));
}

/// A big-endian double of milliseconds, in which 0001-01-01 is day 1.
Cell level7TimestampCell(ConversionContext& context, std::string_view field)
{
    const double stored = field.size() < dateTimeBytes ? 0 : qFromBigEndian<double>(field.data());
    const bool isPlausible = stored > 0 && stored < static_cast<double>(lastJulianDay * msPerDay);
    const qint64 milliseconds = isPlausible ? static_cast<qint64>(stored) : 0;
    return spellDateTime(context.arena, firstJulianDay - 1 + milliseconds / msPerDay, milliseconds);
}

template <Layout layout>
std::optional<FieldConversion> conversionOf(char type, const TableTraits& table)
{
    constexpr bool isLevel7 = layout == Layout::Level7;
    switch (type) {
    case 'C':
    case 'V': // Visual FoxPro's varchar, of which the table reader gives the stored bytes only
        return {{byEncoding(table.encoding, latin1TextCell, systemTextCell, utf8TextCell), MetaType::Text}};
    case 'M':
        return {{byEncoding(table.encoding, memoCell<Encoding::Latin1>, memoCell<Encoding::System>,
                            memoCell<Encoding::Utf8>),
                 MetaType::Text}};
    case 'D':
        return {{dateCell, MetaType::Text}};
    case 'F':
    case 'N':
        return {{latin1TextCell, MetaType::Text}};
    case 'L':
        return {{logicalCell, MetaType::Key}};
    case '+':
        return {{int32Cell<layout>, MetaType::Key}};
    case 'I':
        return {{int32ToDoubleCell<layout>, MetaType::Float}};
    case 'O':
        return {{doubleCell<layout>, MetaType::Float}};
    case 'B':
        // To dBase, the letter means a binary memo.
        if (isLevel7 || !table.version.isFoxPro())
            return std::nullopt;
        [[fallthrough]];
    case '0':
        return {{doubleCell<Layout::Standard>, MetaType::Float}};
    case 'Y':
        if (isLevel7)
            return std::nullopt;
        return {{currencyCell, MetaType::Float}};
    case '@':
        return {{isLevel7 ? level7TimestampCell : dateTimeCell, MetaType::Text}};
    case 'T':
        return {{dateTimeCell, MetaType::Text}};
    default:
        return std::nullopt;
    }
}

} // namespace

bool isNullFlags(const FieldDescriptor& field)
{
    return field.type == '0' && qstricmp(field.name.c_str(), "_NullFlags") == 0;
}

std::optional<FieldConversion> chooseConversion(const FieldDescriptor& field, const TableTraits& table)
{
    if (isNullFlags(field))
        return std::nullopt;
    return table.layout == Layout::Level7 ? conversionOf<Layout::Level7>(field.type, table)
                                          : conversionOf<Layout::Standard>(field.type, table);
}

} // namespace dbf
