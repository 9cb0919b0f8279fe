/*
 * Checks the workbooks that writeExcel makes, and how it warns, fails and saves its parameters.
 * Most tests pass a CSV text with a letter for the type of each column, then look at the result as
 * raw XML, where the exact markup matters, or through a Python expression that tells what a reader
 * of the file gets. A further write in the same test replaces the workbook, so a check belongs to
 * the write before it.
 */
#include "workbook_test.h"

#include <QFile>
#include <QScopeGuard>

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

using NewWorkbook = WorkbookTest;

TEST_F(NewWorkbook, HoldsEveryKindOfValueAndPassesTheRowsOn)
{
    // 4294967291 is written as a number, but 4294967294 in the same column reads back as None, as
    // do the missing price, nan and the empty names. The rows passed on still hold nan and the
    // rest unchanged.
    const std::string csv = "id,price,name\n1,2.5,Zoë 😀\n4294967291,-1e+300,\n4294967294,,\"\"\n7,nan,a<b&c\n";
    const RunResult result = write(csv, "KFU");

    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.csv(), csv);
    EXPECT_EQ(inspect("book.sheetnames, values(sheet)"),
              "['Sheet1'] [['id', 'price', 'name'], [1, 2.5, 'Zoë 😀'], [4294967291, -1e+300, None], "
              "[None, None, None], [7, None, 'a<b&c']]");
    EXPECT_THAT(files(), ElementsAre("book.xlsx"));
    expectNoOfficeFaults();
}

TEST_F(NewWorkbook, EscapesWhatXmlOrExcelWouldMisread)
{
    // A text that looks like an escape gets its first underscore escaped, or a reader would decode
    // _x0041_ to A; three digits, a G or a missing last underscore make no escape. '>' becomes an
    // entity only after "]]". U+FFFE turns into a plain underscore, U+FFFF into _xFFFF_. Spaces at
    // either end need xml:space to survive.
    const std::pair<std::string, std::string> cases[] = {
        {"a\tb\nc", "<t>a_x0009_b_x000A_c</t>"},
        {"_x0041_ _x004 _x00G1_ _x0041", "<t>_x005F_x0041_ _x004 _x00G1_ _x0041</t>"},
        {"a>b]]>", "<t>a>b]]&gt;</t>"},
        {"1\xEF\xBF\xBE\xEF\xBF\xBF", "<t>1__xFFFF_</t>"},
        {" left", R"(<t xml:space="preserve"> left</t>)"},
        {"right ", R"(<t xml:space="preserve">right </t>)"},
    };
    std::string csv = "text\n";
    for (const auto& [text, xml] : cases)
        csv += '"' + text + "\"\n";
    ASSERT_THAT(write(csv, "U"), Succeeded());

    const std::string sheet = sheetXml();
    for (const auto& [text, xml] : cases)
        EXPECT_THAT(sheet, HasSubstr(xml));
    expectNoOfficeFaults();
}

TEST_F(NewWorkbook, EscapesSurrogatesThatAreNotPaired)
{
    // readExcel decodes such escapes into lone surrogates, which XML cannot hold.
    makeBook("sheet['A1'], sheet['A2'], sheet['A3'] = 't', 'a_xD800_b', '_xDC00_c_xD83D__xDE00_'");
    // writeExcel writes book.xlsx itself, so the source is read from a copy under another name.
    writeFile("source.xlsx", readFile("book.xlsx"));
    ASSERT_THAT(run({"<readExcel fileName='source.xlsx'/>", writeExcel()}), Succeeded());
    // Lone halves go back to escapes, while D83D followed by DE00 is a pair and is written as one
    // four-byte character.
    EXPECT_THAT(sheetXml(), AllOf(HasSubstr("<t>a_xD800_b</t>"), HasSubstr("<t>_xDC00_c\xF0\x9F\x98\x80</t>")));
    expectNoOfficeFaults();
}

