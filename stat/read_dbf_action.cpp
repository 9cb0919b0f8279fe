/*
 * Reads the records of one or more DBF files as the rows of one output table. nextRow drives it
 * all: the first call sets up run_ and lists the files, and each later call goes on with the table
 * left open there. A table passes through startTable, readRow until there is no further row,
 * reportEnd and finishTable. A problem either ends the run through fail, or is only logged so that
 * reading goes on with the next file. endRun drops run_, and with it the open table and the
 * reference columns.
 */
#include "stat/read_dbf_action.h"

#include "stat/buffer_size.h"

#include <varnoque/main_ui.h>

using dbf::HeaderResult;
using dbf::RecordResult;

namespace {

constexpr double savedDocumentVersion = 2.08;
constexpr int defaultBufferSize = 1;

const ActionInfo info = {
    .typeName = "ReadXBF",
    .description = "Read a DBase,Paradox,FoxPro database file",
    .icon = ":/WriteReport/xbf.svg",
    .keywords = {"in", "read", "dbf", "xbf", "dbf", "dbt", "fpt", "memo", "db", "dbase", "paradox", "foxpro", "clipper",
                 "load", "input", "import", "database"},
    .fileTypes = {"dbf", "dbfs", "xbf", "db"},
    .tags = {"Uncommon"},
    .role = ActionRole::Reader,
    .group = ActionGroup::Input,
};

QString cannotReadMessage(const QString& path)
{
    return QString("ERROR: cannot read file '%1'\n").arg(path);
}

} // namespace

ActionReadDBF::ActionReadDBF(const XMLNode& node, GlobalParameters* globals) : ReaderAction(node, globals, info)
{
    exchangeParameters(ParameterExchange::loading(node, globals));
    setInputPinCount(0);
}

ActionItem* ActionReadDBF::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionReadDBF(node, globals);
}

// Loading and saving share this one list, so a key or default changed here also changes how
// documents saved earlier are read.
void ActionReadDBF::exchangeParameters(ParameterExchange exchange)
{
    exchange.value("bufferSize", bufferSize, defaultBufferSize);
    exchange.value("encoding", encoding, dbf::Encoding::Latin1);
    exchange.value("useDBT", useDBT, true);
    exchange.value("dbtInRam", dbtInRam, false);
    exchange.value("level7", level7, false);
    exchange.fileName("fileName", fileName);
}

void ActionReadDBF::saveXML(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, savedDocumentVersion);
    exchangeParameters(ParameterExchange::saving(stream, globals()));
    closeElement(stream, name);
}

void ActionReadDBF::endRun()
{
    run_.reset();
}

RowResult ActionReadDBF::nextRow()
{
    if (!run_ && failed(beginRun()))
        return RowResult::Finished;

    // finishTable is the step of the loop, so it also runs after continue: if the second of three
    // files is refused, it is closed and the third is opened. Returning a row skips the step and
    // keeps the table open for the next call.
    for (; isRunning() && !files_.atEnd(); finishTable()) {
        if (!run_->table && failed(startTable()))
            continue;
        // A table without records ends at its first readRow, and the loop moves on without a row.
        const RecordResult result = run_->table->readRow(outputRow().getAllColForWrite());
        if (result == RecordResult::Row) {
            reportFileProgress(run_->table->progress());
            return publishRow();
        }
        reportEnd(result);
    }
    return RowResult::Finished;
}

/// The files are listed at the first row and not in init, since an earlier action of the run may write them.
Status ActionReadDBF::beginRun()
{
    const QString codePageName = dbf::codePageOf(encoding);
    std::optional<TextDecoder> codePage = TextDecoder::open(codePageName);
    if (!codePage)
        return fail(QString("Invalid character encoding (%1).").arg(codePageName));
    run_.emplace(std::move(*codePage));
    files_ = matchingFiles(expandFile(fileName), {"DBF", false});
    setCompletion(0);
    return Status::Ok;
}

