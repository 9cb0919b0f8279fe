#pragma once

#include <QString>

// The side of <varnoque/simulation.h> that the file classes see.

bool isSimulatingWriteFailure();
/// Counts one write, and tells whether it is the one to fail.
bool nextWriteFails();
bool isSimulatedNetDrive(const QString& path);