TEST_F(NewWorkbook, FormatsFloatsAsAsked)
{
    // 0.125 lies exactly between two results and is rounded to the even digit, 0.12.
    const std::string csv = "x\n0.125\nnan\n-inf\ninf\n";
    ASSERT_THAT(write(csv, "F", "floatToString='%.2f' noNans='0' firstLineContainsColumnNames='0'"), Succeeded());
    EXPECT_EQ(inspect("values(sheet)"), "[[0.12], ['nan'], ['-inf'], ['inf']]");

    // The formatted value is no longer a number, so the cell must hold it as text, with the '<'
    // escaped.
    ASSERT_THAT(write("x\n2\n", "F", "floatToString='&lt;%.1f EUR'"), Succeeded());
    EXPECT_EQ(inspect("sheet['A2'].value"), "<2.0 EUR");

    EXPECT_THAT(write(csv, "F", "floatToString='%s'"), FailedWith("%s"));

    // Sixteen digits of the largest doubles round up to numbers that readers take for infinity.
    ASSERT_THAT(write("x\n1.7976931348623157e308\n-1.7976931348623157e308\n", "F"), Succeeded());
    EXPECT_EQ(inspect("values(sheet)"), "[['x'], [1.7976931348623157e+308], [-1.7976931348623157e+308]]");
}

TEST_F(NewWorkbook, WritesDatesAsSerialNumbers)
{
    // Excel counts a 29 February 1900 that never was as day 60, so 28 February is 59 and 1 March
    // is 61. 18991230 lies before the count begins and stays text, and 'never' leaves no cell.
    const std::string csv = "day\n19000228\n19000301\n20240229\n18991230\nnever\n";
    // The column is listed for both conversions, and the date wins.
    const QString dates = "<ToDate><c>day</c></ToDate><ToFormula><c>day</c></ToFormula>";

    ASSERT_THAT(write(csv, "U", "dateFormat='yyyyMMdd'", dates), Succeeded());
    EXPECT_THAT(sheetXml(), AllOf(HasSubstr(R"("A2" s="1"><v>59<)"), HasSubstr(R"("A3" s="1"><v>61<)"),
                                  HasSubstr("<t>18991230</t>"), Not(HasSubstr("A6"))));
    EXPECT_EQ(inspect("sheet['A4'].value, sheet['A4'].number_format"), "2024-02-29 00:00:00 yyyy/mm/dd");

    // Without the hack the days are counted from 30 December 1899 with no invented day, which
    // gives 60 for 28 February. Both counts agree from 1 March 1900 on.
    ASSERT_THAT(write("day\n19000228\n", "K", "dateFormat='yyyyMMdd' excelHack='0' dateFormatExcel='5'", dates),
                Succeeded());
    EXPECT_THAT(sheetXml(), HasSubstr("<v>60<"));
    EXPECT_EQ(inspect("sheet['A2'].number_format"), "d-mmm-yy");

    ASSERT_THAT(write("day\n1.2.2000 18:00\n", "U", "dateFormat='d.M.yyyy HH:mm'", dates), Succeeded());
    // 1 February 2000 is day 36557, and 18 of 24 hours add 0.75.
    EXPECT_THAT(sheetXml(), HasSubstr("<v>36557.75<"));
}

TEST_F(NewWorkbook, WritesFormulas)
{
    const std::string csv = "=f,text\n=A1&1,=1+1\n1<2,=\n";
    const QString formulas = "<ToFormula><c>=f</c></ToFormula>";
    const QString cells = "[c.data_type + c.value for row in sheet.rows for c in row]";

    ASSERT_THAT(write(csv, "UU", "", formulas), Succeeded());
    // ToFormula goes by the column: 1<2 becomes a formula without an '=' of its own, and =1+1 in
    // the other column stays text.
    EXPECT_EQ(inspect(cells), "['s=f', 'stext', 'f=A1&1', 's=1+1', 'f=1<2', 's=']");
    ASSERT_THAT(write(csv, "UU", "equalisFormula='1'"), Succeeded());
    // equalisFormula goes by the text: a leading '=' makes a formula, but a lone '=' and the
    // header =f stay texts.
    EXPECT_EQ(inspect(cells), "['s=f', 'stext', 'f=A1&1', 'f=1+1', 's1<2', 's=']");
    EXPECT_THAT(write("=f\n1\n", "K", "", formulas), FailedWith("type of column '=f' is not string/unknown."));
}

