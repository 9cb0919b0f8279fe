/*
 * Gives tests the means to run actions in a graph and to look at the results. load() completes XML
 * elements with idx and from, joins them into a document and builds a graph, and run() executes it
 * and gathers the last action's rows, the log and the flags into a RunResult. Files that tests
 * name without a folder lie in folder_, which is also the working directory of programs started by
 * runProgram(). failEveryWrite() repeats a run with a different write failing each time, to show
 * what is left behind.
 */
#include "tests/support/action_test.h"

#include <varnoque/simulation.h>

#include <QDirIterator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Adds the host's attributes that the element leaves out.
QString wired(const QString& element, int position, int previousIdx)
{
    // The action is created only to learn whether it has an input. An element of unknown type gets
    // no from, and neither does the first element.
    const XMLNode node = XMLNode::parse(element.toUtf8());
    const auto action = testCatalogue().create(node, nullptr);
    QString attributes;
    if (node.getAttribute("idx").isNull())
        attributes += QString(" idx='%1'").arg(position);
    if (node.getAttribute("from").isNull() && position > 1 && action && action->inputPinCount() > 0)
        attributes += QString(" from='%1'").arg(previousIdx);
    // The attributes go right behind the element's name, so <readCSV fileName='a'/> at position 1
    // becomes <readCSV idx='1' fileName='a'/>.
    return QString(element).insert(element.indexOf(node.getName()) + node.getName().size(), attributes);
}

QStringList textsOf(const OneRow& row)
{
    QStringList texts;
    for (int column = 0; column < row.columnCount(); ++column)
        texts.append(row.col(column));
    return texts;
}

} // namespace

const ActionCatalogue& testCatalogue()
{
    // Built at the first call and shared from then on, so the reference stays valid until the
    // program ends.
    static const ActionCatalogue catalogue;
    return catalogue;
}

std::unique_ptr<VarnoqueGraph> ActionTest::load(const QStringList& elements, const RunOptions& options)
{
    QString document = options.version.isEmpty() ? "<graph>" : "<graph version='" + options.version + "'>";
    int position = 0;
    int previousIdx = 0;
    for (const QString& element : elements) {
        const QString complete = wired(element, ++position, previousIdx);
        // Read back from the completed element, as a test may set its own idx. If the first
        // element has idx='7', the second gets idx='2' and from='7'.
        previousIdx = xmltoi(XMLNode::parse(complete.toUtf8()).getAttribute("idx"));
        document += complete;
    }
    auto graph = std::make_unique<VarnoqueGraph>((document + "</graph>").toUtf8(), folder_.path(), testCatalogue());
    graph->globals().variables = options.variables;
    return graph;
}

RunResult ActionTest::run(const QStringList& elements, const RunOptions& options)
{
    // The temporary graph lives until run() has returned, and the result holds no reference into
    // it.
    return run(*load(elements, options), options);
}

// Rows and columns come from the last action alone, whereas the flags combine those of the whole
// graph. The graph must hold at least one action.
RunResult ActionTest::run(VarnoqueGraph& graph, const RunOptions& options)
{
    graph.globals().noOutput = options.noOutput;
    const ActionItem& last = *graph.actions().back();
    RunResult result;
    Engine engine(graph);
    // A limit of 0 stops the engine before it starts, since the check in the callback first
    // happens after one row.
    if (options.stopAfterRows == 0)
        engine.stop();
    const RunOutcome outcome = engine.run([&](const ActionItem& action, const OneRow& row) {
        if (&action != &last)
            return;
        result.rows.append(textsOf(row));
        if (result.rows.size() == options.stopAfterRows)
            engine.stop();
    });

    result.exitCode = static_cast<int>(outcome);
    result.log = ui.takeLog();
    result.columns = last.outputColumns().getColNamesDeep();
    for (const MetaInfo& info : last.outputColumns().getMetaDataDeep())
        result.types += static_cast<char>(info.type);
    for (const auto& action : graph.actions()) {
        result.warningFlag |= action->warningFlag();
        result.errorFlag |= action->errorFlag();
    }
    return result;
}

