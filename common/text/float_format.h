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
    /// Writes the value as UTF-8 and answers the end. Text around the conversion is copied, not escaped. Where the
    /// digits that the format gives would round past the largest double, which reads back as infinity, it writes
    /// the fewest more digits that read back as the value itself.
    char* write(double value, char* destination) const;

private:
    FloatFormat() = default;

    char* writeNearLargest(double value, char* destination) const;
    /// The format with the conversion given this precision, or as it stands; `alone` leaves out the text around it.
    std::string withPrecision(std::optional<int> precision, bool alone) const;

    std::string format_;
    std::string before_;
    /// The flags and the width.
    std::string padding_;
    std::optional<int> statedPrecision_;
    char conversion_ = 'g';
    std::string after_;
    std::size_t maxLength_ = 0;
    /// Set when the format is a bare conversion, which std::to_chars does faster.
    std::optional<std::chars_format> style_;
    int precision_ = 0;
};

/// What any value takes in writeGeneral.
inline constexpr std::size_t maxGeneralLength = 32;

/// Writes what printf's "%.<precision>g" writes, whatever the locale, and answers the end. `precision` is at most 17.
/// Where those digits would round past the largest double, it writes the shortest digits that read back as the value.
char* writeGeneral(double value, int precision, char* destination);

/// The error for a format that FloatFormat::parse refuses.
QString badFloatFormatMessage(const QString& format);
