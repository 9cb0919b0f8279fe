#pragma once

#include <varnoque/export.h>

#include <QString>

// Circumstances that a test cannot otherwise bring about. Each lasts as long as its object.

/// Makes the `nth` write to any MyWriteFile (counted from 1; closing counts as one) fail half-way, once.
/// Files opened meanwhile hold back one write at most, so that the failure can strike anywhere.
class VARNOQUE_API SimulatedWriteFailure {
public:
    explicit SimulatedWriteFailure(int nth);
    ~SimulatedWriteFailure();
    Q_DISABLE_COPY_MOVE(SimulatedWriteFailure)

    /// False as long as there were fewer than `nth` writes.
    bool happened() const;
};

/// Makes everything below `directory` count as lying on a network drive.
class VARNOQUE_API SimulatedNetDrive {
public:
    explicit SimulatedNetDrive(const QString& directory);
    ~SimulatedNetDrive();
    Q_DISABLE_COPY_MOVE(SimulatedNetDrive)
};
