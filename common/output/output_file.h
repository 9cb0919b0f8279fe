#pragma once

#include <varnoque/files.h>

enum class OpenMode { Replace, Append };

/// Opens a file for writing; null when that fails. After a failed write the user is asked to make room and the write
/// is tried again, so a failure that reaches the caller is final: every later operation fails too, close included.
std::unique_ptr<MyWriteFile> openOutputFile(const GlobalParameters* globals, const QString& name,
                                            OpenMode mode = OpenMode::Replace);

/// Creates the folders above a file. A failure shows when the file is opened.
void createParentDirectory(const QString& fileName);

/// Whether two names lead to one existing file.
bool isSameFile(const QString& a, const QString& b);
