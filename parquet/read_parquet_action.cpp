/*
 * Turns a list of Parquet files into one stream of rows. The first nextRow() creates run_, settles
 * the column selection and the file list, and opens files until one yields a row; later calls draw
 * on the open reader and move on at its end. The reader works on outputRow() itself, so the column
 * check, the file name column and publishing all deal with that one row. Whatever becomes of a
 * file, closeFile() ends it and advances files_, and endRun() drops the state so that the next run
 * starts afresh.
 */
#include "parquet/read_parquet_action.h"

#include "common/actions/reference_columns.h"
#include "parquet/format/parquet_reader.h"

#include <QSet>

using parquet::ReadResult;

namespace {

const ActionInfo actionInfo{
    .typeName = "readParquet",
    .description = "Read a parquet file",
    .icon = ":/WriteReport/parquet_read.png",
    .keywords = {"in", "read", "parquet", "load", "input", "import", "file"},
    .fileTypes = {"parquet"},
    .tags = {"Uncommon"},
    .role = ActionRole::Reader,
    .group = ActionGroup::ColumnStore,
};

constexpr double savedFormVersion = 2.08;
constexpr int fileNamePin = 0;
constexpr int columnNamePin = 1;

/// What computeCompletion answers outside a run.
constexpr float complete = 1;

} // namespace

// Lives from the first nextRow() to endRun(); a null run_ tells nextRow() that nothing is set up
// yet. Its members span the files of a run, except the reader, which is replaced for each file.
struct ActionReadParquet::Run {
    QStringList selection;
    std::optional<parquet::ParquetReader> reader;
    /// Of the first file that had a row.
    std::optional<ReferenceColumns> reference;
    OwnedCell fileNameCell;
    // Kept apart from undecodedColumns, as one column can call for both warnings. Both sets last
    // for the whole run, so a column met in a hundred files is reported once, with the name of the
    // first.
    QSet<QString> warnedColumns;
    QSet<QString> undecodedColumns; ///< warned of
};

ActionReadParquet::ActionReadParquet(const XMLNode& node, GlobalParameters* globals)
    : ReaderAction(node, globals, actionInfo), ColumnsToRead(fromXMLSL(node.getChildNode("ColumnsToRead")))
{
    exchangeParameters(ParameterExchange::loading(node, globals));
    // A name given as the node's text wins over the fileName parameter, so it is looked at after
    // the parameters are loaded.
    if (!node.getText().isEmpty())
        fileName = node.getText();
    updateInputPins();
    setCompletion(complete);
}

// Defined here because unique_ptr needs the complete Run to delete it, and the header only
// declares that type.
ActionReadParquet::~ActionReadParquet() = default;

// Serves loading and saving alike, so each parameter has one name and one default for both. A name
// changed here would no longer match the graphs already saved.
void ActionReadParquet::exchangeParameters(ParameterExchange exchange)
{
    exchange.value("fileNameFromPin", fileNameFromPin, false);
    exchange.value("abortIfMissing", abortIfMissing, true);
    exchange.value("int64ToKey", int64ToKey, true);
    exchange.value("columnSelection", columnSelection, ColumnSelection::All);
    exchange.value("outputFilenames", outputFilenames, false);
    exchange.fileName("fileName", fileName);
}

void ActionReadParquet::saveXML(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, savedFormVersion);
    exchangeParameters(ParameterExchange::saving(stream, globals()));
    if (ColumnsToRead.isEmpty()) {
        stream << "/>\n";
        return;
    }
    stream << "><ColumnsToRead>\n";
    toXML(ColumnsToRead, stream);
    stream << "</ColumnsToRead></" << name << ">\n";
}

ActionItem* ActionReadParquet::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionReadParquet(node, globals);
}

