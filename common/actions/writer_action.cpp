/*
 * Passes each input row on and sends it through the filter to the derived writer. Output begins
 * lazily, at the first row that the filter accepts, because only then is there a row to take the
 * columns from. The end of the input leads to `finishRun`, which completes the output only if the
 * run was not stopped.
 */
#include "common/actions/writer_action.h"

#include <numeric>

std::optional<std::vector<int>> WriterAction::resolveColumns(const OneRow& row, const ColumnChoice& choice)
{
    std::vector<int> columns;
    if (choice.writeAllColumns) {
        columns.resize(row.columnCount());
        std::iota(columns.begin(), columns.end(), 0);
        return columns;
    }
    for (const QString& name : choice.names) {
        // The loop goes on after a missing name, so that one run reports them all.
        if (const int column = row.getIndexOfColumn(name); column >= 0)
            columns.push_back(column);
        else
            stopWithError(missingColumnMessage(name, "to write"));
    }
    // Each missing name leaves the result one index short; a name chosen twice adds its index
    // twice and still counts as complete.
    return std::ssize(columns) == choice.names.size() ? std::optional(columns) : std::nullopt;
}

const OneRow* WriterAction::passNextRowOn()
{
    const OneRow* row = getNextRowFromInPin(0);
    if (row != nullptr) {
        outputRow().copyFrom(*row);
        setRowReadyForOutput(0);
    }
    return row;
}

Status WriterAction::startRun()
{
    // Both are found anew in each run, since the next input may have its columns elsewhere.
    testColumn_ = -1;
    begun_ = false;
    return noOutput() ? Status::Ok : prepareOutput();
}

RowResult WriterAction::nextRow()
{
    const OneRow* row = passNextRowOn();
    if (row == nullptr) {
        finishRun();
        return RowResult::Finished;
    }
    // The row has been published by now, so a failed write does not take it from the output pin.
    return noOutput() ? RowResult::Continue : continueIfOk(offerRow(*row));
}

Status WriterAction::offerRow(const OneRow& row)
{
    if (!rowFilter.writeAllRows) {
        // The column is looked up at the first row and its index reused for the rest of the run.
        if (testColumn_ < 0 && failed(resolveFilter(row)))
            return Status::Failed;
        NumberText scratch;
        if (row.col(testColumn_, scratch) != rowFilter.testValue)
            return Status::Ok;
    }
    if (!begun_) [[unlikely]] {
        if (failed(beginOutput(row)))
            return Status::Failed;
        // Set only after success, so `outputBegun` stays false when beginning fails.
        begun_ = true;
    }
    return writeRow(row);
}

Status WriterAction::resolveFilter(const OneRow& row)
{
    testColumn_ = row.getIndexOfColumn(rowFilter.testCol);
    return testColumn_ >= 0 ? Status::Ok : fail(missingColumnMessage(rowFilter.testCol, "to test"));
}

void WriterAction::finishRun()
{
    // A null row can also mean a stop, and then the output must not be completed as if all rows
    // had come.
    const bool inputComplete = isRunning();
    if (inputComplete && !noOutput() && failed(finishOutput()))
        raiseErrorFlag();
    // Runs after success, failure and stop alike; `endRun` calls it again, so it must bear
    // repetition.
    releaseOutput();
}