/// Fails for a table that gives no rows, whether or not that ends the run.
Status ActionReadDBF::startTable()
{
    const dbf::TableOptions options{.layout = level7 ? dbf::Layout::Level7 : dbf::Layout::Standard,
                                    .encoding = encoding,
                                    .memoInRam = dbtInRam,
                                    .bufferBytes = bufferBytes(bufferSize)};
    // The reader is stored before it is known to be usable. On every failing path below it stays
    // in run_ until the loop calls finishTable.
    dbf::TableReader& table = run_->table.emplace(*globals(), currentFileName(), options, run_->codePage);
    if (!table.isOpen())
        return refuseTable();

    switch (table.start()) {
    case HeaderResult::Ok:
        break;
    case HeaderResult::EmptyFile:
        // An empty file is passed over without a message and sets no columns.
        setCompletion(unknownCompletion);
        return Status::Failed;
    case HeaderResult::Malformed:
        // Names the level that the option asked for: "of level 7" when level7 is set, otherwise
        // "below level 7".
        return refuseTable(QString("Its header is damaged, or is not that of a dBase table %1 level 7.\n")
                               .arg(level7 ? "of" : "below"));
    case HeaderResult::ReadFailed:
        // Unlike a damaged header, a read error ends the run.
        return fail(cannotReadMessage(currentFileName()));
    }
    // Reported before the columns are compared, so a warning about left-out fields comes ahead of
    // the mismatch that they may cause.
    reportStart(table);
    return adoptColumns(table);
}

/// The other tables are still read, also after the error that the first one gives.
Status ActionReadDBF::refuseTable(const QString& reason)
{
    const QString message = QString("cannot open DBF file '%1'\n").arg(currentFileName()) + reason;
    // The index counts files in the list and not tables read, so only the very first file raises
    // the error flag here.
    if (files_.index() == 0)
        errorWithoutStop("ERROR: " + message);
    else
        warn("Warning: " + message);
    return Status::Failed;
}

void ActionReadDBF::errorWithoutStop(const QString& message)
{
    MainUI::addLog(LogLevel::Error, message);
    raiseErrorFlag();
}

// Nothing here stops the run: the table is read with the fields that are left.
void ActionReadDBF::reportStart(const dbf::TableReader& table)
{
    if (table.lacksMemoFile())
        warn("Warning: cannot open memo file\n" +
             QString("DBF file '%1' expects one, so its memo columns are missing.\n").arg(currentFileName()));
    if (table.hasInvalidName())
        errorWithoutStop(QString("ERROR: a field name in DBF file '%1' is not valid UTF-8\n").arg(currentFileName()));
    if (!table.leftOutFields().isEmpty())
        warn(QString("Warning: DBF file '%1' has fields that cannot be read, and are left out: %2\n")
                 .arg(currentFileName(), table.leftOutFields().join(", ")));
    if (table.columnNames().isEmpty())
        warn(QString("Warning: DBF file '%1' has no field that can be read\n").arg(currentFileName()));
}

/// The first table read gives the columns, and a later one must have the same.
Status ActionReadDBF::adoptColumns(const dbf::TableReader& table)
{
    // Set by the first table that gets this far. If the first file is refused, the second one
    // supplies the columns.
    if (run_->firstColumns) {
        const std::optional<QString> error =
            run_->firstColumns->mismatch(table.columnNames(), table.metaData(), currentFileName(), "DBF", typeName());
        return error ? fail(*error) : Status::Ok;
    }
    run_->firstColumns = {table.columnNames(), table.metaData(), ReferenceColumns::CountOrder::ReferenceFirst};
    outputRow().setColName(table.columnNames());
    outputRow().setMetaData(table.metaData());
    return Status::Ok;
}

// Needs the table still open and files_ still at its file, so it must run before finishTable.
void ActionReadDBF::reportEnd(RecordResult result)
{
    const dbf::TableReader& table = *run_->table;
    const QString path = currentFileName();
    if (table.metInvalidText())
        warn(QString("Warning: DBF file '%1' holds text that is not valid in the chosen encoding\n").arg(path));

    // After a read error the remaining checks are skipped, among them the record count, which
    // would fall short because of the error itself.
    if (result == RecordResult::ReadFailed || result == RecordResult::MemoReadFailed) {
        stopWithError(cannotReadMessage(result == RecordResult::ReadFailed ? path : table.memoPath()));
        return;
    }
    if (table.metOddDate())
        warn(QString("Warning: DBF file '%1' holds dates that are not of the form yyyyMMdd\n").arg(path));
    if (table.metLostMemo())
        warn(QString("Warning: memo file '%1' lacks texts that its table refers to\n").arg(table.memoPath()));
    if (result == RecordResult::CutShort)
        warn(QString("Warning: the last record of DBF file '%1' is cut short and was left out\n").arg(path));
    else if (isRunning() && table.recordsFound() < table.statedRecordCount())
        warn(QString("Warning: DBF file '%1' holds %2 of the %3 records that its header counts: it may be cut short\n")
                 .arg(path, QString::number(table.recordsFound()), QString::number(table.statedRecordCount())));
}

// Closes the table before moving on, since currentFileName then names the next file.
void ActionReadDBF::finishTable()
{
    run_->table.reset();
    files_.advance();
}
