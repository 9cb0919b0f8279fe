/*
 * Gives readers their list of files and the handling of files that do not open. Names come from an
 * input pin or from a pattern, and `openWithRetries` then tries the current file under the policy.
 * Both ways of failing end in `reportUnopenedFile`, where `abortIfMissing` alone decides between
 * an error that stops the run and a warning.
 */
#include "common/actions/reader_action.h"

#include <varnoque/main_ui.h>

#include <thread>

using namespace std::chrono_literals;

QStringList ReaderAction::fileNamesFromPin(const OneRow& first, int column,
                                           const std::function<void(const OneRow&)>& eachRow)
{
    QStringList names;
    for (const OneRow* row = &first; row != nullptr; row = getNextRowFromInPin(0)) {
        // A row too short for the column still adds an empty name, so names and rows keep the same
        // positions.
        names.append(column < row->columnCount() ? expandFile(row->col(column)) : QString());
        if (eachRow)
            eachRow(*row);
    }
    return names;
}

OpenResult ReaderAction::openWithRetries(const MissingFilePolicy& policy, const std::function<bool()>& tryOpen,
                                         const WhyNotOpened& whyNot)
{
    const QString path = currentFileName();
    const bool endless = policy.timeOut < 0;
    bool opened = tryOpen();
    // With a timeout of 2 and 5 tries per second, tries 0 to 9 pass, as 9 / 5 is 1, and 10 / 5
    // ends the loop: ten retries after the first attempt. A timeout of 0 allows none.
    // `triesPerSecond` must be positive, because it divides here and in the sleep.
    for (qint64 tries = 0; !opened && (endless || tries / policy.triesPerSecond < policy.timeOut); ++tries) {
        // Warns once per second's worth of tries, here at 0 and 5; endless waiting logs nothing.
        if (!endless && tries % policy.triesPerSecond == 0)
            MainUI::addLog(LogLevel::Warning, QString("Warning: cannot read file '%1': Attempting again...").arg(path));
        // A run that stops during the wait leaves without a report about the file.
        if (!sleepWhileRunning(1000ms / policy.triesPerSecond))
            return OpenResult::Stopped;
        opened = tryOpen();
    }

    if (opened) {
        globals()->noteInput(path);
        return OpenResult::Opened;
    }
    // No value means the file is not there; an empty text still means that it cannot be read, but
    // adds no reason line.
    if (const std::optional<QString> reason = whyNot ? whyNot() : std::nullopt)
        reportUnopenedFile(policy, QString("The %1 file '%2' cannot be read").arg(policy.format, path), *reason);
    else
        reportMissingFile(policy, path);
    return policy.abortIfMissing ? OpenResult::Stopped : OpenResult::Skipped;
}

InputFiles ReaderAction::matchingFiles(const QString& pattern, const MissingFilePolicy& policy)
{
    InputFiles files = InputFiles::matching(pattern, InputFiles::NoMatch::NoFile);
    // A job whose files did not arrive must not look like one that read them.
    if (files.count() == 0)
        reportMissingFile(policy, pattern, QStringLiteral("no file matches this pattern."));
    return files;
}

void ReaderAction::reportMissingFile(const MissingFilePolicy& policy, const QString& path, const QString& reason)
{
    reportUnopenedFile(policy, QString("The %1 file '%2' does not exists").arg(policy.format, path), reason);
}

/// `reason`, when given, goes on a line of its own.
void ReaderAction::reportUnopenedFile(const MissingFilePolicy& policy, const QString& problem, const QString& reason)
{
    const QString message = reason.isEmpty() ? problem : problem + "\nReason: " + reason;
    if (policy.abortIfMissing)
        stopWithError("Error: " + message);
    else
        warn("Warning: " + message);
}

/// False when the run has stopped meanwhile.
bool ReaderAction::sleepWhileRunning(std::chrono::milliseconds duration) const
{
    // Sleeping in short slices lets a stop be noticed long before a wait of a second is over.
    constexpr auto slice = 25ms;
    const auto end = std::chrono::steady_clock::now() + duration;
    while (isRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(slice);
    return isRunning();
}
