#pragma once

#include <QStringList>

/// A path from the top of the source tree.
QString sourcePath(const QString& relative);
/// A path from the top of the build tree.
QString buildPath(const QString& relative);

/// A path in the collection of real files that CORPUS_DIR names; empty without it.
QString corpusPath(const QString& relative);
/// The full paths of the files that lie directly in a folder of the corpus and match one of the wildcard patterns.
QStringList corpusFiles(const QString& folder, const QStringList& patterns = {"*"});

#define SKIP_WITHOUT_CORPUS()                                                                                          \
    if (corpusPath({}).isEmpty())                                                                                      \
    GTEST_SKIP() << "CORPUS_DIR is not set"
