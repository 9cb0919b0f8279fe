#pragma once

#include "stat/format/sas/variable.h"

#include <varnoque/status.h>

#include <optional>
#include <variant>

namespace sas {

inline constexpr std::size_t sas7bdatNameBytes = 32;
/// As much as ReadStat keeps of a label.
inline constexpr std::size_t sas7bdatLabelBytes = 1023;
/// For more, ReadStat overflows a 16-bit length and writes a file that nobody can read.
inline constexpr std::size_t sas7bdatMaxVariables = 4095;
inline constexpr std::size_t pageHeaderBytes = 40;

/// The start of a .sas7bdat file, as ReadStat writes it for a table without rows: the file header and the metadata
/// pages, in the 64-bit little-endian layout. ReadStat wants to know the number of rows beforehand, so the data pages
/// are left to Sas7bdatWriter.
class Sas7bdatMetadata {
public:
    static constexpr std::int64_t pageCountPosition = 204;

    /// The metadata, or why there is none for these variables.
    static std::variant<Sas7bdatMetadata, QString> describe(const Variables& variables);

    const std::string& bytes() const { return bytes_; }
    std::size_t pageSize() const;
    std::uint64_t pageCount() const;
    std::int64_t rowCountPosition() const { return rowCountPosition_; }

private:
    Sas7bdatMetadata() = default;

    Status locateRowCount();

    std::string bytes_;
    std::int64_t rowCountPosition_ = 0;
};

/// A variable that ReadStat refuses for its name alone, and ReadStat's words for why.
struct RefusedName {
    const Variable* variable;
    QString reason;
};

/// The first such variable; nothing when every name would do on its own. The rules are those of SAS, so they hold
/// for transport files too.
std::optional<RefusedName> firstRefusedName(const Variables& variables);

/// ReadStat's words for a write that failed.
QString writeFailureText();

} // namespace sas
