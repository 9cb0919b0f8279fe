/*
 * Turns rows into a Parquet file: open writes the leading magic, appendRow deals the cells of a
 * row out to one writer per column, and close adds the footer. The column writers share
 * workspace_, whose count of compressed bytes decides when flushRowGroup puts the waiting pages
 * into the file. metaData_ gathers the schema and the row groups along the way and is written
 * last, when the place of each chunk is known.
 */
#include "parquet/format/parquet_writer.h"

#include "common/output/output_file.h"
#include "parquet/format/footer.h"

#include <utility>

namespace parquet {

namespace {

constexpr std::int64_t minPageBytes = 1 << 10;
/// With its levels, and compressed at the worst, a page must still have a size of 31 bits.
constexpr std::int64_t maxPageBytes = 1 << 30;

} // namespace

Status ParquetWriter::open(const GlobalParameters* globals, const QString& fileName, const FileLayout& layout)
{
    const std::int64_t pageBytes = std::clamp(layout.pageBytes, minPageBytes, maxPageBytes);
    workspace_.pageBytes = pageBytes;
    // Leaves room for one full page of each column: three columns with pages of 1 MB give a
    // threshold of 3 MB, even if the layout asks for 0.
    rowGroupThreshold_ = std::max(layout.rowGroupBytes, std::ssize(layout.columns) * pageBytes);
    outputColumns_ = layout.columns;

    const SchemaElement root{.name = "schema", .num_children = static_cast<std::int32_t>(layout.columns.size())};
    metaData_ = {.version = 1, .schema = {root}, .created_by = "Varnoque"};

    file_ = openOutputFile(globals, fileName);
    bytesWritten_ = fileMagic.size();
    return file_ ? file_->write(fileMagic.data(), fileMagic.size()) : Status::Failed;
}

Status ParquetWriter::appendRow(const Cell* cells)
{
    if (metaData_.num_rows == 0 && failed(createColumns()))
        return Status::Failed;

    // A refusal midway leaves the columns before it one cell ahead, so no further row may follow.
    for (const Column& column : columns_) {
        if (failed(column.writer->append(cells[column.source]))) [[unlikely]]
            return refuse(QString("A text in column '%1' is longer than a page: raise the page size.")
                              .arg(QString::fromStdString(column.writer->schemaElement().name)));
    }
    ++metaData_.num_rows;
    ++rowsInGroup_;
    // The page being compressed is waited for only where it may make the row group full.
    if (!workspace_.mayExceed(rowGroupThreshold_))
        return Status::Ok;
    workspace_.settle();
    return workspace_.pendingCompressed > rowGroupThreshold_ ? flushRowGroup() : Status::Ok;
}

Status ParquetWriter::close()
{
    if (rowsInGroup_ > 0 && !columns_.empty() && failed(flushRowGroup()))
        return Status::Failed;
    if (failed(writeFooter(metaData_, *file_)))
        return Status::Failed;
    return file_->close(nullptr, 0);
}

Status ParquetWriter::createColumns()
{
    for (const OutputColumn& column : outputColumns_) {
        auto writer = makeColumnWriter(column.name, column.kind, workspace_);
        if (!writer)
            return refuse(QString("There is no way to store column '%1': check keyStorage.").arg(column.name));
        metaData_.schema.push_back(writer->schemaElement());
        columns_.push_back({column.source, std::move(writer)});
    }
    return Status::Ok;
}

Status ParquetWriter::flushRowGroup()
{
    RowGroup group{.num_rows = std::exchange(rowsInGroup_, 0)};
    for (const Column& column : columns_) {
        // The chunks lie one behind the other, so the sum so far gives the next offset: from 4
        // bytes written, chunks of 100 and 50 start at 4 and 104, and bytesWritten_ ends at 154.
        auto chunk = column.writer->flushColumnChunk(*file_, bytesWritten_ + group.total_byte_size);
        if (!chunk)
            return Status::Failed;
        group.total_byte_size += chunk->meta_data->total_compressed_size;
        group.columns.push_back(std::move(*chunk));
    }
    bytesWritten_ += group.total_byte_size;
    workspace_.pendingCompressed = 0;
    metaData_.row_groups.push_back(std::move(group));
    return Status::Ok;
}

Status ParquetWriter::refuse(const QString& reason)
{
    failureReason_ = reason;
    return Status::Failed;
}

} // namespace parquet
