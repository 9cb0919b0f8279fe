/*
 * Builds absolute paths from the compiled-in source directory, from the executable's own directory
 * and from an environment variable.
 */
#include "tests/support/locations.h"

#include <QCoreApplication>
#include <QDir>

QString sourcePath(const QString& relative)
{
    return QDir(SOURCE_DIR).filePath(relative);
}

QString buildPath(const QString& relative)
{
    // The executable lies one folder below the top of the build tree, so "/../" climbs to it.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../" + relative);
}

QString corpusPath(const QString& relative)
{
    const QString corpus = qEnvironmentVariable("CORPUS_DIR");
    return corpus.isEmpty() ? QString() : QDir::cleanPath(QDir(corpus).absolutePath() + '/' + relative);
}

QStringList corpusFiles(const QString& folder, const QStringList& patterns)
{
    QStringList paths;
    // Sorting by name keeps the order independent of the file system.
    for (const QFileInfo& file : QDir(corpusPath(folder)).entryInfoList(patterns, QDir::Files, QDir::Name))
        paths.append(file.absoluteFilePath());
    return paths;
}
