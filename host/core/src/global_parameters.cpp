/*
 * Holds the folders of a graph and the set of files it has read. The set is kept behind
 * inputsMutex_ and stores canonical paths, so a file reached through a link or a relative name is
 * still recognised.
 */
#include "paths.h"

#include <varnoque/global_parameters.h>

#include <QDir>

namespace {

QString withFinalSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

GlobalParameters::GlobalParameters(const QString& workingDir, double documentVersion)
    : workingDir_(withFinalSlash(QDir(workingDir).absolutePath())), documentVersion_(documentVersion),
      dataDirRead_(workingDir_), dataDirWrite_(workingDir_), otherDir_(workingDir_)
{
}

QString GlobalParameters::contractFile(const QString& name) const
{
    const QString rest = name.mid(workingDir_.size());
    // In "/data/", "/data/in.csv" becomes "in.csv". "/data//x" stays whole, because its rest "/x"
    // would be taken for an absolute path.
    return name.startsWith(workingDir_) && !rest.isEmpty() && !rest.startsWith(u'/') ? rest : name;
}

void GlobalParameters::noteInput(const QString& name) const
{
    const QString path = QFileInfo(absolutePath(this, name)).canonicalFilePath();
    const std::lock_guard lock(inputsMutex_);
    // The canonical path of a missing file is empty. It is kept out of the set, so isInput() is
    // false for a missing file.
    if (!path.isEmpty())
        inputs_.insert(path);
}

bool GlobalParameters::isInput(const QString& name) const
{
    const QString path = QFileInfo(absolutePath(this, name)).canonicalFilePath();
    const std::lock_guard lock(inputsMutex_);
    return inputs_.contains(path);
}

void GlobalParameters::forgetInputs()
{
    const std::lock_guard lock(inputsMutex_);
    inputs_.clear();
}

QString GlobalParameters::folderOf(const QString& file) const
{
    return file.isEmpty() ? workingDir_ : withFinalSlash(QFileInfo(absolutePath(this, file)).absolutePath());
}
