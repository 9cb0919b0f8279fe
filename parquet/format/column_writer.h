#pragma once

#include "parquet/format/level_encoder.h"
#include "parquet/format/metadata.h"

#include <varnoque/cell.h>

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <snappy.h>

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

/// Compresses pages with snappy on a thread of its own, in the order they come, beside the thread that fills the next
/// pages. At most `capacity` of them are given and not yet taken.
class PageCompressor {
public:
    static constexpr std::size_t capacity = 4;

    PageCompressor() = default;
    Q_DISABLE_COPY_MOVE(PageCompressor)
    ~PageCompressor();

    /// Queues `page` for compressing into `output`, which has room for snappy's largest result. Both stay untouched
    /// by others until the page is taken.
    void give(Bytes page, Byte* output);
    /// Waits for the oldest page that has not been taken, and answers the size of its compressed bytes. Throws what
    /// compressing it threw.
    std::size_t takeOldest();

private:
    struct Job {
        Bytes page;
        Byte* output = nullptr;
        std::size_t size = 0;
        std::exception_ptr failure;
    };

    void run();

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Job, capacity> jobs_;
    // Counts of pages, each at most the one before it.
    std::uint64_t given_ = 0;
    std::uint64_t done_ = 0;
    std::uint64_t taken_ = 0;
    bool stopping_ = false;
};

class ParquetColumnWriter;

/// What the columns of a file share for making pages. The pages that columns finish are compressed while the rows go
/// on, and join their columns' queues when more are finished, or sooner where the row group needs them.
class PageWorkspace {
public:
    std::size_t pageBytes = 0;           ///< the most that the values of a page take, uncompressed
    std::uint64_t pendingCompressed = 0; ///< of all queued pages that wait for their row group
    ThriftMemoryBuffer header;

    /// Starts compressing the page that `assemble` writes into the buffer that it is given, for `column`.
    template <typename Assemble>
    void compress(ParquetColumnWriter& column, std::size_t values, Assemble assemble)
    {
        if (count_ == PageCompressor::capacity)
            settleOldest();
        Slot& slot = slots_[(first_ + count_++) % PageCompressor::capacity];
        slot.column = &column;
        slot.values = values;
        const Bytes page = assemble(slot.uncompressed);
        slot.compressed.clear();
        compressor_.give(page, slot.compressed.extend(snappy::MaxCompressedLength(page.size())));
    }
    /// Queues every page that is being compressed with its column.
    void settle()
    {
        while (count_ > 0)
            settleOldest();
    }
    /// Whether the compressed pages that wait for their row group, those being compressed among them, may take more
    /// than `bytes`. False means that they do not.
    bool mayExceed(std::uint64_t bytes) const;

private:
    struct Slot {
        ByteBuffer uncompressed;
        ByteBuffer compressed;
        ParquetColumnWriter* column = nullptr;
        std::size_t values = 0;
    };

    void settleOldest();

    std::array<Slot, PageCompressor::capacity> slots_;
    std::size_t first_ = 0; ///< of the pages being compressed, oldest first
    std::size_t count_ = 0;
    PageCompressor compressor_; ///< last, so that it stops before the buffers that it uses go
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
    friend class PageWorkspace;

    Bytes assemblePage(std::size_t valueBytes, ByteBuffer& page);
    void queuePage(Bytes compressed, std::size_t uncompressedSize, std::size_t values);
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
