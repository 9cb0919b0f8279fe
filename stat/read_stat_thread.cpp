/*
 * Parses one data file on a worker thread and turns what the parser reports into log entries and
 * warnings. The worker leaves a result or an exception behind and then finishes the ring. The
 * consumer takes batches with nextRows until one is empty and then calls wait, which joins the
 * worker before it looks at the outcome.
 */
#include "stat/read_stat_thread.h"

#include <varnoque/main_ui.h>

ActionReadStatThread::ActionReadStatThread(PluginAction& action, QString path, const stat_read::ParseOptions& options,
                                           stat_read::RowRing& ring)
    : action_(action), path_(std::move(path)), format_(options.format), ring_(ring), parser_(options, ring, *this),
      thread_(&ActionReadStatThread::run, this)
{
}

ActionReadStatThread::~ActionReadStatThread()
{
    // Set before the cancel, so that whatever the parse does after it finds isWanted false and its
    // complaints stay out of the log. The join comes last, while the members that the thread uses
    // still exist.
    abandoned_ = true;
    ring_.cancel();
    join();
}

std::span<const Byte> ActionReadStatThread::nextRows()
{
    // A failed parse ends the rows just as a complete one does, so only wait tells the two apart.
    const stat_read::RowBatch* batch = ring_.nextFilled();
    return batch ? batch->values() : std::span<const Byte>();
}

readstat_error_t ActionReadStatThread::wait()
{
    // Result and exception are plain members that the worker writes, and the join puts these reads
    // after the writes. The exception is looked at first, since result_ still says READSTAT_OK
    // when the parse threw.
    join();
    if (exception_)
        std::rethrow_exception(exception_);
    return result_;
}

void ActionReadStatThread::join()
{
    // Both wait and the destructor come here, and joining a second time would throw.
    if (thread_.joinable())
        thread_.join();
}

void ActionReadStatThread::run() noexcept
{
    // An exception that left the thread's function would end the program, so it is kept for wait
    // to rethrow. The ring is finished after a failure too, and only once the outcome is stored.
    try {
        result_ =
            parser_.parse(MyReadFile::newMyReadFile(action_.globals(), path_, /*shared=*/true, /*randomAccess=*/true));
    } catch (...) {
        exception_ = std::current_exception();
    }
    ring_.finish();
}

bool ActionReadStatThread::isWanted() const
{
    return !abandoned_ && action_.isRunning();
}

void ActionReadStatThread::onRowCount(std::optional<std::int64_t> rows)
{
    const QString count = rows ? QString::number(*rows) : "unknown";
    // One arg call fills both places in a single pass, so a path that contains '%1' stays as it
    // is.
    MainUI::addLog(LogLevel::Info, QString("Number of Rows in file '%2' is %1.").arg(count, path_));
}

void ActionReadStatThread::onLibraryMessage(const char* message)
{
    // Once reading is cut off, the library complains of reads that failed on purpose.
    if (isWanted())
        MainUI::addLog(LogLevel::Info, "ReadStat ERROR: " + QString::fromLatin1(message));
}

void ActionReadStatThread::onUnknownEncoding(const QString& named, const QString& used)
{
    MainUI::addLog(LogLevel::Info, QString("ReadStat ERROR: Unknown encoding: switching to UTF-8\n"
                                           "Reason: the header of SAS file '%1' names the character set %2, which "
                                           "cannot be converted; its texts are read as %3")
                                       .arg(path_, named, used));
}

void ActionReadStatThread::onDamage(const QString& damage)
{
    action_.warn(QString("ReadStat Warning: the statistical file '%1' is damaged: %2").arg(path_, damage));
}

void ActionReadStatThread::onInvalidText(const QString& encoding)
{
    // The file is named in every case, so that a user who reads many knows which one to look at.
    if (format_ == stat_read::FileFormat::Sas)
        action_.warn(QString("ReadStat Warning: Invalid character found in SAS file '%1'").arg(path_));
    else if (encoding == "UTF-8")
        action_.warn(QString("ReadStat Warning: Invalid character found in file '%1'").arg(path_));
    else
        action_.warn(QString("ReadStat Warning: Invalid character found in Statistical file '%1'").arg(path_));
}

void ActionReadStatThread::onUnreadLongTexts(const QStringList& columns)
{
    warnOfLongTexts(columns, "could not be read");
}

void ActionReadStatThread::onBinaryLongTexts(const QStringList& columns)
{
    warnOfLongTexts(columns, "hold binary data, not text,");
}

void ActionReadStatThread::warnOfLongTexts(const QStringList& columns, const QString& why)
{
    // A stop cuts the reading short on purpose.
    if (!isWanted())
        return;
    // Columns a and b become 'a', 'b'; the outer quotes close what the separator leaves open.
    const QString quoted = "'" + columns.join("', '") + "'";
    action_.warn(
        QString("ReadStat Warning: the long texts (strL) of the %1 %2 in Stata file '%3' %4 and are left empty")
            .arg(columns.size() == 1 ? "column" : "columns", quoted, path_, why));
}
