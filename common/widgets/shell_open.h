#pragma once

#include <QString>

/// Opens a file, a folder or a link in the desktop's program for it. No command interpreter sees `target`.
void shellOpen(const QString& target);

/// Starts `program` with the file as its one argument; where it is not installed, the desktop's program opens it.
void openInViewer(const QString& program, const QString& file);
