#pragma once

#include "parquet/format/level_encoder.h"
#include "parquet/format/metadata.h"

#include <varnoque/cell.h>

namespace parquet {

/// How the cells of a column are stored.
enum class ColumnKind : char {
    Unknown = 0,
    Double = 'F',
    Int32 = 'I',  ///< keys, of which those from 2^31 on turn negative
    Uint32 = 'K', ///< keys
    Int64 = 'L',  ///< keys
    Text = 'U',
};

/// What the columns of a file share for making pages.
struct PageWorkspace {
    std::size_t pageBytes = 0;           ///< the most that the values of a page take, uncompressed
    std::uint64_t pendingCompressed = 0; ///< of all finished pages that wait for their row group

    ByteBuffer uncompressed;
    ByteBuffer compressed;
    ThriftMemoryBuffer header;
};

/// Turns the cells of one optional column into pages of PLAIN values, compressed with snappy, and holds them until
/// their row group is written.
class ParquetColumnWriter {
public:
    virtual ~ParquetColumnWriter() = default;
    Q_DISABLE_COPY_MOVE(ParquetColumnWriter)

    const SchemaElement& schemaElement() const { return element_; }

    /// Fails for a value that no page can hold.
    virtual Status append(Cell cell) = 0;
    /// Writes all values appended since the last call, at `offset` of the file, and describes them.
    std::optional<ColumnChunk> flushColumnChunk(MyWriteFile& file, std::int64_t offset);

protected:
    /// A page holds `maxPageValues` at most, missing ones included.
    ParquetColumnWriter(SchemaElement element, PageWorkspace& workspace, std::size_t maxPageValues);

    std::size_t pageBytes() const { return workspace_.pageBytes; }

    /// Follows every value; a present one has been added to values_.
    void endValue(bool present)
    {
        levels_.push(present);
        if (++pageValues_ == maxPageValues_) [[unlikely]]
            finishPage(values_.size());
    }

    /// Ends the page after the first `valueBytes` of values_. What follows them starts the next page.
    void finishPage(std::size_t valueBytes);

    ByteBuffer values_;

private:
    Bytes assemblePage(std::size_t valueBytes);
    Bytes compress(Bytes page);
    void queuePage(Bytes compressed, std::size_t uncompressedSize);
    ColumnMetaData emptyChunk() const;

    DefinitionLevelEncoder levels_;
    std::size_t pageValues_ = 0;
    std::size_t maxPageValues_;
    PageWorkspace& workspace_;
    SchemaElement element_;
    std::vector<ByteBuffer> queuedPages_; ///< each with its header
    ColumnMetaData chunk_;                ///< of the queued pages
};

/// Null for an unknown kind.
std::unique_ptr<ParquetColumnWriter> makeColumnWriter(const QString& name, ColumnKind kind, PageWorkspace& workspace);

} // namespace parquet
