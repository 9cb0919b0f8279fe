#pragma once

#include <varnoque/export.h>

#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>
#include <mutex>

enum class RunState { Idle = 0, Running = 2, StoppedByUser = 3, StoppedOnError = 5 };

inline constexpr double newestDocumentVersion = 4.2;

/// The settings of one graph, and the state of its run.
class VARNOQUE_API GlobalParameters {
public:
    explicit GlobalParameters(const QString& workingDir, double documentVersion = newestDocumentVersion);

    /// The graph's folder: absolute, with a slash at its end.
    const QString& workingDir() const { return workingDir_; }
    double documentVersion() const { return documentVersion_; }

    /// A name below the graph's folder becomes relative to it; any other stays as it is.
    QString contractFile(const QString& name) const;

    // Where file dialogs start. The setters take the name of a file and remember its folder.
    QString dataDirRead() const { return dataDirRead_; }
    QString dataDirWrite() const { return dataDirWrite_; }
    QString otherDir() const { return otherDir_; }
    void setDataDirRead(const QString& file) { dataDirRead_ = folderOf(file); }
    void setDataDirWrite(const QString& file) { dataDirWrite_ = folderOf(file); }
    void setOtherDir(const QString& file) { otherDir_ = folderOf(file); }

    RunState runState() const { return runState_; }
    bool isRunning() const { return runState() == RunState::Running; }
    void setRunState(RunState state) { runState_ = state; }

    /// Remembers, until forgetInputs, a file that the run reads. MyWriteFile replaces such a file only by a
    /// complete new one. Files opened through MyReadFile are noted by that.
    void noteInput(const QString& name) const;
    bool isInput(const QString& name) const;
    void forgetInputs();

    /// Writers pass their rows on and touch no file.
    bool noOutput = false;
    /// What ${NAME} stands for.
    QHash<QString, QString> variables;

private:
    QString folderOf(const QString& file) const;

    QString workingDir_;
    double documentVersion_;
    QString dataDirRead_;
    QString dataDirWrite_;
    QString otherDir_;
    std::atomic<RunState> runState_ = RunState::Idle;

    mutable std::mutex inputsMutex_;
    mutable QSet<QString> inputs_; ///< canonical paths
};
