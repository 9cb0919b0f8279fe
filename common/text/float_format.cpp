#include "common/text/float_format.h"

#include <QRegularExpression>

#include <clocale>
#include <cstdio>
#include <limits>

namespace {

constexpr int defaultPrecision = 6;
/// What a value takes besides the digits of its precision: sign, integer digits, point and exponent.
constexpr std::size_t maxValueLength = std::numeric_limits<double>::max_exponent10 + 16;

std::optional<std::chars_format> styleOf(QChar conversion)
{
    switch (conversion.unicode()) {
    case u'e':
        return std::chars_format::scientific;
    case u'f':
        return std::chars_format::fixed;
    case u'g':
        return std::chars_format::general;
    default:
        return std::nullopt;
    }
}

/// Puts the calling thread into the "C" locale for as long as it lives.
class ClassicLocale {
public:
    ClassicLocale() = default;
    ~ClassicLocale() { uselocale(previous_); }
    Q_DISABLE_COPY_MOVE(ClassicLocale)

private:
    static locale_t classic()
    {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
        return locale;
    }

    locale_t previous_ = uselocale(classic());
};

} // namespace

std::optional<FloatFormat> FloatFormat::parse(const QString& format)
{
    static const QRegularExpression grammar(R"(\A(?<before>(?:[^%\0]|%%)*))"
                                            R"(%(?<padding>[-+ #0]*(?<width>[0-9]{0,3})))"
                                            R"((?:\.(?<precision>[0-9]{0,3}))?l?(?<conversion>[aAeEfFgG]))"
                                            R"((?<after>(?:[^%\0]|%%)*)\z)");
    const QRegularExpressionMatch match = grammar.match(format);
    if (!match.hasMatch())
        return std::nullopt;

    FloatFormat result;
    result.format_ = format.toStdString();
    result.precision_ = match.hasCaptured(u"precision") ? match.captured("precision").toInt() : defaultPrecision;
    result.maxLength_ = result.format_.size() + match.captured("width").toInt() + result.precision_ + maxValueLength;
    if ((match.captured("before") + match.captured("padding") + match.captured("after")).isEmpty())
        result.style_ = styleOf(match.captured("conversion").front());
    return result;
}

char* FloatFormat::write(double value, char* destination) const
{
    if (style_)
        return std::to_chars(destination, destination + maxLength_, value, *style_, precision_).ptr;
    const ClassicLocale classic;
    return destination + std::max(std::snprintf(destination, maxLength_, format_.c_str(), value), 0);
}

QString badFloatFormatMessage(const QString& format)
{
    return QString("ERROR: the number format (floatToString) '%1' must hold exactly one floating-point conversion, "
                   "such as %g or %.2f\n")
        .arg(format);
}
