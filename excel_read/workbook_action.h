#pragma once

#include "common/actions/parameter_exchange.h"
#include "common/actions/reader_action.h"
#include "excel_read/format/file_problem.h"
#include "excel_read/format/structure_error.h"

/// What the three Excel readers share: they go through a list of workbooks, named by a pattern or on the input pin,
/// and take rows from each.
class WorkbookAction : public ReaderAction {
public:
    QString fileName;
    bool fileNameFromPin = false;

protected:
    WorkbookAction(const XMLNode& node, GlobalParameters* globals, const ActionInfo& info);

    /// These come last in a saved element.
    void exchangeFileName(ParameterExchange& exchange);

    // An operation that gives up has reported why, and stopped the run if that is called for.
    /// The expanded file names on the input pin.
    virtual QStringList readFileNames() = 0;
    /// Prepares the rows of the current file.
    virtual Status openFile() = 0;
    /// Fills the output row; false when the file has no further one.
    virtual bool readRow() = 0;
    /// Drops what is left of the files. May be called repeatedly, and without a run.
    virtual void releaseFiles() = 0;
    /// Whether a file that cannot be read, or a pattern that matches none, stops the run.
    virtual bool abortsIfMissing() const { return false; }

    /// Stops the run with an error about the current file. Always answers Status::Failed.
    Status failWith(excel_read::StructureError error);
    /// What a user can do about each problem that a file can have; `isPackageReader` for the readers of .xlsx files.
    static QString describeProblem(excel_read::FileProblem problem, bool isPackageReader, int freexlStatus = 0);
    /// Of a file that could not be opened: nothing when it is missing; otherwise why, perhaps an empty text.
    static std::optional<QString> unreadableReason(excel_read::FileProblem problem, bool isPackageReader,
                                                   int freexlStatus = 0);
    /// The second line of a message that gives `reason`; nothing without one.
    static QString reasonLine(const QString& reason);

    Status startRun() override;

private:
    enum class Stage { Listing, Opening, Reading };

    RowResult nextRow() final;
    void endRun() final;

    Stage stage_ = Stage::Listing;
};
