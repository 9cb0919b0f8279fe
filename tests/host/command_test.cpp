/*
 * Runs the built program as a child process and judges it from outside: by exit code, standard
 * output, standard error and the files it leaves. Most tests write a graph document and then run
 * it, while others call the list and panel commands. The exit codes expected here are 0 for
 * success, 1 for a run that fails, 2 for a graph or usage that is refused, and 130 after an
 * interrupt. Runs within a test share a directory, so files written by one run are there for the
 * next.
 */
#include "tests/support/action_test.h"

#include <QImage>
#include <QProcess>

#include <csignal>

using testing::HasSubstr;

namespace {

class Command : public ActionTest {
protected:
    ProgramResult varnoque(const QStringList& arguments) { return runProgram(buildPath("bin/varnoque"), arguments); }

    // Overwrites the same graphs/g.xml on each call. The graph lies in a subdirectory, so a name
    // such as 'in.csv' is found only if it is taken relative to the graph.
    ProgramResult runGraph(const std::string& document, const QStringList& options = {})
    {
        return varnoque(QStringList{"run", writeFile("graphs/g.xml", document)} + options);
    }
};

TEST_F(Command, RunsChainsInOrderWithVariablesAndNamesRelativeToTheGraph)
{
    writeFile("graphs/in.csv", "a\n1\n");
    // The elements stand out of order on purpose: 'from' links 1 to 2 and 3 to 4. Action 3 reads
    // the file that action 2 writes, so the second chain works only after the first has finished.
    const std::string graph = "<graph>"
                              "<writeCSV idx='2' from='1' fileName='${name}.csv'/><readCSV idx='1' fileName='in.csv'/>"
                              "<readCSV idx='3' fileName='${name}.csv'/><writeCSV idx='4' from='3' fileName='-'/>"
                              "</graph>";

    // Without output the first chain leaves no file, so the second has nothing to read and the run
    // fails. This must come before the real run, whose x=y.csv would let it succeed.
    EXPECT_EQ(runGraph(graph, {"--set", "name=x=y", "--no-output"}).exitCode, 1);
    EXPECT_EQ(files(), QStringList({"graphs/g.xml", "graphs/in.csv"}));

    // Only the first equals sign parts name from value: "name=x=y" sets name to "x=y", and the
    // file becomes x=y.csv.
    const ProgramResult result = runGraph(graph, {"--set", "name=x=y"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "a\r\n1\r\n");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(readFile("graphs/x=y.csv"), result.output);

    // A dry run reads and passes the rows on, and silences standard output too.
    const ProgramResult dry = runGraph("<graph><readCSV idx='1' fileName='in.csv'/><writeCSV idx='2' from='1' "
                                       "fileName='-'/></graph>",
                                       {"--no-output"});
    EXPECT_EQ(dry.exitCode, 0) << dry.errors;
    EXPECT_EQ(dry.output, "");
}

TEST_F(Command, GraphThatCannotBeReadIsRefusedWithItsLine)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<readCSV idx='2'>", "line 4:"},
        {"<readNothing idx='2'/>", "line 3: unknown action 'readNothing'"},
        {"<readCSV idx='1'/>", "line 3: two actions have the idx 1"},
        {"<writeCSV idx='2' from='9'/>", "line 3: 'from' names action 9"},
        {"<writeCSV idx='2' from='one'/>", "line 3: 'one' is not the number of an action"},
        {"<writeCSV idx='2' from='2'/>", "line 3: 'from' is circular"},
        {"<writeCSV idx='2' from='3'/>\n<writeCSV idx='3' from='2'/>", "line 4: 'from' is circular"},
        {"<writeCSV idx='2' from='1'/>\n<writeCSV idx='3' from='1'/>", "line 4: the output of action 1 is used twice"},
    };
    for (const auto& [elements, message] : cases) {
        const ProgramResult result = runGraph("<graph>\n<readCSV idx='1'/>\n" + elements + "\n</graph>");
        EXPECT_EQ(result.exitCode, 2) << elements;
        EXPECT_THAT(result.errors, HasSubstr("g.xml: " + message));
    }
}

