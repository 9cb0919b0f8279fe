#pragma once

#include "common/actions/plugin_action.h"

/// Which of the rows that a writer passes on it also writes.
struct RowFilter {
    bool writeAllRows = true;
    QString testCol;
    QString testValue;
};

/// Which columns a writer writes.
struct ColumnChoice {
    bool writeAllColumns = true;
    QStringList names;
};

/// An action that passes every row on and writes those that its filter accepts.
///
/// A run is beginOutput at the first row to write, writeRow for each, finishOutput when the whole input has arrived,
/// and releaseOutput. After a failure or a stop only releaseOutput follows. Under the no-output flag nothing but
/// releaseOutput is called. An operation that fails has reported why.
class WriterAction : public PluginAction {
public:
    RowFilter rowFilter;

protected:
    using PluginAction::PluginAction;

    /// Checks what can be checked before any row has come.
    virtual Status prepareOutput() { return Status::Ok; }
    virtual Status beginOutput(const OneRow& firstRow) = 0;
    virtual Status writeRow(const OneRow& row) = 0;
    /// Also called when there was no row to write: see outputBegun.
    virtual Status finishOutput() = 0;
    /// Drops whatever is left of the run. May be called repeatedly, and without a run.
    virtual void releaseOutput() = 0;
    /// The error for a column that the input lacks; `purpose` is "to test" or "to write".
    virtual QString missingColumnMessage(const QString& column, const QString& purpose) const = 0;

    bool outputBegun() const { return begun_; }

    /// The indexes of the chosen columns, in the order of the choice. Nothing, after an error for each, when the row
    /// lacks some.
    std::optional<std::vector<int>> resolveColumns(const OneRow& row, const ColumnChoice& choice);

    /// Takes the next input row and publishes it. Null at the end of the input and after a stop.
    const OneRow* passNextRowOn();

    Status startRun() override;
    RowResult nextRow() override;
    void endRun() override { releaseOutput(); }

private:
    Status offerRow(const OneRow& row);
    Status resolveFilter(const OneRow& row);
    void finishRun();

    int testColumn_ = -1;
    bool begun_ = false;
};
