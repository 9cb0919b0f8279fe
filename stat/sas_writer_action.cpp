/*
 * Turns incoming rows into a SAS table, or only measures their text columns while
 * observedLengthPass is set. The first row decides the layout: beginOutput picks the columns,
 * declares and checks the variables, and has the derived class create the writer, which is
 * expected to open its file through openFile. Each further step works on output_, and finishOutput
 * completes the table before it commits the temporary file. What openFile notes about an earlier
 * file lets releaseOutput decide whether a run that was cut short keeps its rows or gives way to
 * that file.
 */
#include "stat/sas_writer_action.h"

#include "common/output/output_file.h"

#include <varnoque/main_ui.h>

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace {

constexpr double oldestDocumentVersion = 2.08;
/// The limit of ColumnNameMode::RefuseLongName, also for transport files, which keep less.
constexpr std::size_t maxUncutNameBytes = 32;

const QString temporarySuffix = QStringLiteral("_TMP");

/// A device is written in place, and a write-protected file must fail to open.
bool canBeReplacedByRenaming(const QString& path)
{
    const QFileInfo file(path);
    // A path where nothing exists yet qualifies as well, so a first run also works under the
    // temporary name.
    return !file.exists() || (file.isFile() && file.isWritable());
}

} // namespace

SasWriterAction::SasWriterAction(const XMLNode& node, GlobalParameters* globals, const ActionInfo& info,
                                 const SasFileFormat& format)
    : WriterAction(node, globals, info), format_(format)
{
    // Only what is stored in child elements is read here; the attributes go through
    // exchangeSharedParameters.
    columnChoice.names = fromXMLSL(node.getChildNode("ColWrite"));
    stringLengths.loadDefinitions(node);
}

QString SasWriterAction::nameAdvice(const sas::Variable& refused)
{
    return QString("It is the name of the column '%1'. With columnNameMode='2' the variables are named C0, C1, ... "
                   "and keep the names of the columns as their labels.")
        .arg(refused.columnName);
}

void SasWriterAction::startElement(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, oldestDocumentVersion);
}

void SasWriterAction::exchangeSharedParameters(ParameterExchange& exchange)
{
    // Loading and saving share this list, so a name or default changed here also changes how
    // stored jobs are read.
    exchange.value("stringStorage", stringStorage, StringStorage::Abort);
    exchange.value("f1", stringLengths.f1, 1.0);
    exchange.value("f2", stringLengths.f2, 0);
    exchange.value("writeAllRows", rowFilter.writeAllRows, true);
    exchange.value("testCol", rowFilter.testCol);
    exchange.value("testValue", rowFilter.testValue);
    exchange.value("writeAllColumns", columnChoice.writeAllColumns, true);
    exchange.value("createDir", createDir, false);
    exchange.value("checkNameCollision", checkNameCollision, true);
}

RowResult SasWriterAction::nextRow()
{
    // The measuring pass does not enter the base class's row handling, passes the rows on itself
    // and creates no output. Its columns are known only from the first row; without any row,
    // beginMeasurement does not run and the observed results stay as they were.
    if (!observedLengthPass)
        return WriterAction::nextRow();
    const OneRow* row = passNextRowOn();
    if (!row)
        return RowResult::Finished;
    if (!measurement_)
        beginMeasurement(*row);
    measure(*row);
    return RowResult::Continue;
}

Status SasWriterAction::beginOutput(const OneRow& firstRow)
{
    const std::vector<int> columns = chosenColumns(firstRow);
    if (failed(checkColumnCount(columns.size())))
        return Status::Failed;
    // All checks on columns and names come before createWriter, because that opens the file: a
    // refused table leaves the existing file untouched.
    std::optional<sas::Variables> variables = declareVariables(firstRow, columns);
    if (!variables || failed(doCheckNameCollision(firstRow, checkNameCollision, *this, columns, outputPath())) ||
        failed(checkNamesStayApart(*variables)))
        return Status::Failed;

    std::unique_ptr<sas::TableWriter> writer = createWriter(std::move(*variables));
    if (!writer)
        return Status::Failed;
    // Stored before begin, since failOnWrite closes the file by resetting output_ and onTooWide
    // reads its counters.
    output_ = Output{.writer = std::move(writer)};
    return failed(output_->writer->begin()) ? failOnWrite() : Status::Ok;
}