TEST_F(NewWorkbook, TurnsUrlTextsIntoHyperlinks)
{
    const std::string csv = R"csv(link
"URL(""Home"",""http://a/?x=1&y=""2"""")"
"URL(""b.html"")"
"URL(""Again"",""b.html"")"
URL(abc)
url(abc)
URL()
)csv";
    ASSERT_THAT(write(csv, "U", "urlTag='1' firstLineContainsColumnNames='0'"), Succeeded());

    // The first argument is the text shown and the second the target; a single one serves as both.
    // With the prefix in small letters, or nothing between the brackets, the cell stays plain
    // text.
    EXPECT_EQ(
        inspect("[(c.value, c.hyperlink and c.hyperlink.target, c.font.u) for c in sheet['A']]"),
        "[('Home', 'http://a/?x=1&y=\"2\"', 'single'), ('b.html', 'b.html', 'single'), "
        "('Again', 'b.html', 'single'), ('bc', 'bc', 'single'), ('url(abc)', None, None), ('URL()', None, None)]");
    // Four linked cells need three relationships, since the two that lead to b.html share one. The
    // space in the search keeps the enclosing Relationships element out of the count.
    EXPECT_EQ(QString::fromStdString(part("xl/worksheets/_rels/sheet1.xml.rels")).count("<Relationship "), 3);
    expectNoOfficeFaults();
}

TEST_F(NewWorkbook, WarnsOfLongCellsOrCropsThem)
{
    // In UTF-16 units the cells have lengths of 40000, 32768 and 32767. Python counts the emoji as
    // one character, hence 32767 for the second cell below.
    const std::string csv =
        "a,b,c\n" + std::string(40000, '<') + ',' + std::string(32766, 'x') + "😀," + std::string(32767, 'y') + '\n';
    const QString lengths = "[len(c.value) for c in sheet[2]]";

    const auto warnings = [](const RunResult& result) {
        return QString::fromStdString(result.log).count("W One Cell is larger than 32768 chars");
    };
    // One warning for each long cell, however long, none for a cell just within the limit, and no more than 50 in a
    // run. The emoji takes two units.
    const RunResult result = write(csv, "UUU");
    EXPECT_EQ(warnings(result), 2) << result;
    EXPECT_FALSE(result.warningFlag);
    EXPECT_EQ(inspect(lengths), "[40000, 32767, 32767]");
    std::string longCells = "a\n";
    // Sixty long cells are enough to reach the point where the log stops, at 51 messages and a
    // last line that says so.
    for (int row = 0; row < 60; ++row)
        longCells += std::string(32768, 'x') + '\n';
    const RunResult many = write(longCells, "U");
    EXPECT_EQ(warnings(many), 51);
    EXPECT_THAT(many.log, testing::EndsWith("Some more warnings won't be reported.\n"));

    EXPECT_THAT(write(csv, "UUU", "crop='1'"), Succeeded());
    // The crop counts characters as the XML holds them: '<' takes four as an entity, so 8191 of
    // them make 32764, and one more would exceed 32767. The emoji goes as a whole, since half of
    // it would be a lone surrogate.
    EXPECT_EQ(inspect(lengths), "[8191, 32766, 32767]");

    EXPECT_THAT(write("a\n" + std::string(600000, '<') + '\n', "U"), FailedWith("output buffer too small"));
}

TEST_F(NewWorkbook, NamesTheSheetAsExcelAllowsAndTheRangeAsAsked)
{
    const QString names = "book.sheetnames[0], book.defined_names['Data'].attr_text";
    const std::string csv = "a,b,c\n1,2,3\n4,5,6\n";

    ASSERT_THAT(write(csv, "KKK", "sheetName='Jo&apos;s &lt;&amp;\"' namedRange='Data'"), Succeeded());
    // An apostrophe in the sheet name is doubled in the reference. The range covers the two data
    // rows, 2 and 3, and starts at row 1 only if the title row is included.
    EXPECT_EQ(inspect(names), "Jo's <&\" 'Jo''s <&\"'!$A$2:$C$3");

    // Each of the eight forbidden characters becomes one underscore. The apostrophe counts as one
    // here because it comes first; the one inside "Jo's" was kept.
    EXPECT_THAT(write(csv, "KKK", "sheetName='&apos;[a]:*?/\\' namedRange='Data' nrIncludeTitleRow='1'"),
                WarnedWith("using '__a______'"));
    EXPECT_EQ(inspect(names), "__a______ '__a______'!$A$1:$C$3");

    EXPECT_THAT(write(csv, "KKK", "sheetName='" + QString(40, 'n') + "'"), WarnedWith("truncating at 31 chars."));
    EXPECT_EQ(inspect("len(sheet.title)"), "31");
}

TEST_F(NewWorkbook, GivesTheCellsOnlyANameThatExcelAllows)
{
    // A name must not read as a cell reference in either notation, whatever its case. XFD is the
    // last column, so XFE1 is free, and R2D2 is no reference, but r, rc7 and C12 are. With 255
    // characters as the limit, 256 are one too many.
    const std::pair<QString, bool> cases[] = {
        {"Data", true},
        {"_x.1", true},
        {"\\name", true},
        {"Größe_2", true},
        {"XFE1", true},
        {"R2D2", true},
        {"a?", true},
        {"my range", false},
        {"1st", false},
        {".a", false},
        {"A1", false},
        {"xfd1", false},
        {"r", false},
        {"R1C1", false},
        {"rc7", false},
        {"C12", false},
        {"a&lt;b", false},
        {"a-b", false},
        {QString(256, 'n'), false},
    };
    for (const auto& [name, allowed] : cases) {
        SCOPED_TRACE(name.toStdString());
        const RunResult result = write("n\n7\n", "K", "namedRange='" + name + "'");
        EXPECT_EQ(result.warningFlag, !allowed) << result;
        // The trailing space keeps the enclosing definedNames element from matching.
        EXPECT_EQ(part("xl/workbook.xml").find("<definedName ") != std::string::npos, allowed);
    }
    EXPECT_THAT(write("n\n7\n", "K", "namedRange='my range'"),
                WarnedWith("the range name 'my range' is one that Excel does not allow: the cells get no name."));
    expectNoOfficeFaults();
}

TEST_F(NewWorkbook, WritesTheChosenRowsAndColumns)
{
    const std::string csv = "k,a,b\nno,1,2\nyes,3,4\nno,5,6\nyes,7,8\n";
    const RunResult result = write(csv, "UKK", "writeAllRows='0' testCol='k' testValue='yes' writeAllColumns='0'",
                                   "<ToWrite><c>b</c><c>a</c></ToWrite>");
    EXPECT_EQ(result.csv(), csv);
    // The columns come in the order of ToWrite, not of the table. Only the rows chosen by testCol
    // are written, while the output checked above still has them all.
    EXPECT_EQ(inspect("values(sheet)"), "[['b', 'a'], [4, 3], [8, 7]]");

    EXPECT_THAT(write(csv, "", "writeAllRows='0' testCol='x'"), FailedWith("cannot find column 'x' to test"));
    EXPECT_THAT(write(csv, "", "writeAllColumns='0'"), FailedWith("no column to write?"));
    EXPECT_THAT(write(csv, "", "writeAllColumns='0'", "<ToWrite><c>x</c></ToWrite>"),
                FailedWith("cannot find column 'x' to write"));
    EXPECT_THAT(write("a,a\n1,2\n", ""), FailedWith("book.xlsx"));
}

TEST_F(NewWorkbook, CountsColumnsBeyondZ)
{
    std::string csv;
    for (int column = 0; column <= 702; ++column)
        csv += std::to_string(column) + ',';
    // Replaces the last comma, which would otherwise start one more column. The line then serves
    // as header and as data, so a cell in row 2 holds the index of its column.
    csv.back() = '\n';
    ASSERT_THAT(write(csv + csv, ""), Succeeded());
    // The 26 single letters end at index 25 and the 676 pairs at 701, so 702 is the first to need
    // three letters.
    EXPECT_EQ(inspect("[sheet[c + '2'].value for c in ('Z', 'AA', 'ZZ', 'AAA')]"), "['25', '26', '701', '702']");

    csv.clear();
    for (int column = 1; column <= 16385; ++column)
        csv += 'c' + std::to_string(column) + ',';
    csv.back() = '\n';
    // One column beyond the limit brings a warning, yet it is written: XFE follows XFD, the
    // 16384th.
    EXPECT_THAT(write(csv + csv, ""), WarnedWith("too large (nColumns>16384)"));
    EXPECT_NE(sheetXml().find(R"(<c r="XFE2")"), std::string::npos);
}

TEST_F(NewWorkbook, NeedsARowAndAFolder)
{
    // Without a row no workbook is made, and that is no error.
    EXPECT_THAT(write("a\n", "U"), Succeeded());
    EXPECT_THAT(files(), IsEmpty());

    EXPECT_THAT(run({table("a\n1\n"), "<writeExcel fileNameDestination='x/y/b.xlsx'/>"}),
                FailedWith("ERROR writing to Excel file '" + path("x/y/b.xlsx").toStdString() + "'"));
    EXPECT_THAT(run({table("a\n1\n"), "<writeExcel fileNameDestination='x/y/b.xlsx' createDir='1'/>"}), Succeeded());
    EXPECT_EQ(inspect("values(sheet)", "x/y/b.xlsx"), "[['a'], ['1']]");
}

/// The folder of an earlier workbook has become read-only: it is mounted so in a namespace of the test's own.
TEST_F(NewWorkbook, SaysWhyAnEarlierWorkbookCannotBeReplaced)
{
    // sh takes the argument after its command text as $0, which is how a command can start the
    // program as "$0".
    const auto runReadOnly = [this](const QString& command) {
        return runProgram("unshare", {"--map-root-user", "--mount", "sh", "-c",
                                      "mount --bind -o ro . . && exec " + command, buildPath("bin/varnoque")});
    };
    if (runReadOnly("true").exitCode != 0)
        GTEST_SKIP() << "no folder can be mounted read-only here";

    ASSERT_THAT(write("a\n1\n", "K"), Succeeded());
    const std::string before = readFile("book.xlsx");
    // The graph is put together by hand for a separate process, so the table needs an idx that
    // from='1' can refer to.
    const QString rows = table("a\n2\n", "K").replace("<readCSV", "<readCSV idx='1'");
    for (const QString mode : {"mode='0'", "mode='2'", "mode='4' fileNameSource='book.xlsx'"}) {
        writeFile("g.xml", QString("<graph version='4.2'>%1<writeExcel idx='2' from='1' %2 %3/></graph>")
                               .arg(rows, "fileNameDestination='book.xlsx'", mode)
                               .toStdString());
        const ProgramResult result = runReadOnly("\"$0\" run g.xml");
        EXPECT_EQ(result.exitCode, 1) << mode.toStdString();
        EXPECT_THAT(result.errors, HasSubstr("ERROR writing to Excel file '" + path("book.xlsx").toStdString() +
                                             "'\nReason: Read-only file system\n"))
            << mode.toStdString();
        // Compared with == so that a failure does not print the bytes of both workbooks.
        EXPECT_TRUE(readFile("book.xlsx") == before);
    }
}

TEST_F(NewWorkbook, AFailedWriteLeavesNoFile)
{
    // With urlTag the text becomes a link, so the package also has a relationships part whose
    // writing can fail.
    EXPECT_GT(failEveryWrite({table("a\n\"URL(\"\"x\"\")\"\n"), writeExcel("urlTag='1'")}, {},
                             [&] { EXPECT_THAT(files(), IsEmpty()); }),
              0);
}

TEST_F(NewWorkbook, SavesItsParametersWithTheOldestVersionThatKnowsThem)
{
    const std::string element =
        "<writeExcel mode='4' fileNameSource='a.xlsx' fileNameDestination='b.xlsx' createIfNotExists='0' "
        "checkNameCollision='0' firstLineContainsColumnNames='0' forceRecompute='0' writeAllColumns='0' "
        "writeAllRows='0' "
        "createDir='1' testCol='c' testValue='v' useComma='1' noNans='0' floatToString='%g' sheetMode='0' sheetIdx='2' "
        "sheetName='S' startRow='0' namedRange='R' nrIncludeTitleRow='1' equalisFormula='1' runExcel='1' "
        "dateFormatType='1' dateFormat='yy' dateFormatExcel='3' excelHack='0' urlTag='1' crop='1'>\n"
        "  <ToWrite><c>a</c></ToWrite>\n  <ToDate><c>b</c></ToDate>\n  "
        "<ToFormula><c>c</c></ToFormula>\n</writeExcel>\n";
    EXPECT_EQ(saved(QString::fromStdString(element)), element);
    EXPECT_EQ(saved("<writeExcel/>"), "<writeExcel fileNameDestination=''/>\n");
    // A document of version 2.56 has other defaults for these two attributes, so they must be
    // written out to keep their meaning.
    EXPECT_EQ(saved("<writeExcel/>", {.version = "2.56"}),
              "<writeExcel fileNameDestination='' nrIncludeTitleRow='1' excelHack='0'/>\n");

    // The first entry has two attributes and gets the higher of their versions.
    // nrIncludeTitleRow='0' counts although it is the present default, because an old document
    // starts from 1.
    const std::pair<QString, double> versions[] = {
        {"crop='1' urlTag='1'", 4.11},   {"urlTag='1'", 3.82},     {"excelHack='1'", 3.05}, {"runExcel='1'", 2.70},
        {"nrIncludeTitleRow='0'", 2.58}, {"namedRange='R'", 2.38}, {"startRow='2'", 2.27},  {"", 2.08}};
    for (const auto& [attributes, version] : versions) {
        const auto graph = load({writeExcel(attributes)}, {.version = "2.0"});
        saved(*graph->action(1));
        EXPECT_EQ(graph->action(1)->savedVersion(), version) << attributes.toStdString();
    }
}

TEST_F(NewWorkbook, RunsExcelThroughTheScriptHostAtTheEndOfEveryRunThatWasNotStopped)
{
    const QByteArray searchPath = qgetenv("PATH");
    const auto restore = qScopeGuard([&] { qputenv("PATH", searchPath); });
    // Nothing but this folder is on the path, so no real cscript can be found, and the first run
    // finds none at all.
    qputenv("PATH", QFile::encodeName(path("bin")));
    const auto windowsPath = [&](const QString& name) { return path(name).replace('/', '\\').toStdString(); };

    EXPECT_THAT(write("a\n1\n", "K", "runExcel='1'"),
                WarnedWith("cannot run MS-Excel to finalize XLSX file '" + windowsPath("book.xlsx") + "'"));
    EXPECT_THAT(readFile("varnoque_xlsx_update.vbs"), testing::EndsWith("\nobjWorkbook.save\nobjExcel.quit\n"));

    writeFile("varnoque_xlsx_update.vbs", "edited");
    // With the old workbook gone, "there" among the calls proves that the new one was in place
    // before the script host was started.
    QFile::remove(path("book.xlsx"));
    // Notes its arguments, and whether the workbook was there by then.
    QFile::setPermissions(writeFile("bin/cscript",
                                    "#!/bin/sh\ncd \"${0%/*}/..\"\n"
                                    "{ printf '%s\\n' \"$@\"; test -s book.xlsx && echo there; } >> calls\n"),
                          QFile::ReadOwner | QFile::ExeOwner);
    const std::string call =
        "//B\n//NoLogo\n" + windowsPath("varnoque_xlsx_update.vbs") + '\n' + windowsPath("book.xlsx") + '\n';

    EXPECT_THAT(write("a\n1\n", "K", "runExcel='1'"), Succeeded());
    // A run stopped after one row must add no call, so the file still holds just the one from
    // before.
    run({table("a\n1\n2\n"), writeExcel("runExcel='1'")}, {.stopAfterRows = 1});
    EXPECT_EQ(readFile("calls"), call + "there\n");

    // Also without a row, and after the workbook could not be finished: Excel then opens what the destination holds.
    QFile::remove(path("book.xlsx"));
    QFile::remove(path("calls"));
    // No workbook exists now, so the call is noted without "there". The shell script then ends
    // with a failure status, which does not fail the run.
    EXPECT_THAT(write("a\n", "K", "runExcel='1'"), Succeeded());
    // Both actions write the same file, so the second finds it changed and fails, yet its call is
    // still made.
    EXPECT_THAT(run({table("a\n1\n"), writeExcel(), writeExcel("mode='1' runExcel='1'")}),
                FailedWith("it was changed during the run"));
    EXPECT_EQ(readFile("calls"), call + call + "there\n");
    EXPECT_EQ(readFile("varnoque_xlsx_update.vbs"), "edited");
}

} // namespace
