/*
 * Gathers the cells of each column into pages, has them compressed on a second thread and writes
 * them out as column chunks. append() adds a value and its level, and a full page goes into a slot
 * of the workspace that the columns share. Settling a slot puts a header before the compressed
 * bytes and queues both with the column, until flushColumnChunk() writes the queue. The workspace
 * takes no lock of its own, so the columns that share it have to be used from one thread at a
 * time.
 */
#include "parquet/format/column_writer.h"

#include "common/text/utf.h"

#include <utility>

#include <snappy.h>

namespace parquet {

namespace {

/// Stands before the levels of a page and before each text.
using Length = std::uint32_t;

/// Stores cells of the bits `Bits`, which are all ones in a missing value, as `Stored`.
template <typename Bits, typename Stored>
class FixedWidthColumnWriter final : public ParquetColumnWriter {
public:
    FixedWidthColumnWriter(SchemaElement element, PageWorkspace& workspace)
        : ParquetColumnWriter(std::move(element), workspace, workspace.pageBytes / sizeof(Stored))
    {
    }

    Status append(Cell cell) override
    {
        const auto bits = loadUnaligned<Bits>(cell);
        const bool present = bits != ~Bits{0};
        // A missing value adds no bytes, only a level. A 32-bit key stored in 64 bits is widened
        // with zeros, so 3000000000 stays as it is, while the same bits in a signed 32-bit column
        // read as -1294967296.
        if (present)
            storeUnaligned<Stored>(values_.extend(sizeof(Stored)), bits);
        endValue(present);
        return Status::Ok;
    }
};

using Int32ColumnWriter = FixedWidthColumnWriter<std::uint32_t, std::uint32_t>;
using Int64ColumnWriter = FixedWidthColumnWriter<std::uint32_t, std::uint64_t>;
using DoubleColumnWriter = FixedWidthColumnWriter<std::uint64_t, std::uint64_t>;

class StringColumnWriter final : public ParquetColumnWriter {
public:
    // Texts differ in size, so appendText() watches the bytes of a page. The limit on the count
    // matters for long stretches of missing values, which take no bytes here.
    StringColumnWriter(SchemaElement element, PageWorkspace& workspace)
        : ParquetColumnWriter(std::move(element), workspace, workspace.pageBytes)
    {
    }

    Status append(Cell cell) override
    {
        const Utf16View text = textOf(cell);
        if (!text.isNull() && failed(appendText(text)))
            return Status::Failed;
        endValue(!text.isNull());
        return Status::Ok;
    }

private:
    /// Converts first and looks for room afterwards, which saves measuring every text. Readers refuse a whole file
    /// for one string that is not valid UTF-8, so a surrogate without its partner becomes U+FFFD.
    Status appendText(Utf16View text)
    {
        const std::size_t start = values_.size();
        // Makes room for the longest possible result, which is cut back below. The text "né" has
        // two UTF-16 units and three UTF-8 bytes, so values_ grows by 7 in the end.
        Byte* value = values_.extend(sizeof(Length) + utf8Capacity(text.size()));
        char* utf8 = reinterpret_cast<char*>(value + sizeof(Length));
        const auto length = static_cast<Length>(utf16ToUtf8(text, utf8, LoneSurrogate::Replace) - utf8);
        storeUnaligned(value, length);
        values_.setSize(start + sizeof(Length) + length);

        if (values_.size() < pageBytes()) [[likely]]
            return Status::Ok;
        if (values_.size() - start >= pageBytes())
            return Status::Failed;
        // Ends the page before this text, which becomes the first of the next page and is counted
        // there by endValue(). If pages hold 100 bytes and a text of 20 starts at 90, the page
        // ends with 90 bytes and the 20 stay in values_.
        finishPage(start);
        return Status::Ok;
    }
};

} // namespace

ParquetColumnWriter::ParquetColumnWriter(SchemaElement element, PageWorkspace& workspace, std::size_t maxPageValues)
    : maxPageValues_(maxPageValues), workspace_(workspace), element_(std::move(element)), chunk_(emptyChunk())
{
}

PageCompressor::~PageCompressor()
{
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, or the thread could test its condition just before and then sleep
        // through the notification. Pages that still wait are dropped; one being compressed is
        // finished first.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PageCompressor::give(Bytes page, Byte* output)
{
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    {
        const std::lock_guard lock(mutex_);
        // The sixth page goes into jobs_[1], where the second was. That place is free because
        // PageWorkspace::compress() settles the oldest page before it would give a fifth that is
        // not taken.
        jobs_[given_++ % capacity] = {.page = page, .output = output};
    }
    changed_.notify_all();
}

std::size_t PageCompressor::takeOldest()
{
    std::unique_lock lock(mutex_);
    // Needs a page that was given and not yet taken, or the wait does not end.
    changed_.wait(lock, [this] { return done_ > taken_; });
    Job& job = jobs_[taken_++ % capacity];
    if (job.failure)
        std::rethrow_exception(std::exchange(job.failure, nullptr));
    return job.size;
}

void PageCompressor::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return done_ < given_ || stopping_; });
        if (stopping_)
            return;
        Job& job = jobs_[done_ % capacity];
        // Compressing without the lock lets the other thread fill further pages. This job is left
        // alone meanwhile, since done_ has not passed it.
        lock.unlock();
        try {
            snappy::RawCompress(charsOf(job.page).data(), job.page.size(), reinterpret_cast<char*>(job.output),
                                &job.size);
        } catch (...) {
            // An exception that left the thread would end the program, so it is kept for
            // takeOldest(). The page still counts as done, which wakes the waiting side.
            job.failure = std::current_exception();
        }
        lock.lock();
        ++done_;
        changed_.notify_all();
    }
}

