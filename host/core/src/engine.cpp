/*
 * Runs a graph one sink at a time: it starts the actions upstream of the sink, pulls rows from the
 * sink until none comes, and closes the chain. The run state in the graph's globals links the
 * steps, since an error or a stop changes it and start() then leaves further actions alone.
 * Failures also remain as flags on the actions, and outcome() makes the result from both.
 */
#include <varnoque/engine.h>

#include <algorithm>

RunOutcome Engine::run(const RowObserver& observer)
{
    return runSinks(graph_.sinks(), observer);
}

RunOutcome Engine::runUpTo(ActionItem& last, const RowObserver& observer)
{
    return runSinks({&last}, observer);
}

void Engine::stop()
{
    // Set before the state is looked at: a stop that comes before the run is Running changes no
    // state, and runSinks() notices it by this flag.
    stopRequested_ = true;
    if (graph_.globals().isRunning())
        graph_.globals().setRunState(RunState::StoppedByUser);
    // This follows the change of state, so an action that was waiting finds the run stopped when
    // it wakes.
    for (const auto& action : graph_.actions())
        action->wakeAll();
}

float Engine::completion() const
{
    // Read once, because runSinks() sets it back to null at the end of a run.
    ActionItem* sink = currentSink_;
    if (sink == nullptr)
        return ActionItem::unknownCompletion;

    // Of the actions that know how far they are, the one nearest to the end speaks for the chain.
    const std::vector<ActionItem*> chain = VarnoqueGraph::upstreamOf(*sink);
    for (auto action = chain.rbegin(); action != chain.rend(); ++action) {
        // A negative fraction counts as unknown, and the search goes on upstream.
        if (const float fraction = (*action)->computeCompletion(); fraction >= 0)
            return std::min(fraction, 1.0F);
    }
    return ActionItem::unknownCompletion;
}

RunOutcome Engine::runSinks(const std::vector<ActionItem*>& sinks, const RowObserver& observer)
{
    GlobalParameters& globals = graph_.globals();
    for (const auto& action : graph_.actions()) {
        action->warningFlag_ = false;
        action->errorFlag_ = false;
        action->outputRow_.clear();
    }
    globals.setRunState(RunState::Running);
    if (stopRequested_)
        globals.setRunState(RunState::StoppedByUser);

    for (ActionItem* sink : sinks)
        runChain(*sink, observer);

    currentSink_ = nullptr;
    // Must be taken before the state becomes Idle, because outcome() looks for StoppedOnError.
    const RunOutcome result = outcome();
    globals.setRunState(RunState::Idle);
    return result;
}

// A chain is started and closed as a whole before the next, which may therefore read what it wrote.
void Engine::runChain(ActionItem& sink, const RowObserver& observer)
{
    graph_.globals().forgetInputs();
    const std::vector<ActionItem*> chain = VarnoqueGraph::upstreamOf(sink);
    for (ActionItem* action : chain)
        start(*action);

    currentSink_ = &sink;
    while (const OneRow* row = sink.pullRow()) {
        if (observer)
            observer(sink, *row);
    }

    // Closing goes from the sink back to the sources and includes actions whose init() failed or
    // was skipped, so close() has to cope with that. A failure here raises only the flag: later
    // chains still run.
    for (auto action = chain.rbegin(); action != chain.rend(); ++action) {
        if (failed((*action)->close()))
            (*action)->raiseErrorFlag();
    }
}

void Engine::start(ActionItem& action)
{
    if (!graph_.globals().isRunning())
        return;
    action.finished_ = false;
    if (failed(action.init())) {
        action.raiseErrorFlag();
        graph_.globals().setRunState(RunState::StoppedOnError);
        return;
    }
    action.rowFunction_ = action.installRunFunction();
}

RunOutcome Engine::outcome() const
{
    // A requested stop outranks errors, so a run that had both reports Stopped.
    if (stopRequested_)
        return RunOutcome::Stopped;
    const auto& actions = graph_.actions();
    const bool flagged =
        std::any_of(actions.begin(), actions.end(), [](const auto& each) { return each->errorFlag(); });
    return flagged || graph_.globals().runState() == RunState::StoppedOnError ? RunOutcome::Failed : RunOutcome::Done;
}
