/*
 * Answers questions about files and performs small operations on them: size and parent folder,
 * network drives, wildcard lists, the final rename of a temporary file, and default extensions.
 * Names given together with the graph's globals are first made absolute against its folder.
 */
#include "paths.h"
#include "simulation_state.h"

#include <varnoque/files.h>

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <linux/magic.h>
#include <sys/vfs.h>

namespace {

bool hasWildcard(const QString& name)
{
    return name.contains(u'*') || name.contains(u'?');
}

/// Only * and ? are special: brackets, which QDir would take for a character class, are common in file names.
QRegularExpression wildcardExpression(const QString& pattern)
{
    QString expression;
    for (const char32_t character : pattern.toUcs4()) {
        expression += character == U'*'   ? QStringLiteral(".*")
                      : character == U'?' ? QStringLiteral(".")
                                          : QRegularExpression::escape(QString::fromUcs4(&character, 1));
    }
    // QStringList::filter accepts a match anywhere in a name, so the anchors are needed: without
    // them "a*.csv" would also list "data.csv.bak".
    return QRegularExpression(QRegularExpression::anchoredPattern(expression));
}

} // namespace

OrskFileInfo::OrskFileInfo(const GlobalParameters* globals, const QString& name) : path_(absolutePath(globals, name)) {}

bool OrskFileInfo::exists() const
{
    return QFileInfo::exists(path_);
}

std::int64_t OrskFileInfo::size() const
{
    // -1 tells a missing file from an empty one, whose size is 0.
    return exists() ? QFileInfo(path_).size() : -1;
}

QString OrskFileInfo::getParentDir() const
{
    return path_.isEmpty() ? QString() : QFileInfo(path_).absolutePath();
}

bool OrskFileInfo::isNetDrive(const QString& name)
{
    if (isSimulatedNetDrive(name))
        return true;

    struct statfs fileSystem = {};
    QString folder = QFileInfo(name).absolutePath();
    // The folder may not exist yet, so the search climbs to the nearest ancestor that statfs can
    // read. The root is its own parent, which ends the climb.
    while (::statfs(QFile::encodeName(folder), &fileSystem) != 0) {
        if (folder == QFileInfo(folder).absolutePath())
            return false;
        folder = QFileInfo(folder).absolutePath();
    }
    // Some of these magic numbers use the top bit of 32, and f_type is signed on common platforms;
    // the cast makes both sides compare as unsigned.
    const auto type = static_cast<std::uint32_t>(fileSystem.f_type);
    return type == NFS_SUPER_MAGIC || type == SMB_SUPER_MAGIC || type == SMB2_SUPER_MAGIC || type == CIFS_SUPER_MAGIC;
}

QStringList listFiles(const QString& pattern, QString* directory)
{
    const qsizetype separator = entrySeparatorIndex(pattern);
    const QString path = pattern.left(separator);
    const QString entry = separator < 0 ? QString() : pattern.sliced(separator);
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    if (!hasWildcard(path.sliced(nameStart))) {
        directory->clear();
        return {pattern};
    }

    *directory = nameStart == 0 ? QStringLiteral("./") : path.first(nameStart);
    QStringList names = QDir(*directory).entryList(QDir::Files, QDir::NoSort);
    names = names.filter(wildcardExpression(path.sliced(nameStart)));
    names.sort();
    for (QString& name : names)
        name += entry;
    return names;
}

Status renameTMPFile(const QString& name, const GlobalParameters* globals, int attempts)
{
    constexpr std::chrono::milliseconds pause(200);
    const QByteArray target = QFile::encodeName(absolutePath(globals, name));
    const QByteArray temporary = target + "_TMP";
    // Only a busy file is worth another try. With attempts at 3 there are up to three renames and
    // two pauses; zero or less still gives one rename.
    while (std::rename(temporary, target) != 0) {
        if (errno != EBUSY || --attempts <= 0)
            return Status::Failed;
        std::this_thread::sleep_for(pause);
    }
    return Status::Ok;
}

QString currentACPName()
{
    const QString name = qEnvironmentVariable("VARNOQUE_CODE_PAGE");
    return name.isEmpty() ? QStringLiteral("WINDOWS-1252") : name;
}

void addExtentionIfRequired(QString* name, const QString& extension)
{
    // Only the last part of the path counts, so a dot in a folder name does not pass for an
    // extension.
    if (!name->isEmpty() && !QFileInfo(*name).fileName().contains(u'.'))
        *name += extension;
}