void ActionReadParquet::updateInputPins()
{
    // The column pin has index 1, so choosing it yields two pins even when the file name does not
    // come from pin 0.
    if (columnSelection == ColumnSelection::FromSecondPin)
        setInputPinCount(columnNamePin + 1);
    else
        setInputPinCount(fileNameFromPin ? fileNamePin + 1 : 0);
}

RowResult ActionReadParquet::nextRow()
{
    if (!run_) [[unlikely]]
        return failed(beginReading()) ? RowResult::Finished : firstRowOfNextFile();

    const ReadResult result = run_->reader->nextRow();
    if (result == ReadResult::Row) [[likely]]
        return publishFileRow();
    if (result != ReadResult::End) {
        // The message needs the reader and the current file name, so it is built before
        // closeFile() destroys the one and moves past the other.
        stopWithError(
            QString("Error: cannot read the Parquet file '%1' beyond row %2: %3")
                .arg(currentFileName(), QString::number(run_->reader->rowsRead()), run_->reader->failureReason()));
    }
    closeFile();
    return firstRowOfNextFile();
}

void ActionReadParquet::endRun()
{
    // A run that ends in the middle of a file still has its reader. Closing it gives the warnings
    // about changed integers, and must come before run_ is dropped, since closeFile() works
    // through it.
    if (run_ && run_->reader)
        closeFile();
    run_.reset();
    files_ = {};
    setCompletion(complete);
}

Status ActionReadParquet::beginReading()
{
    run_ = std::make_unique<Run>();
    setCompletion(0);
    return failed(chooseColumns()) ? Status::Failed : listInputFiles();
}

Status ActionReadParquet::chooseColumns()
{
    if (columnSelection == ColumnSelection::CustomList)
        run_->selection = ColumnsToRead;
    if (columnSelection != ColumnSelection::FromSecondPin)
        return Status::Ok;

    // Reads the pin to its end and takes the first column only. Names keep their order and
    // duplicates: a, b, a gives a selection of three.
    while (const OneRow* row = getNextRowFromInPin(columnNamePin)) {
        if (row->columnCount() > 0)
            run_->selection << row->col(0);
    }
    // An empty selection is also what ColumnSelection::All hands to the reader, so a pin without
    // names is refused instead of passing for that choice.
    if (run_->selection.isEmpty() && isRunning())
        return fail("ERROR: No column to read on input pin 1??");
    return okIf(isRunning());
}

Status ActionReadParquet::listInputFiles()
{
    if (!fileNameFromPin) {
        files_ = matchingFiles(expandFile(fileName), {"Parquet", abortIfMissing});
        return Status::Ok;
    }

    const OneRow* first = getNextRowFromInPin(fileNamePin);
    // Asked before the row is examined, so that a run stopped meanwhile does not also complain of
    // a missing file name.
    if (!isRunning())
        return Status::Failed;
    if (!first || first->columnCount() == 0)
        return fail("ERROR: Cannot read the name of the Parquet file on input pin??");
    files_ = InputFiles(fileNamesFromPin(*first, 0));
    return Status::Ok;
}

RowResult ActionReadParquet::firstRowOfNextFile()
{
    // Files that give no row are passed over in the loop: if the second of three is empty, the row
    // after the first file's last is the first of the third. The call to closeFile() is what
    // advances files_; without it the same file would be tried again and again.
    while (isRunning() && !files_.atEnd()) {
        if (openFile() == OpenResult::Opened)
            return publishFileRow();
        closeFile();
    }
    return RowResult::Finished;
}

/// A file counts as opened once its first row stands in the output row.
OpenResult ActionReadParquet::openFile()
{
    // Created before anything can fail, because firstRowOfNextFile() calls closeFile() after every
    // failure, and that uses the reader.
    parquet::ParquetReader& reader = run_->reader.emplace(outputRow(), int64ToKey, run_->selection);
    const auto tryOpen = [&] { return !failed(reader.open(globals(), currentFileName())); };
    if (const OpenResult result = openWithRetries({"Parquet", abortIfMissing}, tryOpen); result != OpenResult::Opened)
        return result;
    if (const OpenResult result = readFirstRow(); result != OpenResult::Opened)
        return result;
    // Needs the first row in place, and comes before writeFileNameCell() so that the column added
    // for this file is not among those compared.
    if (failed(checkColumns()))
        return OpenResult::Stopped;
    warnOfUndecodedColumns();
    if (outputFilenames)
        writeFileNameCell();
    return OpenResult::Opened;
}

