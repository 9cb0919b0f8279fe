/*
 * Writes one workbook, from the optional source to the finished file. The calls come in a fixed
 * order: openSource if there is a workbook to start from, then begin, writeRow for each row, and
 * finish. begin creates the file, normally under a temporary name, and hands it to the
 * WorkbookWriter, whose notices come back through report and whose errors errorMessage puts into
 * words. finish checks that nobody else has changed the file being updated, and only then renames
 * the temporary file to the destination.
 */
#include "excel_write/workbook_output.h"

#include "common/output/output_file.h"
#include "common/zip/package_problem.h"

#include <varnoque/main_ui.h>

#include <QFileInfo>

#include <thread>

using namespace xlsx_write;

namespace {

constexpr int maxOversizedCellWarnings = 50;
// Counts the attempts after the first: five pauses of one second and six attempts in all before
// moveIntoPlace gives up.
constexpr int renameRetries = 5;
constexpr std::chrono::seconds renamePause{1};

QString sheetNumberNotFound(const Error& error, const QString& source)
{
    const QString offer = error.highestSheetId < 2
                              ? "only sheet has the index '1'"
                              : QString("valid range of sheet indexes is from 1 to %1").arg(error.highestSheetId);
    // Passing the strings to arg in one call fills the places in one pass, so a %1 inside a file
    // name is not taken for a place.
    return QString("ExcelWriter: Could not find sheet number '%1' inside the file '%2' (The %3).")
        .arg(error.subject, source, offer);
}

QString sheetNameNotFound(const Error& error, const QString& source)
{
    const QStringList& names = error.sheetNames;
    // The sentence continues "The", so each variant starts with a noun. Two sheets A and B give: 2
    // available sheets have the following names: 'A', 'B'. The count is turned into a string so
    // that both values fit into one call of arg.
    const QString offer = names.isEmpty()     ? "file has no sheet"
                          : names.size() == 1 ? QString("only sheet is named '%1'").arg(names.first())
                                              : QString("%1 available sheets have the following names: '%2'")
                                                    .arg(QString::number(names.size()), names.join("', '"));
    return QString("ExcelWriter: Could not find sheet named '%1' inside the file '%2'. The %3.")
        .arg(error.subject, source, offer);
}

/// Why a source is no workbook; nothing for one that is missing, which the first line says already.
QString describe(PackageProblem problem)
{
    switch (problem) {
    case PackageProblem::Missing:
        return {};
    case PackageProblem::CannotRead:
        return QStringLiteral("it cannot be read.");
    case PackageProblem::Empty:
        return QStringLiteral("it is empty.");
    case PackageProblem::Gzip:
        return QStringLiteral("it is compressed with gzip, and so no .xlsx workbook: unpack it first.");
    case PackageProblem::Damaged:
        return QStringLiteral("it is a zip package, but a damaged one: cut short, say.");
    case PackageProblem::CompoundFile:
        return QStringLiteral("it is a compound file, as .xls workbooks are, and no .xlsx workbook.");
    case PackageProblem::EncryptedPackage:
        return QStringLiteral("it is encrypted with a password.");
    case PackageProblem::NotAPackage:
        return QStringLiteral("it is no zip package, and so no .xlsx workbook.");
    }
    // Reached by a value outside the enumerators. The switch has no default, so compilers can warn
    // when a new problem is not handled.
    return {};
}

} // namespace

WorkbookOutput::WorkbookOutput(PluginAction& action, QString destination)
    : action_(action), destination_(std::move(destination)), oversizedCells_(maxOversizedCellWarnings)
{
}

Status WorkbookOutput::openSource(const QString& source, bool mayBeMissing)
{
    source_ = source;
    // Equal names settle it at once; isSameFile is there for two different names of one file.
    inPlace_ = source == destination_ || isSameFile(source, destination_);
    // Taken before the package is opened, so that a change made while it is being read also counts
    // as a change by someone else.
    sourceStamp_ = stampOf(source);
    sourcePackage_ = ZipReader::open(action_.globals(), source);
    if (sourcePackage_ && !isCompoundFile(action_.globals(), source))
        return Status::Ok;
    // A null package tells begin to start a new workbook, which is what happens after the early Ok
    // below.
    sourcePackage_.reset();
    // A file that is there but cannot be read may be a locked or encrypted workbook: neither it nor a copy of it is
    // to be replaced by a new workbook that lacks its sheets.
    const PackageProblem problem = findPackageProblem(action_.globals(), source);
    // Both conditions are needed: with mayBeMissing, a damaged or encrypted source still stops the
    // run.
    if (mayBeMissing && problem == PackageProblem::Missing) {
        action_.warn(QString("\nWarning Cannot read Excel file '%1'\n").arg(source));
        return Status::Ok;
    }
    const QString reason = describe(problem);
    // The reason is empty for a missing file, and then the line for it is left out.
    MainUI::addLog(LogLevel::Warning, QString("\nERROR Reading Excel file '%1'\n").arg(source) +
                                          (reason.isEmpty() ? QString() : "Reason: " + reason + '\n'));
    action_.raiseErrorFlag();
    action_.globals()->setRunState(RunState::StoppedOnError);
    return Status::Failed;
}

