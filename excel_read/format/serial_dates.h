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

    /// In a pattern of fixed width, a whole day of milliseconds reads 24:00:00.
    Cell spell(QDate date, int msOfDay, RowBuffer& buffer) const;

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
    From1900, ///< the same from March 1900 on; before that Excel counts a 29 February that never was
    From1904  ///< days since 1904-01-01
};

/// Turns serial day numbers into string cells. There is none for a number outside the years 1 to 9999, and the missing
/// value for the false leap day.
class SerialDates {
public:
    SerialDates(DateSystem system, const QString& customPattern);

    /// "yyyyMMdd", "hh:mm:ss" or both, to the nearest second. An elapsed time has all its hours: 1.5 is "36:00:00".
    std::optional<Cell> standardText(double serial, DateKind kind, RowBuffer& buffer) const;
    /// In the custom pattern, to the nearest millisecond.
    std::optional<Cell> customText(double serial, RowBuffer& buffer) const;

private:
    std::optional<Cell> spell(const DatePattern& pattern, double day, int msOfDay, RowBuffer& buffer) const;
    static std::optional<Cell> elapsedText(double serial, RowBuffer& buffer);

    DateSystem system_;
    DatePattern date_{QStringLiteral("yyyyMMdd")};
    DatePattern time_{QStringLiteral("hh:mm:ss")};
    DatePattern dateTime_{QStringLiteral("yyyyMMdd hh:mm:ss")};
    DatePattern custom_;
};

} // namespace excel_read
