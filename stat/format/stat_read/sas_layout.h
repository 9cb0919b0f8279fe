#pragma once

#include "stat/format/stat_read/parser_input.h"

#include <optional>

namespace stat_read {

/// The pages of a .sas7bdat file as its header counts them, read apart from the library to check its answers: the
/// library reads as many pages as the header says, whatever the size of the file.
struct SasLayout {
    bool wideNumbers = false; ///< 64-bit
    bool littleEndian = true;
    std::int64_t headerBytes = 0;
    std::int64_t pageBytes = 0;
    std::int64_t pageCount = 0;
    std::int64_t fileBytes = 0;

    std::int64_t statedBytes() const { return headerBytes + pageCount * pageBytes; }
    /// Whether the file holds just the pages that its header counts: any bytes more or less were added or lost. A
    /// whole page more is no better, since the library reads only as many pages as counted.
    bool hasStatedPages() const { return fileBytes == statedBytes(); }
};

/// Nothing when the header cannot be read or counts what no file can hold.
std::optional<SasLayout> readSasLayout(ParserInput& input);

/// What the first metadata pages say of the data set. The library takes a file whose metadata it does not find for
/// one without variables and rows.
struct SasMetadata {
    /// From the row-size subheader, none when there is none.
    struct Rows {
        std::int64_t count = 0;
        std::int64_t variables = 0;
    };
    std::optional<Rows> rows;
    /// From the column-size subheader, none when there is none.
    std::optional<std::int64_t> variables;

    /// Whether they describe a data set without variables, as SAS makes one.
    bool describesNoVariables() const { return rows && rows->variables == 0 && variables.value_or(0) == 0; }
};

SasMetadata readSasMetadata(ParserInput& input, const SasLayout& layout);

/// Whether the file begins as a SAS transport (XPORT) file does, of any version.
bool isSasTransportFile(ParserInput& input);

} // namespace stat_read
