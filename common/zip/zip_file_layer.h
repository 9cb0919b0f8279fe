#pragma once

#include <varnoque/files.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

// minizip over the host's file classes.

/// Opens a package file, behind a cache when it lies on a network drive. Null on failure.
std::unique_ptr<MyReadFile> zipOpenReadFile(const GlobalParameters* globals, const QString& name);
/// Creates or empties a package file, behind a cache when it lies on a network drive. Null on failure.
std::unique_ptr<MyWriteFile> zipOpenWriteFile(const GlobalParameters* globals, const QString& name);

/// Null when the file is no package. `file` must outlive the handle, and stays open after it.
unzFile unzOpen(MyReadFile& file);

/// `file` must outlive the handle, and stays open after it. When a write or a seek fails, `file` is reset and all
/// further output is dropped; minizip is not told, because it leaks the entry whose header it could not write.
zipFile zipOpen(std::unique_ptr<MyWriteFile>& file);