/// A misspelt parameter would silently take its default: the host names every attribute that nobody read.
TEST_F(Command, WarnsOfEachAttributeThatNoActionReadsAndKeepsTheOutcome)
{
    writeFile("graphs/in.csv", "a,b\n1,2\n");
    // Puts the same extra attributes into both actions. An empty text gives the correct graph,
    // whose outcome is the measure for the misspelt one.
    const auto graph = [](const std::string& misspelt) {
        return "<graph>\n<readCSV idx='1' fileName='in.csv' types='KF' sortedOn=''" + misspelt +
               "/>\n<writeCSV idx='2' from='1' fileName='-'" + misspelt + "/>\n</graph>";
    };
    const ProgramResult right = runGraph(graph(""));
    EXPECT_EQ(right.errors, "");
    const ProgramResult wrong = runGraph(graph(" type='FF' fileNmae='x'"));
    EXPECT_EQ(wrong.exitCode, right.exitCode);
    EXPECT_EQ(wrong.output, right.output);
    // The whole error output is compared, so the warnings must follow the order of the actions
    // and, within an action, that of the attributes.
    EXPECT_EQ(wrong.errors, "Warning: line 2: readCSV (action 1) has no parameter 'type', which is ignored\n"
                            "Warning: line 2: readCSV (action 1) has no parameter 'fileNmae', which is ignored\n"
                            "Warning: line 3: writeCSV (action 2) has no parameter 'type', which is ignored\n"
                            "Warning: line 3: writeCSV (action 2) has no parameter 'fileNmae', which is ignored\n");

    // An action of the plug-in, numbered by the host, whose run fails as it would without the misspelling.
    const ProgramResult excel = runGraph("<graph><readExcel fileName='none.xlsx' sheetNmae='Feb' sheetMode='1'>"
                                         "<c>unread child</c></readExcel></graph>");
    // The run fails because none.xlsx does not exist, yet the warning still has to appear.
    EXPECT_EQ(excel.exitCode, 1);
    EXPECT_THAT(excel.errors,
                HasSubstr("Warning: line 1: readExcel (action 1) has no parameter 'sheetNmae', which is ignored\n"));
    // A parameter that the action knows must not be reported merely because the run failed early.
    EXPECT_THAT(excel.errors, testing::Not(HasSubstr("'sheetMode'")));
}