Status WorkbookOutput::begin(WriteOptions options)
{
    std::unique_ptr<ZipWriter> file = createFile();
    if (!file)
        return action_.fail(QString("\nERROR writing to Excel file '%1'\n").arg(destination_));
    // The callback is bound to this object, so the object must stay at its address for as long as
    // the writer exists.
    writer_.emplace(std::move(file), std::move(options), std::bind_front(&WorkbookOutput::report, this));
    const Status status = writer_->open(sourcePackage_.get());
    // Closes the source, which may be the very file that finish replaces; Windows does not let an
    // open file be replaced in general. Nothing may read from the package after this.
    sourcePackage_.reset();
    return failed(status) ? action_.fail(errorMessage()) : Status::Ok;
}

// Returns null when the destination has no name, may not be written to, or cannot be created.
// temporary_ is set only for a regular or a new file, and finish relies on that to know whether
// there is something to rename.
std::unique_ptr<ZipWriter> WorkbookOutput::createFile()
{
    const QFileInfo existing(destination_);
    // Renaming would replace a write-protected file too.
    if (destination_.isEmpty() || (existing.exists() && !mayWriteTo(destination_)))
        return nullptr;
    // A device has no content to lose, and must stay a device.
    if (existing.exists() && !existing.isFile())
        return ZipWriter::create(action_.globals(), destination_);
    // The index of the action and the random number keep two writers with the same destination
    // from sharing a temporary file.
    temporary_.emplace(destination_, QString("_tmp_%1_%2").arg(action_.getIdx()).arg(MainUI::getNearUniqueRandomID()));
    return ZipWriter::create(action_.globals(), temporary_->name());
}

Status WorkbookOutput::writeRow(const OneRow& row)
{
    return failed(writer_->writeRow(row)) ? action_.fail(errorMessage()) : Status::Ok;
}

Status WorkbookOutput::finish()
{
    // The sync is limited to a workbook that replaces its own source, where the old content is
    // about to be given up.
    if (failed(writer_->finish()) || (inPlace_ && temporary_ && failed(temporary_->sync())))
        return action_.fail(QString("\nERROR: cannot finalize XLSX file '%1'\n").arg(destination_));
    // Checked last, just before the rename, to keep the time in which a change could go unnoticed
    // short.
    if (wouldUndoOtherChanges())
        return action_.fail(
            QString("\nERROR: cannot update the Excel file '%1': it was changed during the run\n").arg(destination_));
    return temporary_ ? moveIntoPlace() : Status::Ok;
}

WorkbookOutput::FileStamp WorkbookOutput::stampOf(const QString& name)
{
    const QFileInfo file(name);
    // Gives nothing for a missing file, a folder or a device.
    return file.isFile() ? FileStamp({file.size(), file.lastModified()}) : std::nullopt;
}

/// The new package knows nothing of what a user, or a writer further up the same chain, has saved meanwhile.
bool WorkbookOutput::wouldUndoOtherChanges() const
{
    const FileStamp now = stampOf(destination_);
    // A destination that is gone by now does not count as changed, as there is nothing to lose.
    // One that was missing at the start and has appeared since does count: a stamp differs from no
    // stamp.
    return inPlace_ && now && now != sourceStamp_;
}

/// Another program may be holding the destination for a moment.
Status WorkbookOutput::moveIntoPlace()
{
    const QString names = QString("'%1' to '%2'").arg(temporary_->name(), destination_);
    for (int retries = 0; failed(temporary_->commit()); ++retries) {
        // Also gives up at once when the action is no longer running, so that a stop does not have
        // to wait for the remaining attempts.
        if (retries == renameRetries || !action_.isRunning()) {
            // The workbook is complete at this point, so it is kept under the temporary name that
            // the error message gives.
            temporary_->keep();
            return action_.fail("ERROR: impossible to rename " + names);
        }
        action_.warn("WARNING: failed attempt to rename " + names);
        std::this_thread::sleep_for(renamePause);
    }
    return Status::Ok;
}

