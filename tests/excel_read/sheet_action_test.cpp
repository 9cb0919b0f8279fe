/*
 * Holds readExcel and readExcelOld to the same expectations. The test parameter is a file
 * extension, from which both the workbook names and the element that reads them follow, so a
 * shared test writes its files, runs a small graph over them and compares the rows or the log.
 * File names come either from an attribute or from a table on the input pin. The last two tests
 * need no workbook: they load elements and check the text saved from them.
 */
#include "workbook_test.h"

#include <thread>

using namespace std::chrono_literals;
using testing::HasSubstr;

namespace {

/// What readExcel and readExcelOld do alike. The parameter is the extension of their files.
class BothReaders : public WorkbookTest, public testing::WithParamInterface<const char*> {
protected:
    QString file(const QString& stem) const { return stem + '.' + GetParam(); }

    QString reader(const QString& attributes) const
    {
        // An empty stem leaves just the dot and the extension, so ".xls" picks readExcelOld and
        // ".xlsx" picks readExcel.
        return (file({}) == ".xls" ? "<readExcelOld " : "<readExcel ") + attributes + "/>";
    }

    RunResult read(const QString& stem, const QString& attributes = {})
    {
        // Both variables are set for each read, so a test may use ${two} and ${B} in its
        // attributes.
        return run({reader("fileName='" + file(stem) + "' " + attributes)}, {.variables = {{"two", "2"}, {"B", "B"}}});
    }

    RunResult readFromPin(const QString& csv, const QString& attributes = {})
    {
        return run({table(csv.toStdString()), reader("fileNameFromPin='1' " + attributes)});
    }
};

INSTANTIATE_TEST_SUITE_P(, BothReaders, testing::Values("xlsx", "xls"),
                         [](const auto& test) { return std::string(test.param); });

TEST_P(BothReaders, TakeTheirColumnsFromTheFirstRowOrFromARange)
{
    // The first line is empty, so the data begins in row 2, where B holds 'name' and D holds 12.
    // By default that row sets the range B to D, which leaves out 'left' and 'right'. C2 has no
    // cell, so its column is named C1 after its position in the range, counted from zero.
    writeWorkbook(file("a"), {{"Data", "\n,name,,12,\nleft,Zoë,x,1.5,right"}});
    const std::pair<QString, std::string> cases[] = {
        {"", "name,C1,12\nZoë,x,1.5\n"},
        {"firstLineContainsColumnNames='0'", "C0,C1,C2\nname,,12\nZoë,x,1.5\n"},
        {"columnMode='1' columnStart1='A' columnEnd='${B}'", "C0,name\nleft,Zoë\n"},
        {"columnMode='2' columnStart2='D' columnNumber='2'", "12,C1\n1.5,right\n"},
    };
    for (const auto& [attributes, csv] : cases) {
        const RunResult result = read("a", attributes);
        EXPECT_THAT(result, Succeeded());
        EXPECT_EQ(result.csv(), csv) << attributes.toStdString();
    }
}

TEST_P(BothReaders, ChooseTheSheetByNumberOrName)
{
    writeWorkbook(file("a"), {{"One", "n\n1"}, {"Été 2", "n\n2"}});
    // Sheet numbers count from 1, and variables are replaced in the number and in the name alike.
    EXPECT_EQ(read("a", "sheetIdx='${two}'").csv(), "n\n2\n");
    EXPECT_EQ(read("a", "sheetMode='1' sheetName='Été ${two}'").csv(), "n\n2\n");

    const std::string rest = " inside the file " + quotedPath(file("a")) +
                             ". The 2 available sheets have the following names: 'One', 'Été 2'.";
    EXPECT_THAT(read("a", "sheetIdx='5'"), WarnedWith("Could not find the sheet number 5" + rest));
    EXPECT_THAT(read("a", "sheetMode='1' sheetName='one'"), WarnedWith("Could not find the sheet 'one'" + rest));
}

TEST_P(BothReaders, FitLaterFilesIntoTheColumnsOfTheFirstThatHasTheSheet)
{
    writeWorkbook(file("a0"), {{"Other", "z\n0"}});
    writeWorkbook(file("a1"), {{"Data", "id,name,city\n1,Ann,Oslo"}});
    writeWorkbook(file("a2"), {{"Data", "NAME,extra,Id,name\nBob,x,2,twin"}});
    writeWorkbook(file("a3"), {{"Data", "city\nRome"}});

    // By position, Bob's fourth value is dropped and Rome's row is filled up with empty values.
    const RunResult byPosition = read("a?", "sheetMode='1' sheetName='Data'");
    EXPECT_THAT(byPosition, WarnedWith("The only sheet is named 'Other'."));
    EXPECT_EQ(byPosition.csv(), "id,name,city\n1,Ann,Oslo\nBob,x,2\nRome,,\n");
    // By name, NAME and Id match whatever their case. The first of the two name columns wins, so
    // 'twin' is dropped like 'extra', and Rome moves under city.
    EXPECT_EQ(read("a?", "sheetMode='1' sheetName='Data' mergeByName='1'").csv(),
              "id,name,city\n1,Ann,Oslo\n2,Bob,\n,,Rome\n");
    EXPECT_THAT(read("none*"), FailedWith("The Excel file " + quotedPath(file("none*")) + " does not exists"));
}

TEST_P(BothReaders, ReadEverySheetThatReadExcelSheetsLists)
{
    writeWorkbook(file("a"), {{"One", "n\n1"}, {"Two", "n\n2"}});
    // No colSheet is given, so the listing must name its sheet column as the reader expects by
    // default, SheetNames.
    const RunResult result = run({"<readExcelSheets fileName='" + file("a") + "'/>",
                                  reader("fileNameFromPin='1' sheetMode='2' outputFilenames='1'")});
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.columns, QStringList({"n", "_FileNames", "_SheetNames"}));
    EXPECT_EQ(result.rows, Rows({{"1", path(file("a")), "One"}, {"2", path(file("a")), "Two"}}));
}

