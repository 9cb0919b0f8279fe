/*
 * Runs the varnoque command on outputs that the system refuses to write, and compares the exit
 * code and the whole error text, reason included. Each test takes its cases from writers(), turns
 * one into a graph file with graph(), and builds the message to look for with expected(). The
 * read-only cases need a private mount namespace from unshare and skip where the machine gives
 * none.
 */
#include "office_test.h"

#include <QStandardPaths>

namespace {

using testing::HasSubstr;

/// Earlier outputs that cannot be replaced: each writer keeps its message and adds the system's reason.
class UnwritableOutput : public OfficeTest {
protected:
    void SetUp() override
    {
        letter("letter.docx", "[['Dear %name%'], ['%T1%']]");
        py("chart_book('book.xlsx', 'bar', ['Sales'])");
        // One row serves all three writers: writeDoc reads the first three columns, the chart
        // reads Region and Sales, and writeDocTable takes the table whole.
        writeFile("rows.csv", "templateFile,wordFile,name,Region,Sales\nletter.docx,out/a.docx,Ann,North,1\n");
    }

    struct Writer {
        QString element;
        QString output;
        std::string message; ///< before the output's name
    };

    // The messages are compared to the letter, so they must stay as the program prints them. The
    // output of writeDoc is not in its element but must equal wordFile in rows.csv. writeReport
    // has to stay first, because the last test takes front() and edits its output attribute.
    static std::vector<Writer> writers()
    {
        return {
            {"<writeReport idx='2' from='1' template='book.xlsx' output='out/r.xlsx'><Chart type='0' name='Sales'>"
             "<axis pinIdx='0'>Region</axis><axis pinIdx='0'>Sales</axis></Chart></writeReport>",
             "out/r.xlsx", "ERROR: Cannot write Report file '"},
            {"<writeDoc idx='2' from='1'><text><c>name</c></text><image/></writeDoc>", "out/a.docx",
             "ERROR: Cannot write Ouput file '"},
            {"<writeDocTable idx='2' from='1' template='letter.docx' output='out/t.docx'/>", "out/t.docx",
             "ERROR: Cannot write Report file '"},
        };
    }

    // Writes g.xml anew on each call, so only the latest writer's graph exists at a time.
    QString graph(const Writer& writer) const
    {
        return writeFile("g.xml",
                         ("<graph><readCSV idx='1' fileName='rows.csv'/>" + writer.element + "</graph>").toStdString());
    }

    // The program names the full path: for writeDocTable and "Is a directory" this gives "ERROR:
    // Cannot write Report file '", the test folder with out/t.docx, "'.", and then "Reason: Is a
    // directory" on a line of its own.
    std::string expected(const Writer& writer, const std::string& reason) const
    {
        return writer.message + path(writer.output).toStdString() + "'.\nReason: " + reason + "\n";
    }
};

TEST_F(UnwritableOutput, SaysThatAFolderStandsInTheWay)
{
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.output.toStdString());
        // Makes a folder with the very name of the output file, for example out/r.xlsx.
        QDir().mkpath(path(writer.output));
        const ProgramResult result = runProgram(buildPath("bin/varnoque"), {"run", graph(writer)});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.errors, HasSubstr(expected(writer, "Is a directory"))) << result.errors;
        EXPECT_TRUE(QFileInfo(path(writer.output)).isDir());
    }
}

// The folder of the outputs is mounted read-only, as a share that has become so, in a mount namespace of the
// command's own.
TEST_F(UnwritableOutput, SaysThatTheFolderHasBecomeReadOnly)
{
    // Finding the tool is not enough, as the system may forbid such namespaces; running "true" in
    // one shows whether it works.
    if (QStandardPaths::findExecutable("unshare").isEmpty() || runProgram("unshare", {"-rm", "true"}).exitCode != 0)
        GTEST_SKIP() << "this machine gives no mount namespace to an unprivileged user";
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.output.toStdString());
        const QString g = graph(writer);
        // An ordinary run comes first: it proves that the graph works, and leaves both the folder
        // to mount and the earlier output to compare with.
        ASSERT_EQ(runProgram(buildPath("bin/varnoque"), {"run", g}).exitCode, 0);
        const std::string before = readFile(writer.output);
        const QString folder = path("out");
        // The folder is first bound onto itself, because only a mount point can be remounted
        // read-only. The word "sh" after the script fills $0, so folder, command and graph are $1
        // to $3. exec makes the exit code that of the command, and the mount vanishes with the
        // namespace.
        const ProgramResult result =
            runProgram("unshare", {"-rm", "sh", "-c",
                                   "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && "
                                   "exec \"$2\" run \"$3\"",
                                   "sh", folder, buildPath("bin/varnoque"), g});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.errors, HasSubstr(expected(writer, "Read-only file system"))) << result.errors;
        EXPECT_TRUE(readFile(writer.output) == before) << "the earlier output was changed";
    }
}

/// writeReport makes the folder of its output; where it cannot, the message says why.
TEST_F(UnwritableOutput, SaysWhyTheFolderCannotBeMade)
{
    if (QStandardPaths::findExecutable("unshare").isEmpty() || runProgram("unshare", {"-rm", "true"}).exitCode != 0)
        GTEST_SKIP() << "this machine gives no mount namespace to an unprivileged user";
    Writer writer = writers().front();
    // Element and output must change together, since expected() builds its path from the latter.
    writer.element.replace("output='out/r.xlsx'", "output='new/r.xlsx'");
    writer.output = "new/r.xlsx";
    // Here the whole working folder becomes read-only, so that "new" cannot be made in it. graph()
    // writes g.xml while the arguments are built, before the mount. No filler is passed, so the
    // command is $0 and the graph $1.
    const ProgramResult result = runProgram(
        "unshare", {"-rm", "sh", "-c", "mount --bind . . && mount -o remount,bind,ro . && exec \"$0\" run \"$1\"",
                    buildPath("bin/varnoque"), graph(writer)});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.errors, HasSubstr(expected(writer, "Read-only file system"))) << result.errors;
}

} // namespace
