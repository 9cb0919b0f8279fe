#include "common/text/float_format.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

__extension__ using UInt128 = unsigned __int128;

/// %g writes numbers without an exponent from 10 to the power of this.
constexpr int smallestPlainExponent = -4;
constexpr int maxExactPrecision = std::numeric_limits<double>::max_digits10;

/// No double lies between one of these and the power of ten that it stands for.
constexpr double powersOfTen[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4, 1e5,
                                  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};

constexpr auto powersOfFive = [] {
    std::array<std::uint64_t, maxExactPrecision - smallestPlainExponent> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 5;
    return powers;
}();

/// "00" to "99".
constexpr auto digitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

constexpr int fractionBits = std::numeric_limits<double>::digits - 1;
constexpr int exponentBias = std::numeric_limits<double>::max_exponent - 1;

/// The exponent of `magnitude` in scientific notation, where it is at least the first of powersOfTen and below the
/// last; otherwise nothing.
std::optional<int> plainExponentOf(double magnitude)
{
    if (!(magnitude >= std::begin(powersOfTen)[0] && magnitude < std::end(powersOfTen)[-1]))
        return std::nullopt;
    // The power of two below the number leaves one of two powers of ten: floor(log10(2) × its exponent) and the next.
    constexpr int log10Of2Times2To18 = 78913;
    constexpr int scaleBits = 18;
    const int binaryExponent = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> fractionBits) - exponentBias;
    const int below = binaryExponent * log10Of2Times2To18 >> scaleBits;
    return below + (magnitude >= powersOfTen[below + 1 - smallestPlainExponent] ? 1 : 0);
}

/// `magnitude` times 10 to the power of `decimals`, rounded half to even. Exact: the product fits 128 bits.
std::uint64_t scaleAndRound(double magnitude, int decimals)
{
    constexpr std::uint64_t leadingBit = std::uint64_t{1} << fractionBits;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const UInt128 product = UInt128{bits % leadingBit + leadingBit} * powersOfFive[decimals];
    const int shift = exponentBias + fractionBits - static_cast<int>(bits >> fractionBits) - decimals;
    const UInt128 justUnderHalf = (UInt128{1} << (shift - 1)) - 1;
    const UInt128 odd = product >> shift & 1;
    return static_cast<std::uint64_t>((product + justUnderHalf + odd) >> shift);
}

/// Takes `zeros` zeros off the end of `digits`, where it ends in as many and has as many decimals.
template <int zeros>
void takeZeros(std::uint64_t& digits, int& decimals)
{
    constexpr std::uint64_t power = [] {
        std::uint64_t result = 1;
        for (int i = 0; i < zeros; ++i)
            result *= 10;
        return result;
    }();
    if (decimals >= zeros && digits % power == 0) {
        digits /= power;
        decimals -= zeros;
    }
}

/// Writes `digits` with its last `decimals` digits after the point, less the zeros at their end.
char* writeDecimal(std::uint64_t digits, int decimals, char* out)
{
    // There are fewer than 32 zeros to take.
    takeZeros<16>(digits, decimals);
    takeZeros<8>(digits, decimals);
    takeZeros<4>(digits, decimals);
    takeZeros<2>(digits, decimals);
    takeZeros<1>(digits, decimals);

    // From the last digit, two at a time, and then zeros up to the first digit before the point.
    std::array<char, maxExactPrecision - smallestPlainExponent + 1> text;
    char* start = text.end();
    const auto writePair = [&start](std::uint64_t pair) {
        start -= 2;
        std::copy_n(&digitPairs[pair * 2], 2, start);
    };
    for (; digits >= 100; digits /= 100)
        writePair(digits % 100);
    if (digits >= 10)
        writePair(digits);
    else
        *--start = static_cast<char>('0' + digits);
    char* const point = text.end() - decimals;
    while (start >= point)
        *--start = '0';

    out = std::copy(start, point, out);
    if (decimals == 0)
        return out;
    *out++ = '.';
    return std::copy(point, text.end(), out);
}