/// A number parameter that holds no number takes its default, and a variable that is not set stays in the file name:
/// both without a word but for these warnings, which change no outcome.
TEST_F(Command, WarnsOfNumbersThatAreNoneAndOfVariablesThatNothingFills)
{
    writeFile("graphs/in.csv", "a,b\n1,2\n");
    // The rows pass through writeParquet on their way to writeCSV, so standard output shows
    // whether a doubtful parameter disturbed them.
    const auto graph = [](const std::string& parquet) {
        return "<graph>\n<readCSV idx='1' fileName='in.csv' types='KF' sortedOn=''/>\n<writeParquet idx='2' from='1' "
               "createDir='1' " +
               parquet + "/>\n<writeCSV idx='3' from='2' fileName='-'/>\n</graph>";
    };
    const QStringList setName = {"--set", "NAME=x"};
    // Blanks around a number, a plus sign and a fraction of zero are accepted: ' 64 ' and '+8.0'
    // bring no warning.
    const ProgramResult right =
        runGraph(graph("file='out/${NAME}.parquet' rowGroupSize=' 64 ' pageSize='+8.0'"), setName);
    ASSERT_EQ(right.exitCode, 0) << right.errors;
    EXPECT_EQ(right.errors, "");

    const std::string line = "Warning: line 3: writeParquet (action 2) ";
    // In the last case SIZE is set, yet rowGroupSize is still reported with the text '${SIZE}':
    // variables are not filled into this number parameter. NAME stands twice in the file name but
    // is reported once, and DAY, which is set, is not reported.
    const struct {
        std::string parameters;
        QStringList options;
        std::string warnings;
    } cases[] = {
        {"file='out/${NAME}.parquet' rowGroupSize='big'", setName,
         line + "has 'big' for parameter 'rowGroupSize', which is no number\n"},
        {"file='a.parquet' rowGroupSize='64MB' pageSize=''",
         {},
         line + "has '64MB' for parameter 'rowGroupSize', which is no number\n" + line +
             "has '' for parameter 'pageSize', which is no number\n"},
        // Integers are read as far as their digits go: 1 MB and 2 kB.
        {"file='a.parquet' rowGroupSize='1e3' pageSize='2.5'",
         {},
         line + "has '1e3' for parameter 'rowGroupSize', which is no whole number\n" + line +
             "has '2.5' for parameter 'pageSize', which is no whole number\n"},
        {"file='out/${NAME}/${NAME}-${DAY}.parquet' rowGroupSize='${SIZE}'",
         {"--set", "SIZE=64", "--set", "DAY=1"},
         line + "has '${SIZE}' for parameter 'rowGroupSize', which is no number\n" + line +
             "has ${NAME} in parameter 'file', which no variable fills\n"},
    };
    // The outcome must equal that of the correct graph, and the error output must hold these
    // warnings and nothing else.
    for (const auto& [parameters, options, warnings] : cases) {
        const ProgramResult result = runGraph(graph(parameters), options);
        EXPECT_EQ(result.exitCode, 0) << parameters;
        EXPECT_EQ(result.output, right.output) << parameters;
        EXPECT_EQ(result.errors, warnings) << parameters;
    }
    // The unset NAME stays literally in both the directory and the file name, while DAY=1 is
    // filled in, giving out/${NAME}/${NAME}-1.parquet.
    EXPECT_TRUE(QFile::exists(path("graphs/out/${NAME}/${NAME}-1.parquet")));

    // A number kept as a text, so that it may hold a variable, is judged once the variable is known. Flags, and the
    // parameters of the elements inside an action.
    const std::string excel = "<graph><readExcel fileName='none.xlsx' sheetIdx='${SHEET}' sheetMode='0'/></graph>";
    // The value is " 2" with a leading blank, which still counts as a number. Only the absence of
    // the warning matters here, as the workbook does not exist.
    EXPECT_EQ(runGraph(excel, {"--set", "SHEET= 2"}).errors.find("Warning: line"), std::string::npos);
    const ProgramResult two = runGraph(excel, {"--set", "SHEET=two"});
    EXPECT_EQ(two.exitCode, 1);
    EXPECT_THAT(
        two.errors,
        HasSubstr("Warning: line 1: readExcel (action 1) has 'two' for parameter 'sheetIdx', which is no number\n"));
    // Unlike pageSize='+8.0' above, a fraction of zero is reported for this parameter.
    EXPECT_THAT(runGraph(excel, {"--set", "SHEET=2.0"}).errors,
                HasSubstr("Warning: line 1: readExcel (action 1) has '2.0' for parameter 'sheetIdx', which is no whole "
                          "number\n"));
    EXPECT_THAT(
        runGraph(excel).errors,
        HasSubstr("Warning: line 1: readExcel (action 1) has ${SHEET} in parameter 'sheetIdx', which no variable "
                  "fills\n"));
    // An unfilled variable gives its own warning only, not a second one saying that '${SHEET}' is
    // no number.
    EXPECT_THAT(runGraph(excel).errors, testing::Not(HasSubstr("which is no number")));

    writeFile("graphs/in.json", R"({"a": [{"x": 1}]})");
    const ProgramResult json =
        runGraph("<graph><readJSON idx='1' fileName='in.json'>\n<Level initialPath='${ROOT}'>\n"
                 "<e path='x' tagName='maybe'/></Level></readJSON>\n"
                 "<writeJSON idx='2' from='1' fileName='out/${SplitVal}.json' createDir='true' splitFile='1' "
                 "splitCol='x' advancedNaming='1'/></graph>",
                 {"--set", "ROOT=a"});
    EXPECT_EQ(json.exitCode, 0) << json.errors;
    EXPECT_THAT(json.errors, testing::StartsWith("Warning: line 3: readJSON (action 1) has 'maybe' for parameter "
                                                 "'tagName', which is no number\nWarning writing"));
    EXPECT_THAT(json.errors, testing::Not(HasSubstr("which no variable fills")));
    EXPECT_TRUE(QFile::exists(path("graphs/out/1.json")));
}