Status SasWriterAction::writeRow(const OneRow& row)
{
    // A refused row, such as a too wide text under StringStorage::Abort, is not a failed write:
    // output_ stays, and releaseOutput can still complete the file with the rows before it. The
    // count rises only after success, so during a row its number is rows + 1.
    const sas::RowOutcome outcome = output_->writer->writeRow(row);
    if (outcome != sas::RowOutcome::Written)
        return outcome == sas::RowOutcome::WriteFailed ? failOnWrite() : Status::Failed;
    ++output_->rows;
    return Status::Ok;
}

Status SasWriterAction::finishOutput()
{
    // The commit is reached only when the writer has finished without failure, so an incomplete
    // table does not take the place of the previous file. With output_ empty there is nothing to
    // complete, which is why releaseOutput may call this again after a regular end.
    if (output_ && (failed(output_->writer->finish()) || (replacement_ && failed(replacement_->commit()))))
        return failOnWrite();
    output_.reset();
    replacement_.reset();
    return Status::Ok;
}

void SasWriterAction::releaseOutput()
{
    measurement_.reset();
    // A finished run has emptied output_, so a stop that comes later does not undo its file.
    if (output_ && isCutShortFromOutside() && keepEarlierFileAfterStop())
        return;
    std::ignore = finishOutput(); // a failure has raised the error flag
}

/// By the user, or by an error of another action. An error of this one leaves the rows before it, as it has said.
bool SasWriterAction::isCutShortFromOutside() const
{
    const RunState state = globals()->runState();
    return state == RunState::StoppedByUser || (state == RunState::StoppedOnError && !errorFlag());
}

/// A job that was cut short must not leave a plausible but shorter table where the complete one of its last run was.
/// False where there was no file to keep.
bool SasWriterAction::keepEarlierFileAfterStop()
{
    if (!hadEarlierFile_)
        return false;
    // The writer goes first, which closes the file; then the temporary file is dropped without a
    // commit. An appended file is cut by its path and therefore must be closed before.
    output_.reset();
    replacement_.reset();
    if (appendedFrom_)
        cutFileBackTo(*appendedFrom_);
    return true;
}

void SasWriterAction::cutFileBackTo(std::int64_t length)
{
    // The length must be one that the file had before, as resize_file would fill up a shorter file
    // with zeros. The overload with an error code does not throw, so a failure ends in the message
    // and the error flag below.
    const QString path = outputPath();
    std::error_code error;
    std::filesystem::resize_file(QFile::encodeName(path).toStdString(), static_cast<std::uintmax_t>(length), error);
    if (!error)
        return;
    noteOutputFailure(error.value());
    MainUI::addLog(LogLevel::Error,
                   withOutputFailureReason(QString("ERROR: what this run wrote to %1 file '%2' could not be taken out "
                                                   "of it again\n")
                                               .arg(format_.name, path)));
    raiseErrorFlag();
}

Status SasWriterAction::failOnWrite()
{
    // Dropping replacement_ without a commit leaves the previous file in place. As output_ is
    // empty from here on, releaseOutput finds nothing more to write.
    output_.reset();
    replacement_.reset();
    handleFailedWrite();
    return Status::Failed;
}

