/*
 * Executes one varnoque command and turns its end into the process's exit code. Help is answered
 * at once; the other commands first get a Qt application and then the catalogue of actions. Errors
 * travel up as exceptions to main, which reports UsageError with the usage text and BadInput
 * without it, both as 2, and other standard exceptions as 1.
 */
#include "command_line.h"
#include "console_run.h"
#include "heap.h"
#include "panel_window.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr int exitDone = 0;
constexpr int exitFailed = 1;
constexpr int exitBadUsage = 2;

/// The command cannot start with what it was given.
class BadInput : public std::runtime_error {
public:
    BadInput(const QString& graph, const QString& reason) : std::runtime_error((graph + ": " + reason).toStdString()) {}
};

std::unique_ptr<VarnoqueGraph> loadGraph(const QString& fileName, const ActionCatalogue& catalogue)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw BadInput(fileName, file.errorString());
    try {
        return std::make_unique<VarnoqueGraph>(file.readAll(), QFileInfo(file).absolutePath(), catalogue);
    } catch (const GraphError& error) {
        // Only a GraphError becomes BadInput, and so exit code 2; other exceptions pass through
        // unchanged.
        throw BadInput(fileName, error.what());
    }
}

int list(const ActionCatalogue& catalogue)
{
    const auto& actions = catalogue.pluginActions();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // The two lists run in parallel: entry i of the indexes belongs to action i.
        std::printf("%-2d %-16s %s\n", catalogue.pluginIndexes()[i], qPrintable(actions[i]->typeName()),
                    qPrintable(actions[i]->description()));
    }
    return exitDone;
}

int run(const CommandLine& line, const ActionCatalogue& catalogue)
{
    const auto graph = loadGraph(line.graph, catalogue);
    // Replaces the whole set of variables. This must precede the run, whose actions expand ${NAME}
    // from it.
    graph->globals().variables = line.variables;
    graph->globals().noOutput = line.noOutput;
    graph->warnOfDoubtfulValues();
    return static_cast<int>(runInConsole(*graph));
}

int panel(const CommandLine& line, const ActionCatalogue& catalogue)
{
    const auto graph = loadGraph(line.graph, catalogue);
    ActionItem* action = graph->action(line.idx);
    if (action == nullptr)
        throw BadInput(line.graph, QString("no action has the idx %1").arg(line.idx));

    // The window keeps references to the graph and the action. Declared after `graph`, it is
    // destroyed before it.
    PanelWindow window(*graph, *action, line.graph);
    if (line.screenshot.isEmpty())
        window.exec();
    else
        window.saveScreenshots(line.screenshot);
    return exitDone;
}

/// Only a panel on screen needs a display.
std::unique_ptr<QCoreApplication> createApplication(const CommandLine& line, char** argv)
{
    // Qt keeps a reference to this count while the application lives, hence static. The value 1
    // hides the command's own arguments from Qt's option parsing.
    static int programNameOnly = 1;
    if (line.command != CommandLine::Command::Panel)
        return std::make_unique<QCoreApplication>(programNameOnly, argv);
    // Qt chooses its platform while QApplication is constructed, so the variable has to be set
    // before that.
    if (!line.screenshot.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
             qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        throw UsageError("there is no display; --screenshot needs none");
    return std::make_unique<QApplication>(programNameOnly, argv);
}

int execute(const CommandLine& line, char** argv)
{
    if (line.command == CommandLine::Command::Help) {
        std::fputs(CommandLine::usage, stdout);
        return exitDone;
    }
    // Declared before the catalogue so that it outlives the catalogue's actions.
    const auto application = createApplication(line, argv);
    const ActionCatalogue catalogue;
    if (line.command == CommandLine::Command::List)
        return list(catalogue);
    return line.command == CommandLine::Command::Run ? run(line, catalogue) : panel(line, catalogue);
}

int report(const std::exception& error, int exitCode, const char* hint = "")
{
    std::fprintf(stderr, "varnoque: %s\n%s", error.what(), hint);
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    preferHugePages();
    // UsageError and BadInput are std::exceptions too, so the general handler must stay last or it
    // would catch them first.
    try {
        return execute(CommandLine::parse(QStringList(argv + 1, argv + argc)), argv);
    } catch (const UsageError& error) {
        return report(error, exitBadUsage, CommandLine::usage);
    } catch (const BadInput& error) {
        return report(error, exitBadUsage);
    } catch (const std::exception& error) {
        return report(error, exitFailed);
    }
}
