#pragma once

#include <QString>

#include <charconv>
#include <optional>
#include <string>

/// A printf format for one double that is safe to take from a graph. Its output never depends on the locale.
class FloatFormat {
public:
    /// Nothing unless `format` holds exactly one conversion, a floating one, with its width and precision spelled out.
    static std::optional<FloatFormat> parse(const QString& format);

    /// The room that write needs for any value.
    std::size_t maxLength() const { return maxLength_; }
    /// Writes the value as UTF-8 and answers the end. Text around the conversion is copied, not escaped.
    char* write(double value, char* destination) const;

private:
    FloatFormat() = default;

    std::string format_;
    std::size_t maxLength_ = 0;
    /// Set when the format is a bare conversion, which std::to_chars does faster.
    std::optional<std::chars_format> style_;
    int precision_ = 0;
};

/// What any value takes in writeGeneral.
inline constexpr std::size_t maxGeneralLength = 32;

/// Writes what printf's "%.<precision>g" writes, whatever the locale, and answers the end. `precision` is at most 17.
char* writeGeneral(double value, int precision, char* destination);

/// The error for a format that FloatFormat::parse refuses.
QString badFloatFormatMessage(const QString& format);
