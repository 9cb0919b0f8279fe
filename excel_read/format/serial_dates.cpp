/*
 * Turns serial day numbers into text cells for dates, times and elapsed times. A number is split
 * into a whole day and a rounded time of day, the day is shifted to a count from 1899-12-30 as the
 * date system asks, and the pattern then spells both into the caller's buffer. Patterns are
 * compiled once, on construction; those with more than numbers of fixed width go through QDateTime
 * instead. Elapsed times need no calendar and take a path of their own.
 */
#include "excel_read/format/serial_dates.h"

#include "common/text/date_parser.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace excel_read {
namespace {

constexpr int secondsPerMinute = 60;
constexpr int minutesPerHour = 60;

// Days since 1899-12-30, whose Julian day is the first of these.
constexpr qint64 julianDayOfEpoch = 2'415'019;
constexpr double falseLeapDay = 60;
// 1900-01-01 is day 2, and the four years from there to 1904 have 1460 days, since 1900 was no
// leap year.
constexpr double firstDayOf1904 = 1462;
constexpr double firstDayOfYear1 = -693'593;
constexpr double lastDayOfYear9999 = 2'958'465;

/// A serial day number split into its day and its time of day, rounded to a multiple of `step` milliseconds. A time
/// that rounds up to midnight belongs to the next day, so that no text ever reads 24:00:00.
struct DayAndTime {
    // A whole number, kept as a double so that a huge one can be checked against the range of
    // years before it becomes an integer.
    double day;
    int msOfDay;
};

DayAndTime splitSerial(double serial, qint64 step)
{
    // Rounds down for negative numbers too, so that the time of day counts forward: -0.25 is day
    // -1 at 18:00.
    const double day = std::floor(serial);
    // In steps of a second, 0.999999 is 86399.91 steps, which rounds to 86400 and so becomes 0:00
    // of the next day.
    const double steps = (serial - day) * static_cast<double>(msPerDay / step);
    const qint64 msOfDay = std::llround(steps) * step;
    return msOfDay >= msPerDay ? DayAndTime{day + 1, 0} : DayAndTime{day, static_cast<int>(msOfDay)};
}

void writeDigits(Byte* destination, qsizetype width, int value)
{
    // Fills from the right, with zeros in front: 33 in a width of 4 is "0033". Digits beyond the
    // width are dropped.
    for (qsizetype digit = width - 1; digit >= 0; --digit, value /= 10)
        storeUnaligned(destination + digit * sizeof(char16_t), static_cast<char16_t>(u'0' + value % 10));
}

} // namespace

DatePattern::DatePattern(const QString& pattern) : pattern_(pattern), placeholders_(compile(pattern)) {}

bool DatePattern::showsMilliseconds() const
{
    if (!placeholders_)
        return pattern_.contains(u'z');
    return std::ranges::any_of(*placeholders_,
                               [](const Placeholder& placeholder) { return placeholder.field == Millisecond; });
}

std::optional<std::vector<DatePattern::Placeholder>> DatePattern::compile(QStringView pattern)
{
    // Case matters, as "MM" is the month and "mm" the minute. "hh" can mean the same as "HH"
    // because an am/pm marker, which would change it, is a letter that the loop below refuses.
    static const QHash<QStringView, Field> fields = {{u"yyyy", Year}, {u"MM", Month},       {u"dd", Day},
                                                     {u"hh", Hour},   {u"HH", Hour},        {u"mm", Minute},
                                                     {u"ss", Second}, {u"zzz", Millisecond}};
    std::vector<Placeholder> placeholders;
    for (qsizetype start = 0, end = 0; start < pattern.size(); start = end) {
        // Takes a run of equal characters: "yyyy-MM-dd" gives fields at 0, 5 and 8, with the
        // dashes between them passed over.
        while (end < pattern.size() && pattern[end] == pattern[start])
            ++end;
        // Other runs of letters, such as "MMM" or "d", and quotes have no fixed width in the
        // result, so the whole pattern is left to QDateTime.
        if (const auto field = fields.find(pattern.sliced(start, end - start)); field != fields.end())
            placeholders.push_back({*field, start, end - start});
        else if (pattern[start].isLetter() || pattern[start] == u'\'')
            return std::nullopt;
    }
    return placeholders;
}

