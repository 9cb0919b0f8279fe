#pragma once

#include "stat/format/sas/variable.h"

#include <QDateTime>

/// The header records of a SAS transport file of version 5. Each builder appends to `out`.
namespace sas {

inline constexpr std::size_t xptRecordBytes = 80;
inline constexpr std::size_t xptNameBytes = 8;
inline constexpr std::size_t xptLabelBytes = 40;
/// The NAMESTR header counts variables in four digits.
inline constexpr std::size_t xptMaxVariables = 9999;

/// One data set of a transport file.
struct XptMember {
    std::string name;  ///< encoded, xptNameBytes at most
    std::string label; ///< encoded, xptLabelBytes at most
    Variables variables;
};

/// As in 19DEC26:13:45:15, whatever the locale.
std::string xptStamp(const QDateTime& moment);

void fillLibraryHeader(std::string& out, std::string_view stamp);
/// Everything of a member that precedes its observations.
void fillMemberRecords(std::string& out, const XptMember& member, std::string_view stamp);

/// The blanks that bring an area of `bytes` bytes to a whole number of records.
std::string recordPadding(std::uint64_t bytes);

} // namespace sas