std::unique_ptr<MyWriteFile> SasWriterAction::openFile(OpenMode mode)
{
    const QString path = outputPath();
    if (createDir)
        createParentDirectory(path);
    // These notes may stem from an earlier run of the same action. Whether a file exists is asked
    // before the open, which may itself create one.
    replacement_.reset();
    appendedFrom_.reset();
    hadEarlierFile_ = QFileInfo(path).isFile(); // a device is written in place, and not ours to restore
    if (mode == OpenMode::Replace && canBeReplacedByRenaming(path))
        replacement_.emplace(path, temporarySuffix);
    std::unique_ptr<MyWriteFile> file = openOutputFile(globals(), replacement_ ? replacement_->name() : path, mode);
    if (!file) {
        replacement_.reset();
        stopWithError(QString("ERROR while opening %1 file '%2' for write?").arg(format_.name, path));
    } else if (mode == OpenMode::Append) {
        // The position right after opening for append is the old length. A file of 1000 bytes
        // gives 1000, and a run that is cut short is taken back to that.
        appendedFrom_ = file->tell();
    }
    return file;
}

Status SasWriterAction::refuseColumns(const QString& reason)
{
    return fail(QString("ERROR: writing %1 file '%2': %3").arg(format_.name, outputPath(), reason));
}

/// In the order of the row. Chosen names that the row lacks are ignored.
std::vector<int> SasWriterAction::chosenColumns(const OneRow& row) const
{
    std::vector<int> columns;
    // Going through the row rather than the chosen names takes each column once even if its name
    // was chosen twice, and takes both of two columns that share a chosen name.
    for (int column = 0; column < row.columnCount(); ++column)
        if (columnChoice.writeAllColumns || columnChoice.names.contains(row.colName(column)))
            columns.push_back(column);
    return columns;
}

Status SasWriterAction::checkColumnCount(std::size_t count)
{
    // An empty choice is refused for any format. Chosen names that all miss the row give a count
    // of 0, which is refused only where minVariables is at least 1.
    const bool noneChosen = !columnChoice.writeAllColumns && columnChoice.names.isEmpty();
    if (noneChosen || count < format_.minVariables)
        return refuseColumns("no columns to write?\n");
    if (count > format_.maxVariables)
        return refuseColumns(
            QString("too many columns (%1>%2)?").arg(QString::number(count), QString::number(format_.maxVariables)));
    return Status::Ok;
}

sas::ValueKind SasWriterAction::kindOf(const OneRow& row, int column) const
{
    const MetaType type = row.getMetaType(column);
    // Whatever is neither key nor float is written as text and so needs a width definition.
    if (type == MetaType::Key)
        return sas::ValueKind::Key;
    return type == MetaType::Float ? sas::ValueKind::Float : sas::ValueKind::Text;
}

std::optional<sas::Variables> SasWriterAction::declareVariables(const OneRow& row, const std::vector<int>& columns)
{
    sas::Variables variables;
    for (const int column : columns) {
        sas::Variable variable{.column = column, .columnName = row.colName(column), .kind = kindOf(row, column)};
        // The number counts the variables declared so far, not the columns of the row: if columns
        // 2 and 5 are chosen, they become C0 and C1.
        if (failed(nameVariable(variable, variables.size())) || failed(sizeVariable(variable)))
            return std::nullopt;
        variables.push_back(std::move(variable));
    }
    return variables;
}

Status SasWriterAction::nameVariable(sas::Variable& variable, std::size_t number)
{
    sas::TextEncoder encoder(textEncoding());
    const std::string_view columnName = encoder.encode(variable.columnName);
    // The limit applies to encoded bytes, although the message speaks of chars: in UTF-8, twenty
    // letters 'ü' take 40 bytes and are refused. A name that passes is still cut to nameBytes
    // below.
    if (columnNameMode == ColumnNameMode::RefuseLongName && columnName.size() > maxUncutNameBytes)
        return refuseColumns(QString("column's name '%1' is too long (>32 chars)?").arg(variable.columnName));
    if (columnNameMode == ColumnNameMode::Numbered) {
        variable.name = "C" + std::to_string(number);
        variable.label = encoder.cut(columnName, format_.labelBytes);
    } else {
        variable.name = encoder.cut(columnName, format_.nameBytes);
    }
    return Status::Ok;
}

