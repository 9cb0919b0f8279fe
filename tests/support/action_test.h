#pragma once

#include "tests/support/locations.h"
#include "tests/support/printers.h"
#include "tests/support/scripted_ui.h"

#include <varnoque/engine.h>
#include <varnoque/graph.h>

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

/// Cells as text; a missing value is a null QString.
using Rows = QList<QStringList>;

struct RunOptions {
    bool noOutput = false;
    /// Stops the run, as Ctrl-C does, once the last action has published this many rows; 0: before it starts.
    int stopAfterRows = -1;
    QString version; ///< of the graph document; empty: the newest
    QHash<QString, QString> variables;
};

/// What a run left behind. The table is the one that the graph's last action published.
struct RunResult {
    int exitCode = 0; ///< as the varnoque command would end
    bool warningFlag = false;
    bool errorFlag = false;
    /// One message after the other, trimmed, each after "E ", "W " or "I " and before a line feed.
    std::string log;

    QStringList columns;
    std::string types; ///< one meta-type letter per column
    Rows rows;

    /// The table as readCSV would read it, with line feeds: a missing value is nothing, the empty text is "".
    std::string csv() const;
};

std::ostream& operator<<(std::ostream& stream, const RunResult& result);

/// Matches a RunResult with exit code 0 and an empty log.
testing::Matcher<const RunResult&> Succeeded();
/// Matches exit code 0, the warning flag, and a log that holds `text`.
testing::Matcher<const RunResult&> WarnedWith(const std::string& text);
/// Matches exit code 1, the error flag, and a log that holds `text`.
testing::Matcher<const RunResult&> FailedWith(const std::string& text);

struct ProgramResult {
    int exitCode = 0;
    std::string output;
    std::string errors;
};

/// Runs actions of the real, loaded plug-in in a folder of the test's own:
///
///     EXPECT_THAT(run({table("id,name\n1,Ann\n", "KU"), "<writeParquet file='t.parquet'/>"}), Succeeded());
///     EXPECT_EQ(run({"<readParquet fileName='t.parquet'/>"}).csv(), "id,name\n1,Ann\n");
class ActionTest : public testing::Test {
protected:
    /// Loads the elements as a graph in the test's folder. An element without `idx` gets its position, counted from
    /// 1, and one with an input pin and no `from` (from='' for none) is fed by the one before it.
    std::unique_ptr<VarnoqueGraph> load(const QStringList& elements, const RunOptions& options = {});
    RunResult run(const QStringList& elements, const RunOptions& options = {});
    RunResult run(VarnoqueGraph& graph, const RunOptions& options = {});

    /// The element of an action that publishes this CSV text.
    QString table(const std::string& csv, const QString& types = {}, const QString& sortedOn = {});
    /// What saveXML writes for an action loaded from `element`, without the host's attributes.
    std::string saved(const QString& element, const RunOptions& options = {});
    static std::string saved(ActionItem& action);

    /// Runs the graph again and again, with the first, the second, ... write failing, and expects an error every
    /// time. `before` and `afterFailure` are called around each run. Answers the number of failed runs.
    int failEveryWrite(const QStringList& elements, const std::function<void()>& before = {},
                       const std::function<void()>& afterFailure = {});

    QString path(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    /// Creates missing folders too. Answers the full path.
    QString writeFile(const QString& name, std::string_view bytes) const;
    /// `name` is relative to the test's folder, or absolute.
    std::string readFile(const QString& name) const;
    /// What the test's folder holds, at any depth, sorted; the files of table() are not among them.
    QStringList files() const;

    /// Runs a program in the test's folder.
    ProgramResult runProgram(const QString& program, const QStringList& arguments) const;
    /// Runs a script with Debian's Python in the test's folder, expects it to succeed and answers what it printed.
    std::string python(const QString& script, const QStringList& arguments = {}) const;
    /// Likewise, where the script may import the modules of tests/support, as rar4.
    std::string pythonWithSupport(const QString& script, const QStringList& arguments = {}) const;
    /// Runs a comparison script of the source tree (a path from its top) on the varnoque command and `files`, and
    /// expects it to succeed and print nothing: it prints the differences it finds.
    void expectComparisonAgrees(const QString& script, const QStringList& files) const;

    ScriptedUi ui;

private:
    QTemporaryDir folder_;
    QTemporaryDir tableFolder_;
    int tableCount_ = 0;
};

/// The actions of the loaded plug-in and of the host.
const ActionCatalogue& testCatalogue();
