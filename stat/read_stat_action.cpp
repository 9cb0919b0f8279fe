/*
 * Reads SAS, SPSS and Stata files one after the other as the rows of one output table. For each
 * file a thread parses and passes its rows through ring_, while nextRow takes them in batches and
 * publishes them one by one. When a batch is used up, fetchRows does one step: list the files,
 * open the next one, take another batch or close the finished file. The first file fixes the
 * output columns, and later ones are checked against it. endRun clears everything, so that a new
 * run starts with listing the files.
 */
#include "stat/read_stat_action.h"

#include "stat/buffer_size.h"

#include <varnoque/main_ui.h>

using stat_read::FileFormat;
using stat_read::Variable;

namespace {

constexpr double savedDocumentVersion = 2.08;
constexpr int defaultBufferSize = 2;

const ActionInfo info = {
    .typeName = "readStat",
    .description = "read SAS,SPSS or STATA dataset file",
    .icon = ":/WriteReport/readStat.png",
    .helpPage = "5_2_8_sas__sas7bdat__spss__s",
    .keywords = {"in", "read", "sas7bdat", "sav", "dta", "por", "sas", "spss", "stata", "load", "input", "import",
                 "file"},
    .fileTypes = {"SAS7BDAT", "DTA", "POR", "SAV"},
    .tags = {"Common"},
    .role = ActionRole::Reader,
    .group = ActionGroup::Input,
};

} // namespace

ActionReadStat::ActionReadStat(const XMLNode& node, GlobalParameters* globals) : ReaderAction(node, globals, info)
{
    exchangeParameters(ParameterExchange::loading(node, globals));
    // Without a stored format, the file name decides, and SAS is the fallback. This needs
    // fileName, so the parameters are loaded first.
    if (node.getAttribute("fileFormat").isNull())
        fileFormat = stat_read::formatOfFileName(fileName).value_or(FileFormat::Sas);
    setInputPinCount(fileNameFromPin ? 1 : 0);
}

ActionItem* ActionReadStat::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionReadStat(node, globals);
}

void ActionReadStat::exchangeParameters(ParameterExchange exchange)
{
    // Written even when it equals the default, since the constructor takes a missing attribute as
    // a request to go by the file name.
    exchange.value("fileFormat", fileFormat, FileFormat::Sas, Save::Always);
    exchange.value("fileNameFromPin", fileNameFromPin, false);
    exchange.value("outputFilenames", outputFilenames, false);
    exchange.value("columnNamefromLabel", columnNamefromLabel, false);
    exchange.value("extractLabels", extractLabels, false);
    exchange.value("bufferSize", bufferSize, defaultBufferSize);
    exchange.value("encoding", encoding, "UTF-8");
    exchange.fileName("fileName", fileName);
}

void ActionReadStat::saveXML(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, savedDocumentVersion);
    exchangeParameters(ParameterExchange::saving(stream, globals()));
    closeElement(stream, name);
}

void ActionReadStat::wakeAll()
{
    // While the run goes on, every wait ends by itself, and cancelling would lose rows.
    if (!isRunning())
        ring_.cancel();
}

Status ActionReadStat::startRun()
{
    setCompletion(0);
    // The format comes from a saved document and may be a number that no enumerator has.
    if (!isKnown(fileFormat))
        return fail(QString("ERROR: unknown statistical file format (%1)\n").arg(static_cast<int>(fileFormat)));
    return Status::Ok;
}

// The file goes first, because its thread was given the ring.
void ActionReadStat::endRun()
{
    file_.reset();
    ring_.release();
    firstVariables_.reset();
    files_ = {};
    filesListed_ = false;
}

RowResult ActionReadStat::nextRow()
{
    // Several steps may be needed for one row. At the start, one call lists the files and a second
    // opens the first file. If that has no rows, a third closes it and a fourth opens the next.
    while (!file_ || file_->pendingValues.empty()) {
        if (failed(fetchRows()))
            return RowResult::Finished;
    }
    // The run may have been stopped while waiting for the batch.
    if (!isRunning())
        return RowResult::Finished;
    // Frees what the previous row kept in the arena, so values held there last only until the next
    // row is taken.
    file_->rowArena.reset();
    const Byte* values = file_->pendingValues.data();
    const Byte* next = file_->thread->takeRow(values, outputRow().getAllColForWrite(), file_->rowArena);
    // takeRow returns the position behind the row: if it uses 100 bytes of a 300-byte batch, 200
    // remain for the next calls.
    file_->pendingValues = file_->pendingValues.subspan(static_cast<std::size_t>(next - values));
    ++file_->rowsPublished;
    return publishRow();
}

