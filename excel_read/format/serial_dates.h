#pragma once

#include "excel_read/format/number_format.h"

#include <varnoque/cell.h>

#include <QDate>

#include <optional>
#include <vector>

namespace excel_read {

/// Spells a date and time as QDateTime::toString does, and without allocating where the pattern holds only numbers of
/// fixed width.
class DatePattern {
public:
    explicit DatePattern(const QString& pattern);

    Cell spell(QDate date, int msOfDay, RowBuffer& buffer) const;
    /// Whether the pattern has a field of milliseconds ("z" or "zzz").
    bool showsMilliseconds() const;

private:
    enum Field { Year, Month, Day, Hour, Minute, Second, Millisecond };

    struct Placeholder {
        Field field;
        qsizetype offset;
        qsizetype width;
    };

    static std::optional<std::vector<Placeholder>> compile(QStringView pattern);

    QString pattern_;
    std::optional<std::vector<Placeholder>> placeholders_;
};

/// What a workbook's serial day numbers count.
enum class DateSystem {
    From1899, ///< days since 1899-12-30
    From1900, ///< the same, but from 0 to 60 Excel counts a 29 February 1900 that never was
    From1904  ///< days since 1904-01-01
};

/// How dates, times and both are spelled when they have no pattern of their own.
struct StandardPatterns {
    QString date;
    QString time;
    QString dateTime;
};

inline const StandardPatterns compactPatterns{"yyyyMMdd", "hh:mm:ss", "yyyyMMdd hh:mm:ss"};
/// As FreeXL spells them.
inline const StandardPatterns dashedPatterns{"yyyy-MM-dd", "hh:mm:ss", "yyyy-MM-dd hh:mm:ss"};

/// Turns serial day numbers into string cells. There is none for a number outside the years 1 to 9999, and the missing
/// value for the false leap day. Times are rounded to the nearest second, or millisecond where the pattern shows
/// those, and a time that rounds up to midnight is 00:00:00 of the next day.
class SerialDates {
public:
    SerialDates(DateSystem system, const QString& customPattern, const StandardPatterns& standard = compactPatterns);

    /// In the standard pattern of the kind. An elapsed time has all its hours: 1.5 is "36:00:00".
    std::optional<Cell> standardText(double serial, DateKind kind, RowBuffer& buffer) const;
    /// In the custom pattern.
    std::optional<Cell> customText(double serial, RowBuffer& buffer) const;
    /// "36:00:00" for 1.5: a duration in days, with all its hours.
    static std::optional<Cell> elapsedText(double serial, RowBuffer& buffer);

private:
    std::optional<Cell> spell(const DatePattern& pattern, double day, int msOfDay, RowBuffer& buffer) const;

    DateSystem system_;
    DatePattern date_;
    DatePattern time_;
    DatePattern dateTime_;
    DatePattern custom_;
};

} // namespace excel_read
