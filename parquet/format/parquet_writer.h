#pragma once

#include "parquet/format/column_writer.h"

namespace parquet {

struct OutputColumn {
    QString name;
    ColumnKind kind = ColumnKind::Unknown;
    int source = 0; ///< which cell of a row it takes
};

struct FileLayout {
    std::vector<OutputColumn> columns;
    /// Uncompressed. It is held to what a page can sensibly be: from 1 KB to 1 GB.
    std::int64_t pageBytes = 0;
    /// Compressed. It is raised to one page per column.
    std::int64_t rowGroupBytes = 0;
};

/// Writes one Parquet file, with a flat schema of optional columns. It holds one row group, compressed, in memory.
/// After a failure only its destruction may follow, which leaves the file incomplete.
class ParquetWriter {
public:
    Status open(const GlobalParameters* globals, const QString& fileName, const FileLayout& layout);
    Status appendRow(const Cell* cells);
    /// Writes the last row group and the footer.
    Status close();

    /// What has been handed to the file: pages that wait for their row group do not count.
    std::int64_t bytesWritten() const { return bytesWritten_; }
    /// After a failure that is not the file's own: what is wrong, in words for the user.
    const QString& failureReason() const { return failureReason_; }

private:
    struct Column {
        int source;
        std::unique_ptr<ParquetColumnWriter> writer;
    };

    Status createColumns();
    Status flushRowGroup();
    Status refuse(const QString& reason);

    std::unique_ptr<MyWriteFile> file_;
    std::vector<OutputColumn> outputColumns_;
    PageWorkspace workspace_;
    std::vector<Column> columns_; ///< empty until the first row
    std::uint64_t rowGroupThreshold_ = 0;
    std::int64_t rowsInGroup_ = 0;
    std::int64_t bytesWritten_ = 0;
    FileMetaData metaData_;
    QString failureReason_;
};

} // namespace parquet