/// %g for the numbers that tables mostly hold, several times faster than std::to_chars. Null for any other.
char* writeEverydayNumber(double value, int precision, char* out)
{
    const double magnitude = std::abs(value);
    const std::optional<int> exponent = plainExponentOf(magnitude);
    if (!exponent)
        return nullptr;
    const int decimals = precision - 1 - *exponent;
    // Without a decimal, rounding up could call for an exponent.
    if (precision == 0 || precision > maxExactPrecision || decimals < 1)
        return nullptr;
    if (value < 0)
        *out++ = '-';
    return writeDecimal(scaleAndRound(magnitude, decimals), decimals, out);
}

/// Below this, no rounding to fewer digits gives more than the largest double.
constexpr double smallestThatMayRoundPastLargest = 1e308;

bool mayRoundPastLargest(double value)
{
    const double magnitude = std::abs(value);
    return magnitude >= smallestThatMayRoundPastLargest && magnitude <= std::numeric_limits<double>::max();
}

/// Whether a number written by std::to_chars reads back as infinity.
bool readsBackInfinite(const char* first, const char* last)
{
    double value = 0;
    return std::from_chars(first, last, value).ec == std::errc::result_out_of_range;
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
    result.before_ = match.captured("before").toStdString();
    result.padding_ = match.captured("padding").toStdString();
    if (match.hasCaptured(u"precision"))
        result.statedPrecision_ = match.captured("precision").toInt();
    result.conversion_ = match.captured("conversion").front().toLatin1();
    result.after_ = match.captured("after").toStdString();
    result.precision_ = result.statedPrecision_.value_or(defaultPrecision);
    result.maxLength_ = result.format_.size() + match.captured("width").toInt() + result.precision_ + maxValueLength;
    if ((result.before_ + result.padding_ + result.after_).empty())
        result.style_ = styleOf(match.captured("conversion").front());
    return result;
}

char* writeGeneral(double value, int precision, char* destination)
{
    if (char* end = writeEverydayNumber(value, precision, destination))
        return end;
    char* const last = destination + maxGeneralLength;
    char* end = std::to_chars(destination, last, value, std::chars_format::general, precision).ptr;
    if (mayRoundPastLargest(value) && readsBackInfinite(destination, end))
        end = std::to_chars(destination, last, value, std::chars_format::general).ptr;
    return end;
}

char* FloatFormat::write(double value, char* destination) const
{
    if (mayRoundPastLargest(value))
        return writeNearLargest(value, destination);
    if (style_ == std::chars_format::general && precision_ <= maxExactPrecision)
        return writeGeneral(value, precision_, destination);
    if (style_)
        return std::to_chars(destination, destination + maxLength_, value, *style_, precision_).ptr;
    const ClassicLocale classic;
    return destination + std::max(std::snprintf(destination, maxLength_, format_.c_str(), value), 0);
}

/// Tries more digits until they read back as the value; 17 significant digits always do, and so do 13 hexadecimal
/// ones after the point.
char* FloatFormat::writeNearLargest(double value, char* destination) const
{
    const ClassicLocale classic;
    std::string number(maxLength_, '\0');
    const auto readBack = [&](std::optional<int> precision) {
        std::snprintf(number.data(), number.size(), withPrecision(precision, true).c_str(), value);
        return std::strtod(number.c_str(), nullptr);
    };
    std::optional<int> precision = statedPrecision_;
    if (!std::isfinite(readBack(precision))) {
        precision = std::max(precision_, 0);
        do
            ++precision.value();
        while (*precision < maxExactPrecision && readBack(precision) != value);
    }
    const std::string format = withPrecision(precision, false);
    return destination + std::max(std::snprintf(destination, maxLength_, format.c_str(), value), 0);
}

std::string FloatFormat::withPrecision(std::optional<int> precision, bool alone) const
{
    std::string format = alone ? std::string() : before_;
    format += '%' + padding_;
    if (precision)
        format += '.' + std::to_string(*precision);
    format += conversion_;
    return alone ? format : format + after_;
}

QString badFloatFormatMessage(const QString& format)
{
    return QString("ERROR: the number format (floatToString) '%1' must hold exactly one floating-point conversion, "
                   "such as %g or %.2f\n")
        .arg(format);
}