Cell DatePattern::spell(QDate date, int msOfDay, RowBuffer& buffer) const
{
    if (!placeholders_) {
        const QDateTime instant(date, QTime::fromMSecsSinceStartOfDay(msOfDay), Qt::UTC);
        return bytesFromQString(buffer, instant.toString(pattern_));
    }
    const int seconds = msOfDay / msPerSecond;
    const int minutes = seconds / secondsPerMinute;
    int values[Millisecond + 1] = {};
    // For a time alone the date is invalid, and getDate then writes zeros.
    date.getDate(&values[Year], &values[Month], &values[Day]);
    values[Hour] = minutes / minutesPerHour;
    values[Minute] = minutes % minutesPerHour;
    values[Second] = seconds % secondsPerMinute;
    values[Millisecond] = msOfDay % msPerSecond;

    Byte* cell = buffer.alloc(memConsumptionInByte(pattern_.size()));
    Byte* text = writePrefix(cell, pattern_.size());
    // The copy brings the separators along. Each placeholder is as wide as its digits, so these
    // can be written right over it.
    Utf16View(pattern_).copyTo(text);
    for (const Placeholder& placeholder : *placeholders_)
        writeDigits(text + placeholder.offset * sizeof(char16_t), placeholder.width, values[placeholder.field]);
    return cell;
}

SerialDates::SerialDates(DateSystem system, const QString& customPattern, const StandardPatterns& standard)
    : system_(system), date_(standard.date), time_(standard.time), dateTime_(standard.dateTime), custom_(customPattern)
{
}

std::optional<Cell> SerialDates::standardText(double serial, DateKind kind, RowBuffer& buffer) const
{
    // Rounding and the conversions to integers below have no meaningful result for NaN or
    // infinity.
    if (!std::isfinite(serial))
        return std::nullopt;
    if (kind == DateKind::ElapsedTime)
        return elapsedText(serial, buffer);
    const auto [day, msOfDay] = splitSerial(serial, msPerSecond);
    // The day is dropped here, along with any carry into it: 2.5 is "12:00:00" in every date
    // system.
    if (kind == DateKind::Time)
        return time_.spell(QDate(), msOfDay, buffer);
    return spell(kind == DateKind::Date ? date_ : dateTime_, day, msOfDay, buffer);
}

std::optional<Cell> SerialDates::customText(double serial, RowBuffer& buffer) const
{
    if (!std::isfinite(serial))
        return std::nullopt;
    const auto [day, msOfDay] = splitSerial(serial, custom_.showsMilliseconds() ? 1 : msPerSecond);
    return spell(custom_, day, msOfDay, buffer);
}

std::optional<Cell> SerialDates::elapsedText(double serial, RowBuffer& buffer)
{
    constexpr double maxDays = 1e9; // so that the hours fit in ten digits
    constexpr int secondsPerHour = secondsPerMinute * minutesPerHour;
    if (std::abs(serial) > maxDays)
        return std::nullopt;
    const qint64 seconds = std::llround(std::abs(serial) * (msPerDay / msPerSecond));
    // Holds the longest text: with the limit above, a sign, the hours, minutes and seconds take 18
    // units at most.
    std::array<char16_t, 24> text{};
    std::size_t length = 0;
    // The width is a minimum: 7 becomes "07", while 136 hours keep all three digits.
    const auto append = [&](qint64 value, int width) {
        std::array<char, 20> digits{};
        const char* end = std::to_chars(digits.begin(), digits.end(), value).ptr;
        for (auto count = end - digits.begin(); count < width; ++count)
            text[length++] = u'0';
        for (const char* digit = digits.begin(); digit != end; ++digit)
            text[length++] = static_cast<char16_t>(*digit);
    };
    // A negative number that rounds to no seconds gets no sign, so -0.000001 is "00:00:00". For
    // -1.5 there are 129600 seconds, which gives "-36:00:00".
    if (serial < 0 && seconds > 0)
        text[length++] = u'-';
    append(seconds / secondsPerHour, 2);
    text[length++] = u':';
    append(seconds / secondsPerMinute % minutesPerHour, 2);
    text[length++] = u':';
    append(seconds % secondsPerMinute, 2);
    return bytesFromQString(buffer, std::u16string_view(text.data(), length));
}

std::optional<Cell> SerialDates::spell(const DatePattern& pattern, double day, int msOfDay, RowBuffer& buffer) const
{
    // This sees the day after rounding, so a time just before midnight of day 59 can land on the
    // false leap day. In the 1900 system 1 becomes 2, which is 1900-01-01, and 59 becomes 60,
    // which is 1900-02-28; from 61, 1900-03-01, both counts agree and nothing is added.
    if (system_ == DateSystem::From1904)
        day += firstDayOf1904;
    else if (system_ == DateSystem::From1900 && day == falseLeapDay)
        return missingTextCell;
    else if (system_ == DateSystem::From1900 && day >= 0 && day < falseLeapDay)
        day += 1; // Excel has no days before 1900; the programs that have them count them from 1899-12-30
    // Tested after the shift, and before the cast below, which a larger double could overflow.
    if (day < firstDayOfYear1 || day > lastDayOfYear9999)
        return std::nullopt;
    return pattern.spell(QDate::fromJulianDay(julianDayOfEpoch + static_cast<qint64>(day)), msOfDay, buffer);
}

} // namespace excel_read
