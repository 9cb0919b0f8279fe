#pragma once

#include <cstdint>
#include <optional>

namespace sas {

/// A finite double as a hexadecimal float of the IBM System/360, exactly. Nothing for a magnitude of 16^63 or more,
/// or below 16^-65, as every subnormal double is.
std::optional<std::uint64_t> ieeeToIbm(double value);

/// Writes the eight bytes of a number in a transport file. Infinities and NaNs are missing; so is, after a warning in
/// the log, a value beyond the range of the format.
void fillNumericField(char* field, double value);
void fillMissingValue(char* field);

} // namespace sas