QString ActionTest::table(const std::string& csv, const QString& types, const QString& sortedOn)
{
    // The running number gives each table of a test a file of its own, so two inputs of one graph
    // do not overwrite each other.
    const QString name = writeFile(tableFolder_.filePath(QString("%1.csv").arg(++tableCount_)), csv);
    return QString("<readCSV fileName='%1' types='%2' sortedOn='%3'/>").arg(name, types, sortedOn);
}

std::string ActionTest::saved(const QString& element, const RunOptions& options)
{
    return saved(*load({element}, options)->actions().front());
}

std::string ActionTest::saved(ActionItem& action)
{
    // Removes what wired() added, so that tests can compare with the element as they wrote it. The
    // pattern is anchored to the start and so touches the outermost element alone. from may be a
    // list such as 1,2.
    static const QRegularExpression hostAttributes(R"(\A(<\w+) idx='\d+'(?: from='[\d,]*')?)");
    QString element;
    QTextStream stream(&element);
    action.saveXML(stream, action.typeName());
    return element.replace(hostAttributes, "\\1").toStdString();
}

int ActionTest::failEveryWrite(const QStringList& elements, const std::function<void()>& before,
                               const std::function<void()>& afterFailure)
{
    // The loop ends with the first run that has fewer than nth writes. With three writes, runs 1
    // to 3 fail, the fourth succeeds and 3 is returned. That last run did its work in full, so its
    // output is there when the caller goes on.
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE("when write " + std::to_string(nth) + " fails");
        if (before)
            before();
        std::optional<SimulatedWriteFailure> failure(std::in_place, nth);
        const RunResult result = run(elements);
        if (!failure->happened()) {
            EXPECT_EQ(result.exitCode, 0) << result;
            return nth - 1;
        }
        // Ends the simulation before the checks, so that file access in afterFailure is not made
        // to fail.
        failure.reset();
        // Some failures are logged at the warning level, as writeDoc and writeDocTable word them, but every one
        // raises the error flag.
        EXPECT_THAT(result, FailedWith(""));
        EXPECT_FALSE(result.log.empty());
        if (afterFailure)
            afterFailure();
        // Stops after a failed check, as further rounds would mostly repeat it. A failure from
        // earlier in the test counts as well.
        if (HasFailure())
            return nth;
    }
}

// Creates the folders on the way and returns the name with its path. Opening for writing
// truncates, so empty bytes leave an empty file; they are not passed to write() because an empty
// view may hold a null pointer.
QString ActionTest::writeFile(const QString& name, std::string_view bytes) const
{
    QFile file(path(name));
    QDir().mkpath(QFileInfo(file).path());
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << "cannot write " << name.toStdString();
    if (!bytes.empty())
        file.write(bytes.data(), std::ssize(bytes));
    return file.fileName();
}

std::string ActionTest::readFile(const QString& name) const
{
    QFile file(path(name));
    // ASSERT_TRUE needs a function that returns void, so a failed open is recorded and the text
    // read is empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "cannot read " << name.toStdString();
    return file.readAll().toStdString();
}

QStringList ActionTest::files() const
{
    // Hidden files and subfolders are included, so leftovers of a write show up too. The names are
    // sorted because the iterator promises no order.
    const QDir folder(folder_.path());
    QStringList names;
    for (QDirIterator next(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); next.hasNext();)
        names.append(folder.relativeFilePath(next.next()));
    names.sort();
    return names;
}