Status SasWriterAction::sizeVariable(sas::Variable& variable)
{
    if (variable.kind != sas::ValueKind::Text)
        return Status::Ok;
    const StringColDef* definition = stringLengths.find(variable.columnName);
    if (!definition)
        return refuseColumns(QString("width of String column '%1' is unknown?").arg(variable.columnName));
    // Only the final length l counts here, not the observed one. The maximum is taken before the
    // cast, as a negative l would become a huge width: with a minimum of 0, an l of -5 gives 0.
    variable.width = static_cast<std::size_t>(std::max(definition->l, format_.minTextWidth));
    if (variable.width > sas::maxTextWidth)
        return refuseColumns(
            QString("width of String column '%1' is too large (%2>%3)?")
                .arg(variable.columnName, QString::number(variable.width), QString::number(sas::maxTextWidth)));
    return Status::Ok;
}

/// Columns that have one name to begin with are a matter for checkNameCollision.
Status SasWriterAction::checkNamesStayApart(const sas::Variables& variables)
{
    // The keys are views into the names, so the variables must stay unchanged while the map is in
    // use. try_emplace keeps the first entry, which yields the column that took the name first.
    // With 8 bytes, temperature_in and temperature_out both become temperat and are refused.
    std::unordered_map<std::string_view, QString> firstColumnNamed;
    for (const sas::Variable& variable : variables) {
        const QString& first =
            firstColumnNamed.try_emplace(sas::withoutPadding(variable.name), variable.columnName).first->second;
        if (first != variable.columnName)
            return refuseColumns(QString("the columns '%1' and '%2' get the same name when cut to %3 bytes?")
                                     .arg(first, variable.columnName, QString::number(format_.nameBytes)));
    }
    return Status::Ok;
}

sas::TooWideHandler SasWriterAction::tooWideHandler()
{
    // The handler holds a plain pointer to this action, which must therefore outlive the writer
    // that gets it.
    return std::bind_front(&SasWriterAction::onTooWide, this);
}

Status SasWriterAction::onTooWide(const sas::Variable& variable, Utf16View text, std::size_t length)
{
    // The handler needs output_, so it must not be called before beginOutput has set it. Answering
    // Ok tells the writer to go on with the truncated text, also when the warning is suppressed.
    const WarningCap::Turn turn = output_->truncationWarnings.next();
    if (turn == WarningCap::Turn::Suppress)
        return Status::Ok;
    const WideText wide{variable, text.toQString(), QString::number(length), QString::number(variable.width),
                        QString::number(output_->rows + 1)};
    if (stringStorage == StringStorage::Abort)
        return fail(tooWideError(wide));
    const bool last = turn == WarningCap::Turn::ReportLast;
    warn(truncationWarning(wide) + (last ? " Some more warning(s) are not reported." : ""));
    return Status::Ok;
}

void SasWriterAction::beginMeasurement(const OneRow& firstRow)
{
    // Lengths are taken in the encoding that the writer uses, so they compare directly with the
    // widths in the file. All text columns are measured, whatever columnChoice says. Entry i of
    // the columns, the names and the lengths belongs to the same column.
    measurement_ = Measurement{.encoder = sas::TextEncoder(textEncoding())};
    observedColumnNames.clear();
    for (int column = 0; column < firstRow.columnCount(); ++column) {
        if (firstRow.getMetaType(column) == MetaType::Text) {
            measurement_->columns.push_back(column);
            observedColumnNames.append(firstRow.colName(column));
        }
    }
    observedLengths.assign(measurement_->columns.size(), 0);
}

void SasWriterAction::measure(const OneRow& row)
{
    for (std::size_t i = 0; i < observedLengths.size(); ++i) {
        const std::size_t length = measurement_->encoder.encode(textOf(row.cell(measurement_->columns[i]))).size();
        // Values of 3, 7 and 5 bytes leave 7; a column with nothing but empty texts stays at 0.
        observedLengths[i] = std::max(observedLengths[i], static_cast<int>(length));
    }
}
