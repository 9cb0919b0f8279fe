#pragma once

#include <varnoque/files.h>

enum class OpenMode { Replace, Append };

/// Opens a file for writing; null when that fails. After a failed write the user is asked to make room and the write
/// is tried again, so a failure that reaches the caller is final: every later operation fails too, close included.
std::unique_ptr<MyWriteFile> openOutputFile(const GlobalParameters* globals, const QString& name,
                                            OpenMode mode = OpenMode::Replace);

/// Why the last output operation failed, as the system puts it ("No such file or directory"), on a
/// line of its own after `message`; `message` alone when the system gave no reason. The reason is told once: it is
/// forgotten here, and also when a file opens.
QString withOutputFailureReason(const QString& message);
/// Forgets the reason of an earlier failure, which was reported without one.
void forgetOutputFailureReason();
/// Keeps the system's reason (an errno) for the output operation that has just failed; 0 forgets it.
void noteOutputFailure(int error);

/// Whether the program may write to an existing file. When it may not, the system's reason ("Read-only file system")
/// is kept for the next message, as after a failed open.
bool mayWriteTo(const QString& name);

/// Creates the folders above a file. A failure shows when the file is opened: an open that fails for want of the
/// folder keeps the reason why the folder could not be made ("Read-only file system"), not its own.
void createParentDirectory(const QString& fileName);

/// Whether two names lead to one existing file.
bool isSameFile(const QString& a, const QString& b);
