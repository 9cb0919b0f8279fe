#include "common/output/temporary_output.h"

#include <varnoque/files.h>

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <unistd.h>

namespace {

QString behindLink(const QString& name)
{
    const QFileInfo file(name);
    return file.isSymLink() && file.exists() ? file.canonicalFilePath() : name;
}

} // namespace

TemporaryOutput::TemporaryOutput(const QString& finalName, const QString& suffix)
    : finalName_(behindLink(finalName)), name_(finalName_ + suffix)
{
    // Without a suffix the file is written in its place, and what is there is no temporary file.
    if (!suffix.isEmpty())
        LiveTemporaries::add(name_);
}

TemporaryOutput::~TemporaryOutput()
{
    if (!kept_)
        QFile::remove(name_);
    LiveTemporaries::forget(name_);
}

Status TemporaryOutput::sync() const
{
    QFile file(name_);
    return okIf(file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0);
}

Status TemporaryOutput::commit()
{
    const QFileInfo previous(finalName_);
    if (previous.exists() && !previous.isFile())
        return Status::Failed; // a device or a pipe is not ours to replace
    if (previous.exists())
        QFile::setPermissions(name_, previous.permissions());
    kept_ = std::rename(QFile::encodeName(name_), QFile::encodeName(finalName_)) == 0;
    if (kept_)
        LiveTemporaries::forget(name_);
    return okIf(kept_);
}

void TemporaryOutput::keep()
{
    kept_ = true;
    LiveTemporaries::forget(name_);
}
