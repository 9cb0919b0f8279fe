#include "excel_read/workbook_action.h"

WorkbookAction::WorkbookAction(const XMLNode& node, GlobalParameters* globals, const ActionInfo& info)
    : ReaderAction(node, globals, info)
{
}

void WorkbookAction::exchangeFileName(ParameterExchange& exchange)
{
    exchange.value("fileNameFromPin", fileNameFromPin, false);
    exchange.fileName("fileName", fileName);
    if (exchange.isLoading())
        setInputPinCount(fileNameFromPin ? 1 : 0);
}

Status WorkbookAction::failWith(excel_read::StructureError error)
{
    if (!isRunning()) // stopping the run makes reads fail
        return Status::Failed;
    return fail(QStringLiteral("Excel File '%1':Structure Error (%2). File is corrupted?")
                    .arg(currentFileName(), QString::number(static_cast<int>(error))));
}

Status WorkbookAction::startRun()
{
    setCompletion(0);
    stage_ = Stage::Listing;
    return Status::Ok;
}

RowResult WorkbookAction::nextRow()
{
    if (stage_ == Stage::Listing) {
        files_ = fileNameFromPin ? InputFiles(readFileNames())
                                 : matchingFiles(expandFile(fileName), {"Excel", abortsIfMissing()});
        stage_ = Stage::Opening;
    }
    for (; !files_.atEnd() && isRunning(); files_.advance()) {
        if (stage_ == Stage::Opening && failed(openFile()))
            continue;
        stage_ = Stage::Reading;
        if (readRow())
            return publishRow();
        stage_ = Stage::Opening;
    }
    endRun();
    return RowResult::Finished;
}

void WorkbookAction::endRun()
{
    releaseFiles();
    files_ = {};
}