/// Takes one step towards further rows. Fails when there will be none.
Status ActionReadStat::fetchRows()
{
    // The flag is set before the list is built, so this happens only once in a run, even if it
    // fails.
    if (!std::exchange(filesListed_, true))
        return buildFileList();
    if (!file_)
        return files_.atEnd() ? Status::Failed : startFile();

    // An unknown or zero row count gives no progress, which also avoids dividing by zero. With 250
    // of 1000 rows published it is 0.25.
    if (const std::int64_t rows = file_->thread->rowCount().value_or(0); rows > 0)
        reportFileProgress(static_cast<float>(file_->rowsPublished) / static_cast<float>(rows));
    file_->pendingValues = file_->thread->nextRows();
    if (!file_->pendingValues.empty())
        return Status::Ok;

    // The result must be fetched before file_ is reset, since it comes from the thread, and before
    // advance, since the message names the current file. A failed parse ends the run, so later
    // files are not read.
    const Status result = checkParseResult();
    file_->thread->reportInvalidValues();
    file_.reset();
    files_.advance();
    return result;
}

Status ActionReadStat::buildFileList()
{
    if (!fileNameFromPin) {
        files_ = matchingFiles(expandFile(fileName), {"statistical", false});
        return Status::Ok;
    }
    // Only the first row of the pin is used, and only its column 0. Getting no row is an error
    // only while the run goes on, not after a stop.
    const OneRow* first = getNextRowFromInPin(0);
    if (first && first->columnCount() > 0)
        files_ = InputFiles(fileNamesFromPin(*first, 0));
    else if (isRunning())
        return fail("ERROR: Cannot read the name of the stat file on input pin??");
    return okIf(isRunning());
}

Status ActionReadStat::startFile()
{
    ring_.start(bufferBytes(bufferSize));
    file_ = std::make_unique<OpenFile>();
    const stat_read::ParseOptions options{fileFormat, extractLabels, encoding};
    ActionReadStatThread& thread = file_->thread.emplace(*this, currentFileName(), options, ring_);

    // The first batch is awaited before the variables are used, because they come from the parsing
    // thread. An empty batch alone is no failure: the data set may have no rows, and the parse
    // result decides.
    file_->pendingValues = thread.nextRows();
    if (file_->pendingValues.empty() && failed(checkParseResult()))
        return Status::Failed;
    if (failed(adoptColumns(thread.variables())))
        return Status::Failed;
    if (thread.variables().empty())
        warn(QString("ReadStat Warning: the data set in file '%1' has no variables, and gives no columns")
                 .arg(currentFileName()));

    file_->columnCount = thread.variables().size();
    // The path goes behind the variables: with 5 of them, in columns 0 to 4, it is column 5. It is
    // set once for each file, and its text is kept in file_ for as long as the rows need it.
    if (outputFilenames)
        outputRow().setCol(static_cast<int>(file_->columnCount), file_->pathCell.assign(currentFileName()));
    return Status::Ok;
}

/// Waits for the end of the parse. A parse that a stop has cut short is not reported.
Status ActionReadStat::checkParseResult()
{
    const readstat_error_t result = file_->thread->wait();
    if (!isRunning() || result == READSTAT_OK)
        return okIf(isRunning());
    MainUI::addLog(LogLevel::Error, QString("ReadStat ERROR: %1").arg(readstat_error_message(result)));
    // With no row published the file counts as one that could not be opened; after at least one,
    // as one that broke off.
    const QString message = file_->rowsPublished == 0 ? "ERROR: cannot open statistical file '%1'\n"
                                                      : "ERROR: cannot read statistical file '%1' to its end\n";
    const QString& reason = file_->thread->failureReason();
    return fail(message.arg(currentFileName()) + (reason.isEmpty() ? "" : "Reason: " + reason + "\n"));
}

/// The first file's variables become the columns, and a later file must have the same.
Status ActionReadStat::adoptColumns(const std::vector<Variable>& variables)
{
    ReferenceColumns columns{.countOrder = ReferenceColumns::CountOrder::ReferenceFirst};
    for (const Variable& variable : variables) {
        // ID and id are one name to SAS and SPSS, and a file may spell its names otherwise than the first one.
        columns.names.append(variable.name.toUpper());
        columns.metaData.append({variable.type});
    }
    if (!firstVariables_) {
        // Must come before the move below, which empties columns. It is given the variables
        // themselves, so the output keeps the first file's spelling and not the upper-case names
        // used for comparing.
        setOutputColumns(variables, columns.metaData);
        firstVariables_ = std::move(columns);
        return Status::Ok;
    }
    const std::optional<QString> error =
        firstVariables_->mismatch(columns.names, columns.metaData, currentFileName(), "statistical", typeName());
    return error ? fail(*error) : Status::Ok;
}

// metaData is a copy, so the file name column added below does not enter the reference that later
// files are compared with.
void ActionReadStat::setOutputColumns(const std::vector<Variable>& variables, QList<MetaInfo> metaData)
{
    QStringList names;
    for (const Variable& variable : variables) {
        // A label that is empty or only blanks falls back to the variable's name, so "  " on AGE
        // gives the column AGE.
        const QString label = columnNamefromLabel ? variable.label.trimmed() : QString();
        names.append(label.isEmpty() ? variable.name : label);
    }
    // Name and type are added together to keep both lists equally long, at the index where
    // startFile puts the path.
    if (outputFilenames) {
        names.append("_Filename");
        metaData.append({MetaType::Text});
    }
    outputRow().setColName(names);
    outputRow().setMetaData(metaData);
}