OpenResult ActionReadParquet::readFirstRow()
{
    const ReadResult result = run_->reader->nextRow();
    const QString& reason = run_->reader->failureReason();
    // A selected column that is absent stops the run whatever abortIfMissing says. An unreadable
    // file obeys that parameter, and a file that simply has no rows is skipped without a word.
    if (result == ReadResult::NoSuchColumn) {
        stopWithError(QString("Error: The Parquet file '%1' has %2").arg(currentFileName(), reason));
        return OpenResult::Stopped;
    }
    if (result != ReadResult::Unreadable)
        return result == ReadResult::Row ? OpenResult::Opened : OpenResult::Skipped;

    // Like a missing file: whoever asks for the run to stop without one does not want it to go on without its rows.
    const QString problem =
        QString("cannot open Parquet file '%1' for read\nReason: %2\n").arg(currentFileName(), reason);
    if (abortIfMissing) {
        stopWithError("Error: " + problem);
        return OpenResult::Stopped;
    }
    warn("Warning: " + problem);
    return OpenResult::Skipped;
}

Status ActionReadParquet::checkColumns()
{
    const ReferenceColumns columns{outputRow().getColNamesDeep(), outputRow().getMetaDataDeep()};
    // The first file sets the reference, and every later one is compared with it, not with its
    // predecessor.
    if (!run_->reference)
        run_->reference = columns;
    const auto mismatch =
        run_->reference->mismatch(columns.names, columns.metaData, currentFileName(), "Parquet", "ReadParquet");
    return mismatch ? fail(*mismatch) : Status::Ok;
}

void ActionReadParquet::warnOfUndecodedColumns()
{
    for (const auto& [column, type] : run_->reader->undecodedColumns()) {
        // The column's name alone is the key, so a later file that stores the same column in
        // another undecoded type adds no warning.
        if (run_->undecodedColumns.contains(column))
            continue;
        run_->undecodedColumns.insert(column);
        warn(QString("Warning: The column '%1' of the Parquet file '%2' holds %3: they are passed on as they are "
                     "stored, %4.")
                 .arg(column, currentFileName(), QString::fromStdString(type.type), QString::fromStdString(type.form)));
    }
}

void ActionReadParquet::writeFileNameCell()
{
    OneRow& row = outputRow();
    // The cell goes behind the file's own columns: with three of them it takes index 3 and the
    // count becomes 4. It is written once per file, not once per row.
    const int column = row.columnCount();
    row.setNumberOfColumns(column + 1);
    row.setColName(column, fileNamesColumn);
    row.setCol(column, run_->fileNameCell.assign(currentFileName()));
}

RowResult ActionReadParquet::publishFileRow()
{
    if (run_->reader->hasNewProgress())
        reportFileProgress(run_->reader->progress());
    return publishRow();
}

/// Also moves on to the next file.
void ActionReadParquet::closeFile()
{
    // Asked at the end because the list depends on the rows read. By the rule in the message,
    // 4294967301 is kept as 5 and -1 as 4294967295.
    for (const QString& column : run_->reader->columnsWithChangedIntegers()) {
        if (run_->warnedColumns.contains(column))
            continue;
        run_->warnedColumns.insert(column);
        warn(QString("Warning: The column '%1' of the Parquet file '%2' holds integers that a key cannot hold "
                     "(negative, or 4294967294 and above): only their low 32 bits are kept.")
                 .arg(column, currentFileName()));
    }
    run_->reader.reset();
    files_.advance();
}
