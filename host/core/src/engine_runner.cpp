/*
 * Runs the edited graph up to one action on a worker thread, with output switched off, and brings
 * the outcome back to the user-interface thread. run() sets runUnderWay, noOutput and the busy
 * display; join() undoes all three, whether the queued notice or the destructor gets there first.
 */
#include <varnoque/engine_runner.h>
#include <varnoque/user_interface.h>

namespace {

/// Only the user-interface thread starts and ends these runs.
bool runUnderWay = false;

} // namespace

EngineRunner::~EngineRunner()
{
    stop();
    join();
}

Status EngineRunner::run(qint64 maxRows, ActionItem& action)
{
    if (MainUI::editedGraph() == nullptr || runUnderWay) {
        MainUI::addLog(LogLevel::Warning, "Warning: the graph cannot be run at the moment");
        return Status::Failed;
    }
    runUnderWay = true;
    graph_ = MainUI::editedGraph();
    hadNoOutput_ = std::exchange(graph_->globals().noOutput, true);
    engine_ = std::make_unique<Engine>(*graph_);
    UserInterface::current().setBusy(true);

    thread_ = std::thread([this, maxRows, &action] {
        qint64 rows = 0;
        const RunOutcome outcome = engine_->runUpTo(action, [&](const ActionItem&, const OneRow&) {
            // Testing for equality means that a maxRows of zero or less sets no limit; with 3, the
            // third row asks the engine to stop.
            if (++rows == maxRows)
                engine_->stop();
        });
        const auto notify = [this, outcome] {
            join();
            finished(outcome);
        };
        QMetaObject::invokeMethod(&mailbox_, notify, Qt::QueuedConnection);
    });
    return Status::Ok;
}

void EngineRunner::stop()
{
    if (thread_.joinable())
        engine_->stop();
}

void EngineRunner::join()
{
    if (!thread_.joinable())
        return;
    thread_.join();
    graph_->globals().noOutput = hadNoOutput_;
    runUnderWay = false;
    UserInterface::current().setBusy(false);
}
