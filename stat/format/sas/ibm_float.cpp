#include "stat/format/sas/ibm_float.h"

#include <varnoque/main_ui.h>

#include <QtEndian>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace sas {
namespace {

constexpr std::uint64_t signBit = std::uint64_t{1} << 63;
constexpr int ieeeFractionBits = 52;
constexpr std::uint64_t ieeeHiddenBit = std::uint64_t{1} << ieeeFractionBits;
constexpr int ibmFractionBits = 56;
constexpr int ibmMaxExponent = 127;
constexpr int bitsPerHexDigit = 4;
/// The biased IEEE exponent of 16^-65, the smallest IBM number.
constexpr int ieeeExponentOfSmallest = 1023 - 65 * bitsPerHexDigit;
constexpr std::uint64_t missingDot = std::uint64_t{'.'} << ibmFractionBits;

/// The format's own word is "overflow", also for a number that is too close to zero.
[[gnu::cold]] std::uint64_t missingAfterWarning(double value)
{
    QString message = "Warning: IBM exponent overflow, generating NA\n";
    if (std::abs(value) < 1) {
        std::array<char, 32> digits{};
        const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        message += QString("It is an underflow: %1 is closer to 0 than 5.4e-79, the smallest magnitude that the "
                           "format holds.\n")
                       .arg(QLatin1StringView(digits.data(), end));
    }
    MainUI::addLog(LogLevel::Warning, message);
    return missingDot;
}

} // namespace

std::optional<std::uint64_t> ieeeToIbm(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if ((bits & ~signBit) == 0)
        return 0;
    // A subnormal number, with its exponent of 0, is far below the range.
    const auto ieeeExponent = static_cast<int>((bits & ~signBit) >> ieeeFractionBits);
    const int doublings = ieeeExponent - ieeeExponentOfSmallest;
    const int exponent = doublings / bitsPerHexDigit;
    if (doublings < 0 || exponent > ibmMaxExponent)
        return std::nullopt;
    // The doublings that make no whole hexadecimal digit go into the fraction, which has three bits to spare.
    const std::uint64_t fraction = (bits % ieeeHiddenBit | ieeeHiddenBit) << doublings % bitsPerHexDigit;
    return (bits & signBit) | static_cast<std::uint64_t>(exponent) << ibmFractionBits | fraction;
}

void fillNumericField(char* field, double value)
{
    if (!std::isfinite(value))
        return fillMissingValue(field);
    const std::optional<std::uint64_t> ibm = ieeeToIbm(value);
    qToBigEndian(ibm ? *ibm : missingAfterWarning(value), field);
}

void fillMissingValue(char* field)
{
    qToBigEndian(missingDot, field);
}

} // namespace sas