void PageWorkspace::settleOldest()
{
    // Slots and jobs go round in the same order, so the oldest job belongs to this slot.
    Slot& slot = slots_[first_];
    const std::size_t size = compressor_.takeOldest();
    first_ = (first_ + 1) % PageCompressor::capacity;
    --count_;
    slot.column->queuePage({slot.compressed.data(), size}, slot.uncompressed.size(), slot.values);
}

bool PageWorkspace::mayExceed(std::uint64_t bytes) const
{
    // The compressed size of a page at work is not known yet, so snappy's upper bound stands in
    // for it. The answer can thus be true although the pages turn out smaller.
    std::uint64_t atMost = pendingCompressed;
    for (std::size_t i = 0; i < count_; ++i)
        atMost += snappy::MaxCompressedLength(slots_[(first_ + i) % PageCompressor::capacity].uncompressed.size());
    return atMost > bytes;
}

std::optional<ColumnChunk> ParquetColumnWriter::flushColumnChunk(MyWriteFile& file, std::int64_t offset)
{
    if (pageValues_ > 0)
        finishPage(values_.size());
    // Settles the pages of other columns as well, since the slots are shared. Without it, the last
    // pages of this column would be missing from the queue and from chunk_.
    workspace_.settle();
    for (ByteBuffer& page : queuedPages_) {
        if (failed(file.write(page.data(), page.size())))
            return std::nullopt;
    }
    queuedPages_.clear();

    chunk_.data_page_offset = offset;
    return ColumnChunk{.file_offset = offset, .meta_data = std::exchange(chunk_, emptyChunk())};
}

void ParquetColumnWriter::finishPage(std::size_t valueBytes)
{
    workspace_.compress(*this, pageValues_, [&](ByteBuffer& page) { return assemblePage(valueBytes, page); });

    // The page has been copied into its slot by now, so the levels and values can go. Bytes past
    // `valueBytes` move to the front for the next page.
    levels_.reset();
    values_.dropFront(valueBytes);
    pageValues_ = 0;
}

Bytes ParquetColumnWriter::assemblePage(std::size_t valueBytes, ByteBuffer& page)
{
    const Bytes levels = levels_.flush();
    page.clear();
    // For 100 present doubles the levels take 3 bytes and the values 800, which with this length
    // makes a page of 807.
    storeUnaligned(page.extend(sizeof(Length)), static_cast<Length>(levels.size()));
    page.append(levels);
    page.append(values_.bytes().first(valueBytes));
    return page.bytes();
}

void ParquetColumnWriter::queuePage(Bytes compressed, std::size_t uncompressedSize, std::size_t values)
{
    const PageHeader header{.type = PageType::DataPage,
                            .uncompressed_page_size = static_cast<std::int32_t>(uncompressedSize),
                            .compressed_page_size = static_cast<std::int32_t>(compressed.size()),
                            .data_page_header = DataPageHeader{.num_values = static_cast<std::int32_t>(values),
                                                               .encoding = Encoding::Plain,
                                                               .definition_level_encoding = Encoding::Rle,
                                                               .repetition_level_encoding = Encoding::BitPacked}};
    workspace_.header.clear();
    header.write(workspace_.header);
    const Bytes encodedHeader = workspace_.header.unread();

    ByteBuffer& page = queuedPages_.emplace_back();
    page.reserve(encodedHeader.size() + compressed.size());
    page.append(encodedHeader);
    page.append(compressed);

    chunk_.num_values += header.data_page_header->num_values;
    // Both totals include the page headers, which are not compressed.
    chunk_.total_uncompressed_size += std::ssize(encodedHeader) + header.uncompressed_page_size;
    chunk_.total_compressed_size += std::ssize(encodedHeader) + header.compressed_page_size;
    workspace_.pendingCompressed += compressed.size();
}

ColumnMetaData ParquetColumnWriter::emptyChunk() const
{
    return {.type = physicalTypeOf(element_),
            .encodings = {Encoding::Plain},
            .path_in_schema = {element_.name},
            .codec = CompressionCodec::Snappy};
}

std::unique_ptr<ParquetColumnWriter> makeColumnWriter(const QString& name, ColumnKind kind, PageWorkspace& workspace)
{
    const auto element = [&name](Type type, std::optional<ConvertedType> convertedType = {}) {
        return SchemaElement{.type = type,
                             .repetition_type = FieldRepetitionType::Optional,
                             .name = name.toStdString(),
                             .converted_type = convertedType};
    };
    switch (kind) {
    case ColumnKind::Double:
        return std::make_unique<DoubleColumnWriter>(element(Type::Double), workspace);
    case ColumnKind::Int32:
        return std::make_unique<Int32ColumnWriter>(element(Type::Int32), workspace);
    case ColumnKind::Uint32:
        return std::make_unique<Int32ColumnWriter>(element(Type::Int32, ConvertedType::Uint32), workspace);
    case ColumnKind::Int64:
        return std::make_unique<Int64ColumnWriter>(element(Type::Int64), workspace);
    case ColumnKind::Text:
        return std::make_unique<StringColumnWriter>(element(Type::ByteArray, ConvertedType::Utf8), workspace);
    case ColumnKind::Unknown:
        break;
    }
    return nullptr;
}

} // namespace parquet
