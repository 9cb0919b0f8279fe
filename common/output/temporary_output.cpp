#include "common/output/temporary_output.h"

#include "common/output/output_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <unistd.h>

namespace {

QString behindLink(const QString& name)
{
    const QFileInfo file(name);
    return file.isSymLink() && file.exists() ? file.canonicalFilePath() : name;
}

/// The temporary files that exist, or are about to, so that a process that ends without unwinding (the command's
/// forced exit after a second Ctrl-C) can still take them away.
class LiveTemporaries {
public:
    static LiveTemporaries& instance()
    {
        // Never destroyed: the exit handler may run while other threads still use it.
        static LiveTemporaries* const live = [] {
            auto* created = new LiveTemporaries;
            std::at_quick_exit([] { instance().removeAll(); });
            return created;
        }();
        return *live;
    }

    void add(const QByteArray& name)
    {
        const std::lock_guard lock(mutex_);
        names_.insert(name);
    }

    void forget(const QByteArray& name)
    {
        const std::lock_guard lock(mutex_);
        names_.remove(name);
    }

private:
    void removeAll()
    {
        const std::lock_guard lock(mutex_);
        for (const QByteArray& name : std::as_const(names_))
            ::unlink(name.constData());
        names_.clear();
    }

    std::mutex mutex_;
    QSet<QByteArray> names_;
};

} // namespace

TemporaryOutput::TemporaryOutput(const QString& finalName, const QString& suffix)
    : finalName_(behindLink(finalName)), name_(finalName_ + suffix)
{
    // Without a suffix the file is written in its place, and what is there is no temporary file.
    if (!suffix.isEmpty())
        LiveTemporaries::instance().add(QFile::encodeName(name_));
}

TemporaryOutput::~TemporaryOutput()
{
    if (!kept_)
        QFile::remove(name_);
    LiveTemporaries::instance().forget(QFile::encodeName(name_));
}

Status TemporaryOutput::sync() const
{
    QFile file(name_);
    errno = 0;
    const bool synced = file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
    noteOutputFailure(synced ? 0 : errno);
    return okIf(synced);
}

Status TemporaryOutput::commit()
{
    const QFileInfo previous(finalName_);
    if (previous.exists() && !previous.isFile()) {
        forgetOutputFailureReason();
        return Status::Failed; // a device or a pipe is not ours to replace
    }
    if (previous.exists())
        QFile::setPermissions(name_, previous.permissions());
    kept_ = std::rename(QFile::encodeName(name_), QFile::encodeName(finalName_)) == 0;
    noteOutputFailure(kept_ ? 0 : errno);
    if (kept_)
        LiveTemporaries::instance().forget(QFile::encodeName(name_));
    return okIf(kept_);
}

void TemporaryOutput::keep()
{
    kept_ = true;
    LiveTemporaries::instance().forget(QFile::encodeName(name_));
}
