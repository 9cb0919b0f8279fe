#pragma once

#include <varnoque/engine.h>

/// Runs the graph with its log on standard error, a progress line when that is a terminal, and Ctrl-C to stop.
RunOutcome runInConsole(VarnoqueGraph& graph);
