/*
 * Goes through a list of workbooks and hands out their rows, one for each call of nextRow.
 * startRun sets the stage to Listing; the first nextRow builds files_ from the pin or the pattern,
 * and each file then goes from Opening to Reading. The stage and the position in files_ carry over
 * between calls, so a call resumes where the last one returned. The other methods turn a file's
 * problem into text for the user.
 */
#include "excel_read/workbook_action.h"

using namespace excel_read;

WorkbookAction::WorkbookAction(const XMLNode& node, GlobalParameters* globals, const ActionInfo& info)
    : ReaderAction(node, globals, info)
{
}

void WorkbookAction::exchangeFileName(ParameterExchange& exchange)
{
    exchange.value("fileNameFromPin", fileNameFromPin, false);
    exchange.fileName("fileName", fileName);
    // Uses the value just loaded, so it must come after the exchange.
    if (exchange.isLoading())
        setInputPinCount(fileNameFromPin ? 1 : 0);
}

Status WorkbookAction::failWith(StructureError error)
{
    if (!isRunning()) // stopping the run makes reads fail
        return Status::Failed;
    QString message = QStringLiteral("Excel File '%1':Structure Error (%2). File is corrupted?")
                          .arg(currentFileName(), QString::number(static_cast<int>(error)));
    // A small file may hold a zip package without being one: an .xls workbook keeps its theme in one.
    if (error == StructureError::NoWorkbookPart) {
        const FileProblem problem = sniffFileProblem(globals(), currentFileName());
        // For a real package the reason would only repeat that it is damaged.
        if (problem != FileProblem::ZipPackage)
            message += reasonLine(describeProblem(problem, true));
    }
    return fail(message);
}

QString WorkbookAction::describeProblem(FileProblem problem, bool isPackageReader, int freexlStatus)
{
    switch (problem) {
    case FileProblem::Unknown:
    case FileProblem::Missing:
        // An empty text makes reasonLine leave out the second line.
        return {};
    case FileProblem::CannotRead:
        return QStringLiteral("it cannot be read.");
    case FileProblem::Empty:
        return QStringLiteral("it is empty.");
    case FileProblem::Gzip:
        return QStringLiteral("it is compressed with gzip: unpack it first.");
    case FileProblem::ZipPackage:
        return isPackageReader ? QStringLiteral("it is a zip package, but a damaged one.")
                               : QStringLiteral("it is a zip package, as .xlsx workbooks are: readExcel reads those.");
    case FileProblem::CompoundFile:
        return QStringLiteral("it is a compound file, as .xls workbooks are: readExcelOld reads those.");
    case FileProblem::EncryptedPackage:
    case FileProblem::Encrypted:
        return QStringLiteral("it is encrypted with a password.");
    case FileProblem::Unsafe:
        return QStringLiteral("it is damaged, or laid out in a way that FreeXL cannot read safely. Saved as .xlsx, a "
                              "sound workbook can be read with readExcel.");
    case FileProblem::RefusedByFreeXL:
        // A status of 0 means that there is no number to show; 5 would add " (error 5)".
        return QStringLiteral("FreeXL refuses it%1. Saved as .xlsx, a sound workbook can be read with readExcel.")
            .arg(freexlStatus != 0 ? QStringLiteral(" (error %1)").arg(freexlStatus) : QString());
    case FileProblem::NotAWorkbook:
        return isPackageReader ? QStringLiteral("it is no zip package, and so no .xlsx workbook.")
                               : QStringLiteral("it is no .xls workbook.");
    }
    return {};
}

std::optional<QString> WorkbookAction::unreadableReason(FileProblem problem, bool isPackageReader, int freexlStatus)
{
    if (problem == FileProblem::Missing)
        return std::nullopt;
    // The first line says that it cannot be read, and there is nothing to add.
    if (problem == FileProblem::CannotRead)
        return QString();
    return describeProblem(problem, isPackageReader, freexlStatus);
}

QString WorkbookAction::reasonLine(const QString& reason)
{
    return reason.isEmpty() ? QString() : "\nReason: " + reason;
}

Status WorkbookAction::startRun()
{
    setCompletion(0);
    // The list is only marked as due. The pin is read in the first nextRow, after the overrides of
    // startRun have done their resets.
    stage_ = Stage::Listing;
    return Status::Ok;
}

RowResult WorkbookAction::nextRow()
{
    if (stage_ == Stage::Listing) {
        files_ = fileNameFromPin ? InputFiles(readFileNames())
                                 : matchingFiles(expandFile(fileName), {"Excel", abortsIfMissing()});
        // Must change once the list exists, or each call would build it again and start over.
        stage_ = Stage::Opening;
    }
    // Returning a row skips advance(), so the next call stays on this file. Say A has 2 rows, B
    // does not open and C has 1 row: calls 1 and 2 give A's rows, call 3 finds A finished, passes
    // over B and gives C's row, and call 4 ends the run.
    for (; !files_.atEnd() && isRunning(); files_.advance()) {
        // A failed file leaves the stage at Opening, so the next one is opened in turn.
        if (stage_ == Stage::Opening && failed(openFile()))
            continue;
        stage_ = Stage::Reading;
        if (readRow())
            return publishRow();
        stage_ = Stage::Opening;
    }
    // Also reached when the run is stopped in the middle of a file, or when the list is empty.
    endRun();
    return RowResult::Finished;
}

void WorkbookAction::endRun()
{
    // Nothing is released between files, which lets a reader keep a workbook that the next entry
    // names again.
    releaseFiles();
    files_ = {};
}
