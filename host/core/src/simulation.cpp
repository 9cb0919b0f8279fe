/*
 * Holds process-wide state for simulated faults: the guard objects set it when constructed and
 * reset it when destroyed, and the free functions report it.
 */
#include "simulation_state.h"

#include <varnoque/simulation.h>

#include <atomic>

namespace {

constexpr int notSimulating = -1;

std::atomic<int> writesUntilFailure = notSimulating;
QString netDrive;

} // namespace

SimulatedWriteFailure::SimulatedWriteFailure(int nth)
{
    writesUntilFailure = nth;
}

SimulatedWriteFailure::~SimulatedWriteFailure()
{
    writesUntilFailure = notSimulating;
}

bool SimulatedWriteFailure::happened() const
{
    return writesUntilFailure == 0;
}

SimulatedNetDrive::SimulatedNetDrive(const QString& directory)
{
    netDrive = directory;
}

SimulatedNetDrive::~SimulatedNetDrive()
{
    netDrive.clear();
}

bool isSimulatingWriteFailure()
{
    return writesUntilFailure != notSimulating;
}

bool nextWriteFails()
{
    // Starting at 2, the first call answers false and the second reaches 0 and answers true; later
    // calls stop at the first test.
    return writesUntilFailure > 0 && --writesUntilFailure == 0;
}

bool isSimulatedNetDrive(const QString& path)
{
    return !netDrive.isEmpty() && path.startsWith(netDrive);
}
