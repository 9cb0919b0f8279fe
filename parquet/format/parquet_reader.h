#pragma once

#include "parquet/format/chunk_map.h"
#include "parquet/format/column_reader.h"
#include "parquet/format/typed_column_readers.h"

#include <varnoque/one_row.h>

namespace parquet {

enum class [[nodiscard]] ReadResult{
    Row,          ///< a row is in the output row
    End,          ///< the file has no further row
    NoSuchColumn, ///< the file lacks a selected column
    Unreadable,   ///< it is damaged, or uses what this reader does not know
};

/// Reads one Parquet file with a flat schema, row by row. The cells point into the reader's own buffers.
class ParquetReader {
public:
    /// `selection` names the columns to read, which come in the file's order; empty: all of them.
    ParquetReader(OneRow& row, bool int64ToKey, QStringList selection);

    Status open(const GlobalParameters* globals, const QString& fileName);
    /// The first call reads the footer and sets the row's columns. Any result but Row is the last.
    ReadResult nextRow();

    /// After NoSuchColumn and Unreadable: what is wrong, in words for the user.
    const QString& failureReason() const { return failureReason_; }
    std::int64_t rowsRead() const { return rowsRead_; }
    /// From 0 to 1.
    float progress() const;
    /// Whether progress() has moved enough since it was last worth telling: at the first and the last row, and every
    /// so many rows between.
    bool hasNewProgress() const;
    /// The key columns in which an integer was met that a key cannot hold.
    QStringList columnsWithChangedIntegers() const;

    struct UndecodedColumn {
        QString name;
        UndecodedType type;
    };
    /// Among the columns read; known once the first row is.
    const std::vector<UndecodedColumn>& undecodedColumns() const { return undecodedColumns_; }

private:
    struct Column {
        std::size_t index; ///< among the file's columns
        std::unique_ptr<ParquetColumnReader> reader;
    };

    ReadResult setUp();
    bool hasRows() const;
    bool isSelected(const SchemaElement& element) const;
    QStringList missingColumns() const;
    void createColumns();
    ReadResult nextRowGroup();
    ChunkSource sourceOf(const RowGroup& group, std::size_t column);
    void checkRowCount() const;

    OneRow& row_;
    bool int64ToKey_;
    QStringList selection_;
    QString fileName_;
    std::unique_ptr<MyReadFile> file_;

    Footer footer_;
    ChunkMap chunks_;
    PageCodecs codecs_;
    std::vector<Column> columns_; ///< empty until the first nextRow
    std::vector<UndecodedColumn> undecodedColumns_;

    std::size_t nextGroup_ = 0;
    std::int64_t leftInGroup_ = 0;
    std::int64_t rowsRead_ = 0;
    QString failureReason_;
};

struct ParquetSchema {
    QStringList names;
    QList<MetaType> types;
};

/// The columns that a ParquetReader would offer, from the footer alone. Nothing when that is missing or unreadable.
std::optional<ParquetSchema> readParquetSchema(const GlobalParameters* globals, const QString& fileName,
                                               bool int64ToKey);

} // namespace parquet
