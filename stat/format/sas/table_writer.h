#pragma once

#include <varnoque/one_row.h>
#include <varnoque/status.h>

namespace sas {

enum class [[nodiscard]] RowOutcome{Written, TextRefused, WriteFailed};

/// Streams rows into a SAS file of either format.
class TableWriter {
public:
    virtual ~TableWriter() = default;

    /// Writes what precedes the rows.
    virtual Status begin() = 0;
    /// A row that is not written leaves no part of itself.
    virtual RowOutcome writeRow(const OneRow& row) = 0;
    /// Makes a complete file of the rows written so far, and closes it. Call it once.
    virtual Status finish() = 0;
};

} // namespace sas