TEST_P(BothReaders, ReportWhatThePinLacks)
{
    EXPECT_THAT(readFromPin("file\n"), FailedWith("ERROR: Cannot read the name of the Excel file on input pin??"));
    EXPECT_THAT(readFromPin("file\n", "abortIfMissing='0'"), WarnedWith("E Warning: empty input pin??"));
    EXPECT_THAT(readFromPin("file\na\n", "colFile='f'"), FailedWith("ERROR: Column 'f' not found on input pin??"));
    EXPECT_THAT(readFromPin("file\na\n", "sheetMode='2'"), FailedWith("Column 'SheetNames' not found"));
}

TEST_P(BothReaders, StopAtAnUnreadableFileOrSkipIt)
{
    writeWorkbook(file("good"), {{"Data", "n\n1"}});
    writeFile(file("text"), "no workbook");
    // The names stand in the second column, so colFile has to be obeyed. The readable file comes
    // last: the first run stops before it and gives no row, the second reaches it only by skipping
    // the other two.
    const QString names = "x,file\n," + file("gone") + "\n," + file("text") + "\n," + file("good") + "\n";

    const RunResult stopped = readFromPin(names, "colFile='file'");
    EXPECT_THAT(stopped, FailedWith("Error: The Excel file " + quotedPath(file("gone")) + " does not exists"));
    EXPECT_EQ(stopped.rows, Rows());
    const RunResult skipped = readFromPin(names, "colFile='file' abortIfMissing='0'");
    EXPECT_THAT(skipped,
                WarnedWith("Warning: The Excel file " + quotedPath(file("text")) + " cannot be read\nReason: "));
    EXPECT_EQ(skipped.csv(), "n\n1\n");
}

TEST_P(BothReaders, WaitForAFileToArrive)
{
    // The workbook is finished under another name and then renamed, so the reader cannot meet a
    // half-written file under the name it waits for.
    writeWorkbook(file("early"), {{"Data", "n\n1"}});
    // The thread joins when it is destroyed, so it cannot outlive the fixture whose path() it
    // uses.
    const std::jthread delivery([this] {
        std::this_thread::sleep_for(300ms);
        QFile::rename(path(file("early")), path(file("late")));
    });
    EXPECT_EQ(read("late", "timeOut='60'").csv(), "n\n1\n");
}

using ExcelParameters = ActionTest;

TEST_F(ExcelParameters, AreSavedInTheirOrderUnlessDefault)
{
    // Each element is compared with its own saved text, so the attributes must stand in the order
    // of saving and have values other than the defaults.
    const std::string shared =
        " abortIfMissing='0' timeOut='-1' colFile='f' colSheet='s' sheetMode='1' columnMode='2' rowMode='3'"
        " sheetIdx='4' sheetName='R&amp;D' columnStart1='B' columnStart2='C' columnEnd='D' columnNumber='5'"
        " rowStart1='6' rowStart2='7' rowStart3='8' rowEnd='9' rowNumber='10' ecc='4'";
    const std::string elements[] = {
        "<readExcel autoDate='1' fileName=''/>\n",
        "<readExcel bufferSize='2' firstLineContainsColumnNames='0' dropEmptyLine='1' outputFilenames='1'"
        " mergeByName='1' readFormulas='1'" +
            shared +
            " dateFormat='dd' autoDate='0' excelHack='0' extractURL='1' allisDT='1' fileNameFromPin='1'"
            " fileName='a.xlsx'>\n  <ColDates><c>B</c><c>AA</c></ColDates>\n</readExcel>\n",
        "<readExcelOld fileName=''/>\n",
        "<readExcelOld firstLineContainsColumnNames='0' outputFilenames='1' mergeByName='1'" + shared +
            " fileNameFromPin='1' fileName='a.xls'/>\n",
        "<readExcelSheets fileNameFromPin='1' fileName='*.xls'/>\n",
    };
    for (const std::string& element : elements)
        EXPECT_EQ(saved(QString::fromStdString(element)), element);
}

TEST_F(ExcelParameters, OfDatesDefaultByTheVersionOfTheDocument)
{
    // Without these attributes the version decides: 2.80 gives 0 for both, 3.00 switches autoDate
    // on, and with 3.04 excelHack is at its default and no longer saved.
    EXPECT_THAT(saved("<readExcel/>", {.version = "2.80"}), HasSubstr("autoDate='0' excelHack='0' fileName"));
    EXPECT_THAT(saved("<readExcel/>", {.version = "3.00"}), HasSubstr("autoDate='1' excelHack='0' fileName"));
    EXPECT_THAT(saved("<readExcel/>", {.version = "3.04"}), HasSubstr("autoDate='1' fileName"));
}

} // namespace
