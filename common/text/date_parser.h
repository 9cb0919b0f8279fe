#pragma once

#include <varnoque/utf16_view.h>

#include <optional>
#include <vector>

inline constexpr qint64 msPerSecond = 1000;
inline constexpr qint64 msPerDay = 86'400'000;

/// Reads dates as QDateTime::fromString does, but takes the text's own date and time whatever the machine's time
/// zone, and is fast for patterns of fixed-width numbers.
class DateParser {
public:
    explicit DateParser(const QString& pattern);

    /// Milliseconds from 1970-01-01 00:00:00 to the text's date and time; nothing when it does not fit the pattern.
    std::optional<qint64> parse(Utf16View text) const;

private:
    enum Field { Year, Month, Day, Hour, Minute, Second, Millisecond, Literal };

    /// What one character of the text must be: a digit of a field, or `literal`.
    struct Slot {
        Field field;
        char16_t literal;
    };

    static std::vector<Slot> compile(QStringView pattern);
    std::optional<qint64> parseFixedWidth(Utf16View text) const;
    std::optional<qint64> parseWithQt(Utf16View text) const;

    QString pattern_;
    std::vector<Slot> slots_; ///< empty when only Qt understands the pattern
};

/// Which pattern the date columns of a writer have: the user's own, or one of the system's locale.
enum class DateFormatType { Custom, ShortDate, LongDate, ShortTime, LongTime, ShortDateTime, LongDateTime };

QString effectiveDateFormat(DateFormatType type, const QString& custom);