// Called by the writer while it works. What subject holds depends on the notice: a sheet, range or
// table name, or the name of a part; detail is used for a damaged part alone. None of the notices
// stops the run.
void WorkbookOutput::report(Notice notice, const QString& subject, const QString& detail)
{
    switch (notice) {
    case Notice::OversizedCell:
        return reportOversizedCell();
    case Notice::TooManyRows:
        return action_.warn(
            QString("Warning: You won't be able to open the Excel file '%1' inside MS-Excel because it's "
                    "too large (nRows>1048576). However, you can still use the file with Varnoque.\n")
                .arg(destination_));
    case Notice::TooManyColumns:
        return action_.warn(
            QString("Warning: You won't be able to open the Excel file '%1' inside MS-Excel because it's "
                    "too large (nColumns>16384). However, you can still use the file with Varnoque.\n")
                .arg(destination_));
    case Notice::SheetNameTooLong:
        return action_.warn(QString("WARNING: in the Excelfile '%1' the SheetName '%2' is too long: truncating at 31 "
                                    "chars.")
                                .arg(destination_, subject));
    case Notice::SheetNameNotAllowed:
        return action_.warn(QString("WARNING: in the Excelfile '%1' the SheetName is one that Excel does not allow: "
                                    "using '%2'.")
                                .arg(destination_, subject));
    case Notice::RangeNameNotAllowed:
        return action_.warn(QString("WARNING: in the Excelfile '%1' the range name '%2' is one that Excel does not "
                                    "allow: the cells get no name.")
                                .arg(destination_, subject));
    case Notice::StylesWithoutFonts:
        return action_.warn("Warning: Cannot add new Cell Styles (1) inside Excel file");
    case Notice::StylesWithoutCellFormats:
        return action_.warn("Warning: Cannot add new Cell Styles (2) inside Excel file");
    case Notice::TableRemoved:
        return action_.warn(QString("WARNING: in the Excelfile '%1' the header of the table '%2' is overwritten: its "
                                    "cells become a plain range.")
                                .arg(destination_, subject));
    case Notice::DamagedPartCopied:
        return action_.warn(QString("WARNING: the part '%1' of the Excel file '%2' is damaged (%3): it is copied as it "
                                    "stands, and Office will repair the workbook when it opens it.")
                                .arg(subject, source_, detail));
    }
}

/// These warnings leave the warning flag alone.
void WorkbookOutput::reportOversizedCell()
{
    // The cap counts over the whole workbook, since it belongs to this object and not to a row or
    // a column.
    const WarningCap::Turn turn = oversizedCells_.next();
    if (turn == WarningCap::Turn::Suppress)
        return;
    const QString warning = "One Cell is larger than 32768 chars: Excel will complain";
    MainUI::addLog(LogLevel::Warning, warning);
    if (turn == WarningCap::Turn::ReportLast)
        MainUI::addLog(LogLevel::Warning, warning + ". Some more warnings won't be reported.");
}

QString WorkbookOutput::errorMessage() const
{
    // Needs a writer, so it may be called only once begin has created one.
    const Error& error = writer_->error();
    switch (error.code) {
    case ErrorCode::CannotWrite:
        // Shares the general message at the end with any code that has no case of its own.
        break;
    case ErrorCode::CellTooLarge:
        return QString("\nERROR writing to XLSX file '%1': output buffer too small\n").arg(destination_);
    case ErrorCode::EmptySource:
        return QString("\nERROR: cannot decompress file '%1'.\n").arg(source_);
    case ErrorCode::CannotReadEntry:
        return QString("\nERROR: cannot open file '%1' in the zipfile for read ('%2')").arg(error.subject, source_);
    case ErrorCode::CannotWriteEntry:
        return QString("\nERROR: cannot open file '%1' in the zipfile for write ('%2')")
            .arg(error.subject, destination_);
    case ErrorCode::UnusablePart:
        return QString("\nERROR: cannot update the Excel file '%1': its part '%2' is missing or damaged\n")
            .arg(source_, error.subject);
    case ErrorCode::NotAWorksheet:
        return QString("\nERROR: cannot update the Excel file '%1': the sheet '%2' is not a worksheet\n")
            .arg(source_, error.subject);
    case ErrorCode::SheetNumberNotFound:
        return sheetNumberNotFound(error, source_);
    case ErrorCode::SheetNameNotFound:
        return sheetNameNotFound(error, source_);
    }
    return QString("\nERROR: cannot write to XLSX file '%1'\n").arg(destination_);
}
