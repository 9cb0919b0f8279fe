#include "console_run.h"

#include <varnoque/user_interface.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto pollInterval = 50ms;
/// A run that has not stopped after this long is stuck in a system call; a further Ctrl-C then ends the process.
constexpr auto timeToStop = 2s;

std::atomic<bool> interrupted = false;

void catchSignals()
{
    struct sigaction action = {};
    action.sa_handler = [](int) { interrupted = true; };
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed pipe and a file-size limit become failed writes, which the actions report and clean up after.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

/// Keeps the progress line out of the way of the log.
class Console final : public UserInterface {
public:
    ~Console() override { eraseProgress(); }

    void log(LogLevel level, const QString& text) override
    {
        const std::lock_guard lock(mutex_);
        eraseProgress();
        UserInterface::log(level, text);
    }

    void showProgress(float fraction)
    {
        if (!isTerminal_ || fraction < 0)
            return;
        const std::lock_guard lock(mutex_);
        std::fprintf(stderr, "%s%3d %%\r", eraseLine, static_cast<int>(fraction * 100));
        progressShown_ = true;
    }

private:
    static constexpr const char* eraseLine = "\r\033[K";

    void eraseProgress()
    {
        if (std::exchange(progressShown_, false))
            std::fputs(eraseLine, stderr);
    }

    std::mutex mutex_;
    bool isTerminal_ = isatty(STDERR_FILENO) != 0;
    bool progressShown_ = false;
};

} // namespace

RunOutcome runInConsole(VarnoqueGraph& graph)
{
    Console console;
    Engine engine(graph);
    catchSignals();

    std::future<RunOutcome> outcome = std::async(std::launch::async, [&engine] { return engine.run(); });
    std::optional<Clock::time_point> stoppedAt;
    while (outcome.wait_for(pollInterval) != std::future_status::ready) {
        console.showProgress(engine.completion());
        if (!interrupted.exchange(false))
            continue;
        // The exit handlers take away the temporary files of the writers that are still at work.
        if (stoppedAt && Clock::now() - *stoppedAt > timeToStop)
            std::quick_exit(static_cast<int>(RunOutcome::Stopped));
        stoppedAt = stoppedAt.value_or(Clock::now());
        engine.stop();
    }
    return outcome.get();
}
