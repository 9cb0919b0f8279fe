/*
 * Converts cells into the numbers of a transport file and leaves their byte form to
 * fillMissingValue and fillNumericField. The date writers first get a moment relative to 1970, by
 * parsing a text or by scaling an elapsed count, then reduce it to whole days or seconds and add
 * the distance to 1960. A cell that yields no moment takes the same path as a NaN.
 */
#include "stat/format/sas/xpt_values.h"

#include "stat/format/sas/ibm_float.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace sas {
namespace {

constexpr double secondsPerDay = msPerDay / msPerSecond;
// Ten years of 365 days and the leap days of 1960, 1964 and 1968.
constexpr double daysFrom1960To1970 = 3653;
constexpr double secondsFrom1960To1970 = daysFrom1960To1970 * secondsPerDay;
/// Stays what it is through any arithmetic, and is written as missing.
constexpr double noMoment = std::numeric_limits<double>::quiet_NaN();

// Seconds are returned after the switch, so that a value outside the enumeration gets them too.
std::chrono::seconds lengthOf(ElapsedUnit unit)
{
    switch (unit) {
    case ElapsedUnit::Minute:
        return std::chrono::minutes(1);
    case ElapsedUnit::Hour:
        return std::chrono::hours(1);
    case ElapsedUnit::Day:
        return std::chrono::days(1);
    case ElapsedUnit::Week:
        return std::chrono::weeks(1);
    case ElapsedUnit::Second:
        break;
    }
    return std::chrono::seconds(1);
}

/// Since 1970.
double millisecondsOfText(const OneRow& row, int column, const TimeReading& reading)
{
    NumberText scratch;
    const Utf16View text = row.col(column, scratch);
    // An empty text skips the parser, and both it and a text that the parser rejects end as
    // noMoment.
    const std::optional<qint64> milliseconds = text.empty() ? std::nullopt : reading.parser.parse(text);
    return milliseconds ? static_cast<double>(*milliseconds) : noMoment;
}

/// Since 1970.
double secondsOfElapsed(const OneRow& row, int column, const TimeReading& reading)
{
    // With hours as the unit and a reference of 0, a value of 36 gives 36 * 3600 = 129600.
    return row.colAsDouble(column).value_or(noMoment) * reading.secondsPerUnit + reading.referenceSeconds;
}

} // namespace

TimeReading::TimeReading(const QString& pattern, ElapsedUnit unit, qint64 reference)
    : parser(pattern), secondsPerUnit(static_cast<double>(lengthOf(unit).count())),
      referenceSeconds(static_cast<double>(reference))
{
}

void xptWriteKeyValue(char* field, Cell cell)
{
    const std::uint32_t key = keyOf(cell);
    if (key >= reservedKey)
        fillMissingValue(field);
    else
        fillNumericField(field, key);
}

void xptWriteFloatValue(char* field, Cell cell)
{
    fillNumericField(field, floatOf(cell)); // the missing float is a NaN
}

// Rounds down rather than towards zero, so that a moment before 1970 stays on its own day: -1 ms
// gives day -1, written as 3652, the last day of 1969.
void xptWriteDateString(char* field, const OneRow& row, int column, const TimeReading& reading)
{
    fillNumericField(field, std::floor(millisecondsOfText(row, column, reading) / msPerDay) + daysFrom1960To1970);
}

void xptWriteDateElapsed(char* field, const OneRow& row, int column, const TimeReading& reading)
{
    // 129600 seconds are 1.5 days, which become day 1 and are written as 3654.
    fillNumericField(field, std::floor(secondsOfElapsed(row, column, reading) / secondsPerDay) + daysFrom1960To1970);
}

void xptWriteDateTimeString(char* field, const OneRow& row, int column, const TimeReading& reading)
{
    fillNumericField(field, std::floor(millisecondsOfText(row, column, reading) / msPerSecond) + secondsFrom1960To1970);
}

// Drops the fraction before adding the offset, which is whole itself: 90.7 seconds are written as
// 90 + 315619200 = 315619290.
void xptWriteDateTimeElapsed(char* field, const OneRow& row, int column, const TimeReading& reading)
{
    fillNumericField(field, std::trunc(secondsOfElapsed(row, column, reading)) + secondsFrom1960To1970);
}

} // namespace sas
