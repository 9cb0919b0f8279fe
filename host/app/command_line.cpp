/*
 * Turns the arguments after the program's name into a CommandLine, or throws UsageError with the
 * reason. The command comes first and decides which options count; after it, options and operands
 * may stand in any order. One pass takes the options out, and the operands left over are consumed
 * from the front as GRAPH and IDX, so one that remains is an error.
 */
#include "command_line.h"

namespace {

using Command = CommandLine::Command;

// Removes the first argument from the caller's own list, so successive calls walk along it.
QString take(QStringList& arguments, const QString& what)
{
    if (arguments.isEmpty())
        throw UsageError(what + " is missing");
    return arguments.takeFirst();
}

Command commandNamed(const QString& name)
{
    static const QHash<QString, Command> commands = {{"list", Command::List},
                                                     {"run", Command::Run},
                                                     {"panel", Command::Panel},
                                                     {"--help", Command::Help},
                                                     {"-h", Command::Help}};
    if (!commands.contains(name))
        throw UsageError(QString("unknown command '%1'").arg(name));
    return commands[name];
}

void addVariable(CommandLine& line, const QString& assignment)
{
    const qsizetype equals = assignment.indexOf(u'=');
    // The first '=' splits: A=b=c sets A to b=c, and A= sets it to an empty value. No '=' gives -1
    // and =x gives 0; both are refused.
    if (equals <= 0)
        throw UsageError(QString("--set takes NAME=VALUE, not '%1'").arg(assignment));
    // A name that is set twice keeps the later value.
    line.variables.insert(assignment.first(equals), assignment.sliced(equals + 1));
}

/// Answers the arguments that are no options.
QStringList takeOptions(CommandLine& line, QStringList arguments)
{
    QStringList operands;
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        // An option of another command fails these tests and ends as unknown, as in `list --set
        // A=1`.
        if (argument == "--set" && line.command == Command::Run)
            addVariable(line, take(arguments, "NAME=VALUE"));
        else if (argument == "--no-output" && line.command == Command::Run)
            line.noOutput = true;
        else if (argument == "--screenshot" && line.command == Command::Panel)
            line.screenshot = take(arguments, "FILE.png");
        else if (argument.startsWith("--"))
            throw UsageError(QString("unknown option '%1'").arg(argument));
        else
            operands.append(argument);
    }
    return operands;
}

} // namespace

const char* const CommandLine::usage =
    "usage: varnoque list\n"
    "       varnoque run GRAPH [--set NAME=VALUE]... [--no-output]\n"
    "       varnoque panel GRAPH IDX [--screenshot FILE.png]\n"
    "  --set NAME=VALUE       gives the variable ${NAME} a value\n"
    "  --no-output            a dry run: the rows flow, but no writer writes a file, "
    "and writeCSV fileName='-' prints nothing\n"
    "  --screenshot FILE.png  draws the panel, each tab into a file of its own, "
    "and exits\n";

CommandLine CommandLine::parse(QStringList arguments)
{
    CommandLine line;
    line.command = commandNamed(take(arguments, "the command"));
    QStringList operands = takeOptions(line, arguments);
    if (line.command == Command::Run || line.command == Command::Panel)
        line.graph = take(operands, "GRAPH");
    if (line.command == Command::Panel) {
        bool isNumber = false;
        // A failed conversion answers 0, which could also be a real idx, so only the flag tells
        // them apart.
        line.idx = take(operands, "IDX").toInt(&isNumber);
        if (!isNumber)
            throw UsageError("IDX is the number of an action");
    }
    if (!operands.isEmpty())
        throw UsageError(QString("unexpected argument '%1'").arg(operands.first()));
    return line;
}