TEST_F(Command, ListGivesEachActionWithItsIndexInThePlugIn)
{
    // Indexes are padded to two characters, so "1  " and "14 " take the same width. The blank
    // after each name ensures that the name ends there.
    const ProgramResult result = varnoque({"list"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.output, HasSubstr("1  readExcel "));
    EXPECT_THAT(result.output, HasSubstr("4  writeExcel "));
    EXPECT_THAT(result.output, HasSubstr("14 writeSASXPT "));
}

TEST_F(Command, BadUsageIsExitTwo)
{
    // The graph holds one action, a readCSV with idx 1. Asking for the panel of action 7 is
    // therefore refused, and so is asking for that of action 1, although it exists.
    writeFile("g.xml", "<graph><readCSV idx='1'/></graph>");
    const QStringList cases[] = {{},
                                 {"walk"},
                                 {"run"},
                                 {"run", "absent.xml"},
                                 {"run", "g.xml", "--set", "novalue"},
                                 {"list", "extra"},
                                 {"panel", "g.xml", "7", "--screenshot", "p.png"},
                                 {"panel", "g.xml", "1", "--screenshot", "p.png"}};
    for (const QStringList& arguments : cases)
        EXPECT_EQ(varnoque(arguments).exitCode, 2) << arguments.join(' ').toStdString();
}

TEST_F(Command, ScreenshotsShowEveryTabNestedOnesIncluded)
{
    // Three Level elements give three nested tabs under the standard parameters, and the advanced
    // parameters make a fourth picture.
    writeFile("g.xml", "<graph><readJSON idx='1' fileName='in.json'><Level initialPath='a'><e path='x'/></Level>"
                       "<Level initialPath='b'><e path='y'/></Level><Level initialPath='c'/></readJSON></graph>");
    const ProgramResult result = varnoque({"panel", path("g.xml"), "1", "--screenshot", path("p.png")});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // The output has one line for each picture: its path, a tab character and the titles of the
    // open tabs from outer to inner. The first picture keeps the given name, and later ones get
    // -2, -3 and so on before the extension.
    EXPECT_EQ(result.output, (path("p.png") + "\tStandard Parameters / Level 1\n" + path("p-2.png") +
                              "\tStandard Parameters / Level 2\n" + path("p-3.png") +
                              "\tStandard Parameters / Level 3\n" + path("p-4.png") + "\tAdvanced Parameters\n")
                                 .toStdString());
    // A further picture equal to the first would mean that the tab was not switched before it was
    // taken.
    const QImage first(path("p.png"));
    EXPECT_FALSE(first.isNull());
    for (const char* further : {"p-2.png", "p-3.png", "p-4.png"})
        EXPECT_NE(QImage(path(further)), first) << further;
}

TEST_F(Command, InterruptStopsTheRunAndItsThread)
{
    // The input is '-', standard input, which the test keeps open. The run therefore cannot end by
    // reaching the end of its data, only through the signal.
    writeFile("g.xml", "<graph><readCSV idx='1' fileName='-'/><writeCSV idx='2' from='1' fileName='out.csv'/></graph>");
    QProcess process;
    process.start(buildPath("bin/varnoque"), {"run", path("g.xml")});
    // Sends 10,000 rows of four bytes, 40,000 bytes in all, and waits for some of them to be
    // written so that they do not just pile up in this process.
    const auto feedRows = [&process] {
        process.write(QByteArray("row\n").repeated(10'000));
        process.waitForBytesWritten();
    };
    // The output file shows that the run is under way, so the signal does not arrive during
    // start-up. The check of the state ends the loop if the program stops early.
    while (!QFile::exists(path("out.csv")) && process.state() != QProcess::NotRunning)
        feedRows();

    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    // Rows keep flowing, so a reader waiting for input wakes up and can notice the interrupt.
    // waitForFinished also returns false when the process has already ended, hence the second
    // condition.
    while (!process.waitForFinished(10) && process.state() != QProcess::NotRunning)
        feedRows();
    // A normal exit means that the program handled the signal and returned by itself. The code 130
    // is the shell convention of 128 plus 2, the number of SIGINT.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    // The file must end with a complete row, so the interrupt may not cut one in half.
    EXPECT_TRUE(readFile("out.csv").ends_with("row\r\n"));
}

} // namespace
