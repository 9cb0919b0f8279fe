#pragma once

#include <varnoque/action_item.h>

/// What the application shows of an action.
struct ActionInfo {
    QString typeName;
    QString description;
    QString icon; ///< a resource name, .svg or .png
    QString helpPage;
    QStringList keywords;
    QStringList fileTypes;
    QStringList tags;
    ActionRole role;
    ActionGroup group;
};

/// The base of this plug-in's actions: answers the host's fixed questions from an ActionInfo, reports, and keeps
/// exceptions (out of memory, a text too long for a cell) from reaching the host.
class PluginAction : public ActionItem {
public:
    QString typeName() const final { return info_.typeName; }
    QString description() const final { return info_.description; }
    QPixmap icon(int size) const final;
    void showHelp() const final;
    QStringList getKeywords() const final { return info_.keywords; }
    QStringList getFileTypes() const final { return info_.fileTypes; }
    QStringList getTags() const final { return info_.tags; }

    Status init() final;
    Status close() final;
    RowFunction installRunFunction() final;

    /// Logs an error, raises the error flag and stops the run. Always answers Status::Failed.
    Status fail(const QString& message);
    /// Like fail, for callers that have no status to pass on.
    void stopWithError(const QString& message);
    /// Logs a warning and raises the warning flag.
    void warn(const QString& message);

    bool isRunning() const { return globals()->isRunning(); }
    bool noOutput() const { return globals()->noOutput; }

protected:
    /// `info` must outlive the action.
    PluginAction(const XMLNode& node, GlobalParameters* globals, const ActionInfo& info);

    /// Prepares a run.
    virtual Status startRun() { return Status::Ok; }
    /// The row function.
    virtual RowResult nextRow() = 0;
    /// Releases what the run holds. Called at least once after every run, however it ended, and also without one.
    virtual void endRun() {}

    OneRow& outputRow() { return *getOutputRowForOutputPin(0); }

    RowResult publishRow()
    {
        setRowReadyForOutput(0);
        return RowResult::Continue;
    }

private:
    static RowResult runNextRow(ActionItem& action);
    Status failOn(const std::exception& exception);

    const ActionInfo& info_;
    mutable QPixmap icon_;
};

/// Goes on after a step that succeeded, ends the action's work after one that failed.
constexpr RowResult continueIfOk(Status status)
{
    return failed(status) ? RowResult::Finished : RowResult::Continue;
}
