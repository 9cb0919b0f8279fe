#include "tests/support/action_test.h"

#include <varnoque/simulation.h>

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>

namespace {

/// Adds the host's attributes that the element leaves out.
QString wired(const QString& element, int position, int previousIdx)
{
    const XMLNode node = XMLNode::parse(element.toUtf8());
    const auto action = testCatalogue().create(node, nullptr);
    QString attributes;
    if (node.getAttribute("idx").isNull())
        attributes += QString(" idx='%1'").arg(position);
    if (node.getAttribute("from").isNull() && position > 1 && action && action->inputPinCount() > 0)
        attributes += QString(" from='%1'").arg(previousIdx);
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
        previousIdx = xmltoi(XMLNode::parse(complete.toUtf8()).getAttribute("idx"));
        document += complete;
    }
    auto graph = std::make_unique<VarnoqueGraph>((document + "</graph>").toUtf8(), folder_.path(), testCatalogue());
    graph->globals().variables = options.variables;
    return graph;
}

RunResult ActionTest::run(const QStringList& elements, const RunOptions& options)
{
    return run(*load(elements, options), options);
}

RunResult ActionTest::run(VarnoqueGraph& graph, const RunOptions& options)
{
    graph.globals().noOutput = options.noOutput;
    const ActionItem& last = *graph.actions().back();
    RunResult result;
    Engine engine(graph);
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
    const QString name = writeFile(tableFolder_.filePath(QString("%1.csv").arg(++tableCount_)), csv);
    return QString("<readCSV fileName='%1' types='%2' sortedOn='%3'/>").arg(name, types, sortedOn);
}

std::string ActionTest::saved(const QString& element, const RunOptions& options)
{
    return saved(*load({element}, options)->actions().front());
}

std::string ActionTest::saved(ActionItem& action)
{
    static const QRegularExpression hostAttributes(R"(\A(<\w+) idx='\d+'(?: from='[\d,]*')?)");
    QString element;
    QTextStream stream(&element);
    action.saveXML(stream, action.typeName());
    return element.replace(hostAttributes, "\\1").toStdString();
}

int ActionTest::failEveryWrite(const QStringList& elements, const std::function<void()>& before,
                               const std::function<void()>& afterFailure)
{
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
        failure.reset();
        EXPECT_THAT(result, FailedWith("E "));
        if (afterFailure)
            afterFailure();
        if (HasFailure())
            return nth;
    }
}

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
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "cannot read " << name.toStdString();
    return file.readAll().toStdString();
}

QStringList ActionTest::files() const
{
    const QDir folder(folder_.path());
    QStringList names;
    for (QDirIterator next(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); next.hasNext();)
        names.append(folder.relativeFilePath(next.next()));
    names.sort();
    return names;
}

ProgramResult ActionTest::runProgram(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setWorkingDirectory(folder_.path());
    process.start(program, arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(-1)) << program.toStdString() << ": " << process.errorString().toStdString();
    const bool crashed = process.exitStatus() == QProcess::CrashExit;
    return {crashed ? -1 : process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

std::string ActionTest::python(const QString& script, const QStringList& arguments) const
{
    const ProgramResult result =
        runProgram("/usr/bin/python3", QStringList{"-B", "-X", "utf8", "-c", script} + arguments);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.output;
}
