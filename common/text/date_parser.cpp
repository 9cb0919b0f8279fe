/*
 * Turns date texts into milliseconds of wall clock time from 1970 on, and picks a date pattern by
 * its type. The constructor compiles the pattern once into slots, one for each character that a
 * text must have. parse holds the text against those slots first and hands it to Qt when it does
 * not fit them or there are none. Both ways count the date and time as the text gives them.
 */
#include "common/text/date_parser.h"

#include <QDateTime>
#include <QLocale>

#include <array>
#include <chrono>

namespace {

constexpr int defaultYear = 1900;

bool isDigit(char16_t character)
{
    return character >= u'0' && character <= u'9';
}

/// Whether the pattern reads a time zone, which is a 't' outside quotes.
bool hasTimeZone(QStringView pattern)
{
    bool quoted = false;
    for (const QChar character : pattern) {
        quoted ^= character == u'\'';
        if (character == u't' && !quoted)
            return true;
    }
    return false;
}

qint64 wallClockMs(QDate date, QTime time)
{
    // Days before 1970 count as negative and the time is added on top: 1969-12-31 23:00 gives
    // -86,400,000 + 82,800,000 = -3,600,000.
    return QDate(1970, 1, 1).daysTo(date) * msPerDay + time.msecsSinceStartOfDay();
}

} // namespace

DateParser::DateParser(const QString& pattern) : pattern_(pattern), slots_(compile(pattern)) {}

std::optional<qint64> DateParser::parse(Utf16View text) const
{
    // Without this, an empty text would fit an empty slot list and come out as 1900-01-01.
    if (text.empty())
        return std::nullopt;
    // Qt has the last word on whatever is not plainly right: it is lenient in places.
    if (const std::optional<qint64> instant = parseFixedWidth(text))
        return instant;
    return parseWithQt(text);
}

// yyyy-MM-dd becomes ten slots: four of Year, a literal, two of Month, a literal and two of Day. A
// run that is not in the list, such as yy or MMM, or a field given twice empties the result, which
// leaves the pattern to Qt.
std::vector<DateParser::Slot> DateParser::compile(QStringView pattern)
{
    static constexpr std::pair<QStringView, Field> fields[] = {{u"yyyy", Year}, {u"MM", Month},       {u"dd", Day},
                                                               {u"hh", Hour},   {u"HH", Hour},        {u"mm", Minute},
                                                               {u"ss", Second}, {u"zzz", Millisecond}};
    std::vector<Slot> compiled;
    std::array<bool, Literal> seen = {};
    while (!pattern.isEmpty()) {
        const QChar first = pattern.front();
        if (QStringView(u" -/.:,_T").contains(first)) {
            compiled.push_back({Literal, first.unicode()});
            pattern = pattern.sliced(1);
            continue;
        }
        const auto runEnd = std::find_if(pattern.begin(), pattern.end(), [first](QChar next) { return next != first; });
        const QStringView run(pattern.begin(), runEnd);
        const auto* field =
            std::find_if(std::begin(fields), std::end(fields), [run](auto each) { return each.first == run; });
        // The exchange also marks the field as seen; hh and HH share one mark.
        if (field == std::end(fields) || std::exchange(seen[field->second], true))
            return {};
        compiled.insert(compiled.end(), run.size(), {field->second, 0});
        pattern = pattern.sliced(run.size());
    }
    return compiled;
}

std::optional<qint64> DateParser::parseFixedWidth(Utf16View text) const
{
    if (text.size() != slots_.size())
        return std::nullopt;

    std::array<int, Literal> values = {defaultYear, 1, 1, 0, 0, 0, 0};
    Field previous = Literal;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Field field = slots_[i].field;
        if (field == Literal ? text[i] != slots_[i].literal : !isDigit(text[i]))
            return std::nullopt;
        // The first digit of a field replaces its default and each later one is shifted in: 2, 20,
        // 202, 2024. compile lets a field occur once, so its digits stand side by side.
        if (field != Literal)
            values[field] = (field == previous ? values[field] * 10 : 0) + (text[i] - u'0');
        previous = field;
    }

    using namespace std::chrono;
    const year_month_day date = year(values[Year]) / values[Month] / values[Day];
    // The slots let any digits through, so February 30th or hour 25 stops here and goes on to Qt.
    // So does year 0, which QDate does not have.
    if (!date.ok() || values[Year] == 0 || values[Hour] > 23 || values[Minute] > 59 || values[Second] > 59)
        return std::nullopt;
    const auto time = hours(values[Hour]) + minutes(values[Minute]) + seconds(values[Second]);
    return (sys_days(date).time_since_epoch() + time + milliseconds(values[Millisecond])).count();
}

std::optional<qint64> DateParser::parseWithQt(Utf16View text) const
{
    // Read as UTC, a time that the local clock skips in spring is as good as any other.
    const QDateTime parsed = hasTimeZone(pattern_) ? QDateTime::fromString(text.toQString(), pattern_)
                                                   : QDateTime::fromString(text.toQString() + "|Z", pattern_ + "|t");
    // Reads the date and time fields and not the instant, so a zone in the text shifts nothing.
    return parsed.isValid() ? std::optional(wallClockMs(parsed.date(), parsed.time())) : std::nullopt;
}

QString effectiveDateFormat(DateFormatType type, const QString& custom)
{
    const QLocale locale = QLocale::system();
    switch (type) {
    case DateFormatType::ShortDate:
        return locale.dateFormat(QLocale::ShortFormat);
    case DateFormatType::LongDate:
        return locale.dateFormat(QLocale::LongFormat);
    case DateFormatType::ShortTime:
        return locale.timeFormat(QLocale::ShortFormat);
    case DateFormatType::LongTime:
        return locale.timeFormat(QLocale::LongFormat);
    case DateFormatType::ShortDateTime:
        return locale.dateTimeFormat(QLocale::ShortFormat);
    case DateFormatType::LongDateTime:
        return locale.dateTimeFormat(QLocale::LongFormat);
    case DateFormatType::Custom:
        break;
    }
    return custom;
}
