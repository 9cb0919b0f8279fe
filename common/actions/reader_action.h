#pragma once

#include "common/actions/input_files.h"
#include "common/actions/plugin_action.h"
#include "common/text/string_cell.h"

#include <chrono>
#include <functional>
#include <optional>

/// The name of the column that says which file a row came from.
inline const QString fileNamesColumn = QStringLiteral("_FileNames");

/// How a reader treats a file that it cannot open.
struct MissingFilePolicy {
    QString format; ///< as the messages call it: "Excel", "json"
    bool abortIfMissing = true;
    int timeOut = 0; ///< seconds of trying again; negative: for as long as the run lasts
    int triesPerSecond = 1;
};

enum class OpenResult {
    Opened,
    Skipped, ///< with a warning: go on with the next file
    Stopped  ///< the run is over
};

/// An action that turns a list of files into rows.
class ReaderAction : public PluginAction {
public:
    float computeCompletion() const override { return completion_.load(std::memory_order_relaxed); }
    /// The file being read.
    QString currentFileName() const { return files_.current(); }
    /// Tells how much of the current file has been read, from 0 to 1.
    void reportFileProgress(float fraction) { setCompletion(files_.overallProgress(fraction)); }

protected:
    using PluginAction::PluginAction;

    void setCompletion(float fraction) { completion_.store(fraction, std::memory_order_relaxed); }

    /// The expanded file names in one column of `first` and of all further rows of input pin 0.
    /// `eachRow` sees those rows, for callers that need other columns too.
    QStringList fileNamesFromPin(const OneRow& first, int column,
                                 const std::function<void(const OneRow&)>& eachRow = {});

    /// The files that an expanded name or pattern names. A pattern that matches none is a missing file: with
    /// `policy.abortIfMissing` that stops the run, without it, as for readers that have no such choice, it is a
    /// warning. Either way no file is read.
    InputFiles matchingFiles(const QString& pattern, const MissingFilePolicy& policy);

    /// Why a file could not be opened: nothing when it is not there; otherwise a reason for a second line of the
    /// message, or an empty text when there is none to give.
    using WhyNotOpened = std::function<std::optional<QString>()>;

    /// Calls `tryOpen` for the current file until it answers true or the policy gives up, and reports. Without
    /// `whyNot` the message says that the file does not exist; with it, that one which is there cannot be read.
    OpenResult openWithRetries(const MissingFilePolicy& policy, const std::function<bool()>& tryOpen,
                               const WhyNotOpened& whyNot = {});

    InputFiles files_;

private:
    bool sleepWhileRunning(std::chrono::milliseconds duration) const;
    void reportMissingFile(const MissingFilePolicy& policy, const QString& path, const QString& reason = {});
    void reportUnopenedFile(const MissingFilePolicy& policy, const QString& problem, const QString& reason);

    std::atomic<float> completion_ = unknownCompletion;
};
