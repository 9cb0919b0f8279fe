#pragma once

#include "parquet/parquet_file.h"

namespace parquet {

/// Deals the rows of one run out to files. Failures are reported through the action.
class ParquetOutput {
public:
    virtual ~ParquetOutput() = default;

    virtual Status writeRow(const OneRow& row) = 0;
    /// Completes the files that are still open. Without it they are removed.
    virtual Status finish() = 0;
};

std::unique_ptr<ParquetOutput> makeSingleFile(PluginAction& action, OutputSettings settings);

/// Files numbered from 000, each of which ends with the row group that takes it past `segmentBytes`.
std::unique_ptr<ParquetOutput> makeNumberedFiles(PluginAction& action, OutputSettings settings,
                                                 std::int64_t segmentBytes);

/// One file for each value of a column; rows that lack the value are not written. All files stay open to the end,
/// unless the table is `sortedOnSplit`.
std::unique_ptr<ParquetOutput> makeFilesByValue(PluginAction& action, OutputSettings settings, int splitColumn,
                                                bool sortedOnSplit);

} // namespace parquet
