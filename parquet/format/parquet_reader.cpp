/*
 * Delivers the rows of a flat Parquet file by asking one reader per selected column for one value
 * each. The first nextRow runs setUp, which reads and checks the footer, creates the column
 * readers and enters the first row group; later calls take values until leftInGroup_ is 0, and
 * nextRowGroup then points every reader at its next chunk. A ReadError from any of these steps
 * ends in nextRow, which keeps its text as the failure reason. open must have succeeded before,
 * because the file is used without a test. readParquetSchema goes through the same footer and
 * flatness check without touching a page.
 */
#include "parquet/format/parquet_reader.h"

#include <varnoque/main_ui.h>

namespace parquet {

namespace {

std::unique_ptr<MyReadFile> openForReading(const GlobalParameters* globals, const QString& fileName)
{
    auto file = MyReadFile::newMyReadFile(globals, fileName, /*shared=*/true, /*randomAccess=*/false);
    // A file object that is not ready is dropped here, so callers need to test only for null.
    return file && file->ready() ? std::move(file) : nullptr;
}

/// Only in a flat schema does each element after the root stand for one column chunk with one value per row.
void checkFlat(const Footer& footer)
{
    for (const SchemaElement& element : footer.columns()) {
        const auto repetition = element.repetition_type.value_or(FieldRepetitionType::Required);
        if (element.num_children.value_or(0) > 0 || repetition == FieldRepetitionType::Repeated)
            throwUnsupported("nested column " + element.name);
        // Numbers without an enumerator, such as 7, end up here and count as damage, whereas a
        // nested column is merely unsupported.
        if (repetition != FieldRepetitionType::Required && repetition != FieldRepetitionType::Optional)
            throwDamagedFooter();
    }
}

} // namespace

ParquetReader::ParquetReader(OneRow& row, bool int64ToKey, QStringList selection)
    : row_(row), int64ToKey_(int64ToKey), selection_(std::move(selection))
{
}

Status ParquetReader::open(const GlobalParameters* globals, const QString& fileName)
{
    // Kept for the warning in checkRowCount. The footer is not read yet, so a damaged file is
    // noticed by the first nextRow.
    fileName_ = fileName;
    file_ = openForReading(globals, fileName);
    return okIf(file_ != nullptr);
}

ReadResult ParquetReader::nextRow()
{
    try {
        if (leftInGroup_ == 0) {
            // No columns means that setUp has not run. Once it has succeeded there is at least
            // one, since the footer lists some and every selected name was found among them. Row
            // from either call only says that a group is ready; the values are still to be read.
            const ReadResult result = columns_.empty() ? setUp() : nextRowGroup();
            if (result != ReadResult::Row)
                return result;
        }
        // Cells are filled in the order of columns_, which is also the order of the names and
        // types that createColumns gave to the row.
        Cell* cell = row_.getAllColForWrite();
        for (const Column& column : columns_)
            *cell++ = column.reader->nextValue();
        // Counted only after every column has delivered, so a row that fails halfway is not among
        // rowsRead_.
        --leftInGroup_;
        ++rowsRead_;
        return ReadResult::Row;
    } catch (const ReadError& error) {
        failureReason_ = QString::fromUtf8(error.what());
        return ReadResult::Unreadable;
    }
}

float ParquetReader::progress() const
{
    // Taking the largest keeps the result at 1 or below when the footer promises too little, and
    // the 1 prevents a division by zero: 50 rows read of 40 promised give 1, not 1.25.
    const std::int64_t total = std::max({footer_.metaData.num_rows, rowsRead_, std::int64_t{1}});
    return static_cast<float>(static_cast<double>(rowsRead_) / static_cast<double>(total));
}

bool ParquetReader::hasNewProgress() const
{
    // No progress bar moves by a step in that many rows, and telling it costs about as much as a cell.
    constexpr std::int64_t rowsPerStep = 1024;
    // True at rows 1, 1025, 2049 and so on, and at each row from the promised count onwards.
    return rowsRead_ % rowsPerStep == 1 || rowsRead_ >= footer_.metaData.num_rows;
}

QStringList ParquetReader::columnsWithChangedIntegers() const
{
    QStringList names;
    for (const Column& column : columns_) {
        if (column.reader->changedIntegers())
            names << QString::fromStdString(column.reader->name());
    }
    return names;
}

ReadResult ParquetReader::setUp()
{
    footer_ = readFooter(*file_);
    if (!hasRows())
        return ReadResult::End;
    checkFlat(footer_);

    if (const QStringList missing = missingColumns(); !missing.isEmpty()) {
        // The separator closes and reopens the quotes, so a and b missing reads: no column named
        // 'a', 'b'.
        failureReason_ = QString("no column named '%1'").arg(missing.join("', '"));
        return ReadResult::NoSuchColumn;
    }
    // Must be in place before nextRowGroup, where sourceOf asks it for the end of each chunk.
    chunks_ = ChunkMap(footer_);
    createColumns();
    return nextRowGroup();
}

/// Logs a footer that names no column, no row group or no row, and refuses it if it also promises rows.
bool ParquetReader::hasRows() const
{
    const FileMetaData& metaData = footer_.metaData;
    const std::vector<RowGroup>& groups = metaData.row_groups;
    if (!footer_.columns().empty() && !groups.empty() && metaData.num_rows != 0)
        return true;

    MainUI::addLog(LogLevel::Error, QString("Error (2) deserializing thrift meta-data (%1,%2,%3)")
                                        .arg(QString::number(metaData.schema.size()), QString::number(groups.size()),
                                             QString::number(metaData.num_rows)));
    // Compares with 0 rather than asking for more, so that a negative count is refused too. A
    // footer with 0 rows throughout is just an empty file, but 0 in total and 5 in a group
    // contradict each other.
    const auto holdsRows = [](const RowGroup& group) { return group.num_rows != 0; };
    if (metaData.num_rows != 0 || std::any_of(groups.begin(), groups.end(), holdsRows))
        throwDamagedFooter();
    return false;
}

bool ParquetReader::isSelected(const SchemaElement& element) const
{
    return selection_.isEmpty() || selection_.contains(QString::fromStdString(element.name));
}

QStringList ParquetReader::missingColumns() const
{
    // removeAll also strikes repeated names, so what remains was found nowhere in the file.
    QStringList missing = selection_;
    for (const SchemaElement& element : footer_.columns())
        missing.removeAll(QString::fromStdString(element.name));
    return missing;
}

void ParquetReader::createColumns()
{
    QStringList names;
    QList<MetaInfo> metaData;
    const auto elements = footer_.columns();
    for (std::size_t index = 0; index < elements.size(); ++index) {
        if (!isSelected(elements[index]))
            continue;
        // The index counts all columns of the file, not the selected ones, because sourceOf looks
        // up the chunk with it. Selecting only c from a, b, c stores 2, although its reader comes
        // first in columns_.
        columns_.push_back({index, makeColumnReader(elements[index], int64ToKey_)});
        names << QString::fromStdString(elements[index].name);
        if (auto undecoded = undecodedTypeOf(elements[index]))
            undecodedColumns_.push_back({names.back(), std::move(*undecoded)});
        metaData << MetaInfo{columns_.back().reader->metaType()};
    }
    row_.setColName(names);
    row_.setMetaData(metaData);
}

ReadResult ParquetReader::nextRowGroup()
{
    const std::vector<RowGroup>& groups = footer_.metaData.row_groups;
    // Entering an empty group would leave leftInGroup_ at 0, and nextRow would then ask for a
    // value that is not there and count down to -1.
    while (nextGroup_ < groups.size() && groups[nextGroup_].num_rows == 0)
        ++nextGroup_;
    if (nextGroup_ == groups.size()) {
        checkRowCount();
        return ReadResult::End;
    }

    const RowGroup& group = groups[nextGroup_++];
    if (group.num_rows < 0)
        throwDamagedFooter();
    // All readers change groups together, which keeps them on the same row. leftInGroup_ is set
    // only after every one of them has started.
    for (const Column& column : columns_)
        column.reader->startColumnChunk(sourceOf(group, column.index));
    leftInGroup_ = group.num_rows;
    return ReadResult::Row;
}

ChunkSource ParquetReader::sourceOf(const RowGroup& group, std::size_t column)
{
    // A row group may list fewer chunks than the schema has columns, so the index is checked
    // against this group's own list.
    if (column >= group.columns.size() || !group.columns[column].meta_data)
        throwDamagedFooter();
    const ColumnMetaData& chunk = *group.columns[column].meta_data;
    // The column's reader was made from the schema's type and would misread values stored as
    // another.
    if (chunk.type != physicalTypeOf(footer_.columns()[column]))
        throwDamagedFooter();

    const std::int64_t start = chunkStart(chunk);
    // The file and the codecs are lent as plain pointers and stay with this object, which all
    // column readers share.
    return {file_.get(), start, chunks_.endOfChunkAt(start), chunk.codec, &codecs_};
}

void ParquetReader::checkRowCount() const
{
    // A difference is logged but is no failure: with 100 rows promised and 90 in the groups, the
    // caller has had all 90 and gets End.
    if (rowsRead_ == footer_.metaData.num_rows)
        return;
    MainUI::addLog(LogLevel::Warning,
                   QString("Warning in ReadParquet: We read %1 rows instead of %2 rows from the file '%3'.")
                       .arg(QString::number(rowsRead_), QString::number(footer_.metaData.num_rows), fileName_));
}

std::optional<ParquetSchema> readParquetSchema(const GlobalParameters* globals, const QString& fileName,
                                               bool int64ToKey)
{
    const auto file = openForReading(globals, fileName);
    if (!file)
        return std::nullopt;
    try {
        const Footer footer = readFooter(*file);
        // Applies the same test as ParquetReader, so no columns are offered for a nested file that
        // it would refuse.
        checkFlat(footer);
        ParquetSchema schema;
        for (const SchemaElement& element : footer.columns()) {
            schema.names << QString::fromStdString(element.name);
            // A column for which metaTypeOf has no answer is offered as text.
            schema.types << metaTypeOf(element, int64ToKey).value_or(MetaType::Text);
        }
        return schema;
    } catch (const ReadError&) {
        // The reason is dropped; the caller cannot tell a damaged file from one that did not open.
        return std::nullopt;
    }
}

} // namespace parquet
