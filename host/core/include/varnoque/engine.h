#pragma once

#include <varnoque/graph.h>

#include <functional>

/// How a run ended. The values are the exit codes of the varnoque command.
enum class RunOutcome { Done = 0, Failed = 1, Stopped = 130 };

/// One run of a graph. The engine pulls: an action that asks for an input row makes its source work until that has
/// published one or has ended.
class VARNOQUE_API Engine {
public:
    /// Sees each row that an action at the end of the run publishes.
    using RowObserver = std::function<void(const ActionItem&, const OneRow&)>;

    explicit Engine(VarnoqueGraph& graph) : graph_(graph) {}

    /// Runs every action that feeds no other to its end, in document order.
    RunOutcome run(const RowObserver& observer = {});
    /// Runs one action to its end, with what feeds it and nothing else.
    RunOutcome runUpTo(ActionItem& last, const RowObserver& observer = {});

    // These two may be called from any thread, before or during the run.
    void stop();
    /// From 0 to 1, or ActionItem::unknownCompletion.
    float completion() const;

private:
    RunOutcome runSinks(const std::vector<ActionItem*>& sinks, const RowObserver& observer);
    void runChain(ActionItem& sink, const RowObserver& observer);
    void start(ActionItem& action);
    RunOutcome outcome() const;

    VarnoqueGraph& graph_;
    std::atomic<bool> stopRequested_ = false;
    std::atomic<ActionItem*> currentSink_ = nullptr;
};