// QProcess starts a program with a clone() that shares the address space until the exec. ThreadSanitizer takes that
// clone for a fork and runs its bookkeeping for the child on the parent's state, so that the calling thread's locks go
// unseen from then on and every later handover of data looks like a race. posix_spawn clones inside the C library,
// where the sanitizer does not step in.
ProgramResult ActionTest::runProgram(const QString& program, const QStringList& arguments) const
{
    // words owns the characters that argv points to, so it must outlive the spawn and stay
    // unchanged once the pointers are taken. The null pointer marks the end of the list.
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // -1 marks an end that was not opened, so the error path closes just those that exist.
    std::array<int, 2> output{-1, -1};
    std::array<int, 2> errors{-1, -1};
    // With O_CLOEXEC the program does not inherit the pipe ends themselves. The copies that dup2
    // makes as its standard output and error lack the flag and stay open.
    if (pipe2(output.data(), O_CLOEXEC) != 0 || pipe2(errors.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        for (const int end : {output[0], output[1], errors[0], errors[1]}) {
            if (end >= 0)
                close(end);
        }
        return {-1, {}, {}};
    }
    const QByteArray folder = QFile::encodeName(folder_.path());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads its standard input finds the end at once instead of waiting for a
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    pid_t pid = -1;
    const int failure = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its writing ends. While it held them, read() would never report the
    // end and the loop below would not finish.
    close(output[1]);
    close(errors[1]);

    // Both pipes are drained together, so that a program that fills one while the test waits on the other goes on.
    std::array<std::string, 2> texts;
    std::array<pollfd, 2> ends{pollfd{output[0], POLLIN, 0}, pollfd{errors[0], POLLIN, 0}};
    // open counts the pipes not yet at their end. If the program did not start, the loop is
    // skipped and the reading ends are closed further down.
    for (int open = 2; failure == 0 && open > 0;) {
        if (poll(ends.data(), ends.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            break;
        }
        for (std::size_t i = 0; i < ends.size(); ++i) {
            // poll() ignores negative descriptors, so a finished pipe stays in its place. A
            // hang-up without data also sets revents, and read() then returns 0. An interrupted
            // read changes nothing and is tried again in the next round.
            if (ends[i].fd < 0 || ends[i].revents == 0)
                continue;
            std::array<char, 1 << 16> block;
            const ssize_t count = read(ends[i].fd, block.data(), block.size());
            if (count > 0) {
                texts[i].append(block.data(), static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                close(ends[i].fd);
                ends[i].fd = -1;
                --open;
            }
        }
    }
    // Needed after a failed start or poll. Closing before the wait keeps a program that is still
    // writing from blocking on a full pipe.
    for (const pollfd& end : ends) {
        if (end.fd >= 0)
            close(end.fd);
    }
    if (failure != 0) {
        // posix_spawnp returns the error number instead of setting errno.
        ADD_FAILURE() << program.toStdString() << ": " << std::strerror(failure);
        return {-1, {}, {}};
    }

    int status = 0;
    pid_t waited = -1;
    do
        waited = waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0) {
        ADD_FAILURE() << program.toStdString() << ": " << std::strerror(errno);
        return {-1, std::move(texts[0]), std::move(texts[1])};
    }
    // A program that calls exit(3) gives 3; one ended by a signal has no exit code and gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::move(texts[0]), std::move(texts[1])};
}

// The script receives the varnoque program and then the files. It must exit with 0 and print
// nothing, so any output counts as a disagreement.
void ActionTest::expectComparisonAgrees(const QString& script, const QStringList& files) const
{
    const QStringList command = {sourcePath(script), buildPath("bin/varnoque")};
    const ProgramResult result = runProgram("/usr/bin/python3", command + files);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, "");
}

std::string ActionTest::python(const QString& script, const QStringList& arguments) const
{
    // -B keeps Python from leaving bytecode files that files() would list, and -X utf8 makes its
    // text UTF-8 whatever the locale. A failed script is recorded, and its output is returned all
    // the same.
    const ProgramResult result =
        runProgram("/usr/bin/python3", QStringList{"-B", "-X", "utf8", "-c", script} + arguments);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.output;
}

std::string ActionTest::pythonWithSupport(const QString& script, const QStringList& arguments) const
{
    // Puts the support folder first in the search path, so that the script can import modules from
    // there. Both values are filled in by one arg() call, which leaves a %1 inside the script
    // alone.
    return python(
        QString("import sys\nsys.path.insert(0, %1)\n%2").arg("'" + sourcePath("tests/support") + "'", script),
        arguments);
}
