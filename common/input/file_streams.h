#pragma once

#include "common/input/input_stream.h"

#include <QString>

#include <memory>

class GlobalParameters;

// The packagings that a library or the host unpacks. Each function answers null when the file cannot be opened.

std::unique_ptr<InputStream> openPlainStream(const GlobalParameters* globals, const QString& name, bool randomAccess);
/// A file that is not compressed after all is read as it is.
std::unique_ptr<InputStream> openGzipStream(const QString& name);
/// An empty `entryName` stands for the first entry that is a file.
std::unique_ptr<InputStream> openZipStream(const GlobalParameters* globals, const QString& packageName,
                                           const QString& entryName);
