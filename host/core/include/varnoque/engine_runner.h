#pragma once

#include <varnoque/engine.h>

#include <QObject>

#include <thread>

/// Runs the edited graph up to an action for a panel: on a thread of its own, and with the no-output flag set.
class VARNOQUE_API EngineRunner {
public:
    EngineRunner() = default;
    /// Stops a run that is under way and waits for it; finished is then not called.
    virtual ~EngineRunner();
    Q_DISABLE_COPY_MOVE(EngineRunner)

    static constexpr qint64 allRows = -1;

    /// Starts the run, which ends early once `action` has published `maxRows` rows. Fails, after a message, when no
    /// graph is being edited or another run is using it.
    Status run(qint64 maxRows, ActionItem& action);
    /// Ends the run early; finished is still called.
    void stop();

protected:
    /// Called on the user-interface thread when the run has ended. It may destroy the runner.
    virtual void finished(RunOutcome outcome) = 0;

private:
    void join();

    QObject mailbox_; ///< takes an undelivered notice with it when the runner goes
    VarnoqueGraph* graph_ = nullptr;
    bool hadNoOutput_ = false;
    std::unique_ptr<Engine> engine_;
    std::thread thread_;
};
