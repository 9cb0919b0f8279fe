#pragma once

#include <varnoque/files.h>

/// A writer on standard output, which stays open when the writer is closed.
std::unique_ptr<MyWriteFile> openStandardOutput();
