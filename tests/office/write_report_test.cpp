/*
 * Runs the writeReport action on workbooks whose chart series carry tags such as [[OrskData
 * Sales]] and checks what the series hold afterwards. A test builds book.xlsx with chart_book(),
 * then passes run() one or more tables and the element that writeReport() and chart() put
 * together. A Chart element is tied to a tag by its name, and its axes say which input pin and
 * column supply the categories and the values. The results are read back as printed Python tuples
 * through series(), so the expected strings depend on that exact format. Other tests look at
 * failures, at repeated runs and at what is saved.
 */
#include "office_test.h"

using testing::HasSubstr;

namespace {

class WriteReport : public OfficeTest {
protected:
    // Each axis is given as "pin:column", the categories or X values first and the values second:
    // "0:Sales" gives pinIdx 0 and the text Sales, while "0:" leaves the axis without a column.
    // Names go into the XML unescaped, so a caller writes S&amp;1 for S&1. The type is 0
    // throughout; tests that need another one replace it in the finished string.
    static QString chart(const QString& name, const QStringList& axes)
    {
        QString xml = QString("<Chart type='0' name='%1'>").arg(name);
        for (const QString& axis : axes) {
            // The split yields at least one piece, so [0] exists, while value(1) gives an empty
            // string if there is no colon. A column name must not contain a colon, as what follows
            // it would be lost.
            const QStringList pinAndColumn = axis.split(':');
            xml += QString("<axis pinIdx='%1'>%2</axis>").arg(pinAndColumn[0], pinAndColumn.value(1));
        }
        return xml + "</Chart>";
    }

    // Template and output names are fixed here, and tests that need others replace them in the
    // returned string.
    static QString writeReport(const QString& charts, const QString& attributes = {})
    {
        return QString("<writeReport template='book.xlsx' output='out.xlsx' %1>%2</writeReport>")
            .arg(attributes, charts);
    }

    // Prints one line per series: the series name, then for each axis its kind, its point count
    // and its points as index and value. A literal kind such as numLit means that the data was
    // written in, while strRef or numRef with None and no points is the template's own reference,
    // left as it was.
    std::string series(const QString& file = "out.xlsx") const
    {
        return py("for s in series(sys.argv[1]): print(s)", {file});
    }
};

TEST_F(WriteReport, PutsTheColumnsIntoTheTaggedSeries)
{
    // The count of 1 limits the replacement to the first tag, so only the first series gets text
    // after it.
    py("chart_book('book.xlsx', 'bar', ['Sales', 'Costs'])\n"
       "edit('book.xlsx', {'xl/charts/chart1.xml': lambda xml: xml.replace(']]', ']]Sales 2024', 1)})");
    // The value of South has spaces around it, which are trimmed away. The text n/a is no number,
    // so it is written as 0 and reported. The third row has no region, and its index 2 is absent
    // from both lists, although both still state 5 points.
    const RunResult result = run({table("Region,Sales\nNorth,1.5\nSouth, -0.5 \n,7\nR&D,n/a\n<East>,4\n"),
                                  writeReport(chart("Sales", {"0:Region", "0:Sales"}) + chart("Costs", {"0:", "0:"}))});
    ASSERT_THAT(result, WarnedWith("column 'Sales' on input pin 0 holds values that are not numbers, such as 'n/a'"));
    EXPECT_EQ(result.csv(), "WriteReportStatus\nok\n");
    // Text after the tag stays as the series name.
    EXPECT_EQ(series(),
              "('Sales 2024', {'cat': ('strLit', '5', [(0, 'North'), (1, 'South'), (3, 'R&D'), (4, '<East>')]), "
              "'val': ('numLit', '5', [(0, '1.5'), (1, '-0.5'), (3, '0'), (4, '4')])})\n"
              // An axis without a column keeps what the template holds.
              "('', {'cat': ('strRef', None, []), 'val': ('numRef', None, [])})\n");
    expectNoOfficeFaults("out.xlsx", "book.xlsx");
}

// Charts made by programs often give their series values only; the rows' categories must not be lost.
TEST_F(WriteReport, GivesASeriesWithoutCategoriesThoseOfTheRows)
{
    struct Case {
        // Names the chart for chart_book() and labels the failures of a pass; type is the matching
        // number in the Chart element.
        const char* kind;
        int type;
        QString template_; ///< Python statements that change book.xlsx
        std::string series;
        // The child elements of each series in their order, one line per series.
        std::string children;
    };
    const Case cases[] = {
        // Neither series has categories: the bound one gets texts, the unbound one stays as it is.
        {"bar", 0, "without_categories('book.xlsx', (0, 1))",
         "('', {'cat': ('strLit', '3', [(0, '2023'), (1, '2024'), (2, '2025')]), "
         "'val': ('numLit', '3', [(0, '1'), (1, '3'), (2, '5')])})\n"
         "('', {'val': ('numLit', '3', [(0, '2'), (1, '4'), (2, '6')])})\n",
         "idx order tx spPr cat val\nidx order tx spPr val\n"},
        // The categories have the kind of those of the other series.
        {"line", 2,
         "without_categories('book.xlsx')\nedit('book.xlsx', {'xl/charts/chart1.xml': lambda t: "
         "t.replace('<c:cat><c:strRef>', '<c:cat><c:numRef>').replace('</c:strRef></c:cat>', '</c:numRef></c:cat>')})",
         "('', {'cat': ('numLit', '3', [(0, '2023'), (1, '2024'), (2, '2025')]), "
         "'val': ('numLit', '3', [(0, '1'), (1, '3'), (2, '5')])})\n"
         "('', {'cat': ('numRef', None, []), 'val': ('numLit', '3', [(0, '2'), (1, '4'), (2, '6')])})\n",
         "idx order tx spPr marker cat val\nidx order tx spPr marker cat val\n"},
        {"pie", 4, "without_categories('book.xlsx')",
         "('', {'cat': ('strLit', '3', [(0, '2023'), (1, '2024'), (2, '2025')]), "
         "'val': ('numLit', '3', [(0, '1'), (1, '3'), (2, '5')])})\n",
         "idx order tx spPr cat val\n"},
        {"scatter", 9, "without_categories('book.xlsx')",
         "('', {'xVal': ('numLit', '3', [(0, '2023'), (1, '2024'), (2, '2025')]), "
         "'yVal': ('numLit', '3', [(0, '1'), (1, '3'), (2, '5')])})\n"
         "('', {'xVal': ('numRef', None, []), 'yVal': ('numLit', '3', [(0, '2'), (1, '4'), (2, '6')])})\n",
         "idx order tx spPr marker xVal yVal\nidx order tx spPr marker xVal yVal\n"},
    };
    for (const Case& c : cases) {
        // The four cases share the checks below, so a failure has to say which kind of chart it
        // came from.
        SCOPED_TRACE(c.kind);
        // The pie is built with a single series, so Costs is left out of both the template and the
        // element.
        const bool pie = std::string_view(c.kind) == "pie";
        py(QString("chart_book('book.xlsx', '%1', %2)\n%3")
               .arg(c.kind, pie ? "['Sales']" : "['Sales', 'Costs']", c.template_));
        // Costs is bound to its values only. Its categories stay as the template has them, or stay
        // absent where the template has none.
        const QString charts = chart("Sales", {"0:Year", "0:Sales"}) + (pie ? "" : chart("Costs", {"0:", "0:Costs"}));
        const RunResult result =
            run({table("Year,Sales,Costs\n2023,1,2\n2024,3,4\n2025,5,6\n"),
                 writeReport(QString(charts).replace("type='0'", QString("type='%1'").arg(c.type)))});
        ASSERT_THAT(result, Succeeded());
        EXPECT_EQ(series(), c.series);
        // The chart schema fixes the order of the children, so an added cat has to come after spPr
        // or marker and before val. Appending it at the end would make the chart invalid.
        EXPECT_EQ(py("print('\\n'.join(series_children('out.xlsx')))"), c.children);
        expectNoOfficeFaults("out.xlsx", "book.xlsx");
    }
}

// openpyxl writes its charts in the default namespace, without the prefix that Office programs give them.
TEST_F(WriteReport, FillsChartsWrittenWithoutPrefix)
{
    py("chart_book('book.xlsx', 'line', ['S&1', 'Costs'], prefixed=False, with_categories=False)");
    // Stops the test if the template does carry a prefix, since the rest would then say nothing
    // about charts without one.
    ASSERT_THAT(part("book.xlsx", "xl/charts/chart1.xml"), HasSubstr("<lineChart>"));
    // Costs has no column on either axis, so it has to keep its reference and gain no categories,
    // while the first series gets both.
    const RunResult result = run({table("Year,Sales\n2023,1\n2024,3\n"),
                                  writeReport(chart("S&amp;1", {"0:Year", "0:Sales"}) + chart("Costs", {"0:", "0:"}))});
    ASSERT_THAT(result, Succeeded());
    EXPECT_EQ(series(), "('', {'cat': ('strLit', '2', [(0, '2023'), (1, '2024')]), "
                        "'val': ('numLit', '2', [(0, '1'), (1, '3')])})\n"
                        "('', {'val': ('numRef', None, [])})\n");
    EXPECT_EQ(py("print('\\n'.join(series_children('out.xlsx')))"),
              "idx order tx spPr marker cat val\nidx order tx spPr marker val\n");
    expectNoOfficeFaults("out.xlsx", "book.xlsx");
}

// The chart holds the name as XML text, the graph as the text that the user typed.
TEST_F(WriteReport, MatchesTagNamesThatHoldMarkupCharacters)
{
    py("chart_book('book.xlsx', 'bar', ['S&1', 'a<b>'])");
    // Confirms that the part holds the escaped form, so that a match requires the two spellings to
    // be brought together.
    ASSERT_THAT(part("book.xlsx", "xl/charts/chart1.xml"), HasSubstr("[[OrskData S&amp;1]]"));
    const QString source = table("Region,Sales\nNorth,1\n");
    // In an attribute the less-than sign must be escaped, while the greater-than sign may stand as
    // it is.
    const QString bound = chart("S&amp;1", {"0:Region", "0:Sales"}) + chart("a&lt;b>", {"0:", "0:Sales"});
    ASSERT_THAT(run({source, writeReport(bound)}), Succeeded());
    EXPECT_EQ(series(), "('', {'cat': ('strLit', '1', [(0, 'North')]), 'val': ('numLit', '1', [(0, '1')])})\n"
                        "('', {'cat': ('strRef', None, []), 'val': ('numLit', '1', [(0, '1')])})\n");
    // What earlier versions saved still matches, and is saved as the name itself.
    const std::unique_ptr<VarnoqueGraph> graph =
        load({source,
              writeReport(chart("S&amp;amp;1", {"0:Region", "0:Sales"}) + chart("a&amp;lt;b&amp;gt;", {"0:", "0:"}))});
    ASSERT_THAT(run(*graph), Succeeded());
    // The old element's S&amp;amp;1 parses to S&amp;1, which still finds the tag S&1. Saving then
    // writes S&amp;1, escaped once.
    EXPECT_THAT(saved(*graph->actions().back()), HasSubstr("name='S&amp;1'"));
    // Without a Chart element for the second tag the run fails, and the message shows the name
    // unescaped.
    EXPECT_THAT(run({source, writeReport(chart("S&amp;1", {"0:Region", "0:Sales"}))}),
                FailedWith("contains a new un-initialized tag named 'a<b>'"));
}

TEST_F(WriteReport, StopsOnAnAxisThatReadsAPinItDoesNotHave)
{
    py("chart_book('book.xlsx', 'bar', ['Sales'])");
    const QString source = table("Region,Sales\nNorth,1\n");
    // The action has pin 0 only, so 1 is the first index past the end and -1 lies before the
    // start. They are kept as text because they go into both the element and the expected message.
    for (const char* pin : {"1", "-1"}) {
        SCOPED_TRACE(pin);
        const RunResult result = run({source, writeReport(chart("Sales", {QString(pin) + ":Region", "0:Sales"}))});
        EXPECT_THAT(result,
                    FailedWith("ERROR: the chart 'Sales' reads its X axis (column 'Region') from input pin " +
                               std::string(pin) + ", which this action does not have: its input pins are 0 to 0."));
        // The fault has to stop the run before a status row is passed on or an output appears.
        EXPECT_TRUE(result.rows.isEmpty());
        EXPECT_EQ(files(), QStringList({"book.xlsx"}));
    }
    // An axis without a column reads nothing, whatever its pin.
    EXPECT_THAT(run({source, writeReport(chart("Sales", {"7:", "0:Sales"}))}), Succeeded());
}

TEST_F(WriteReport, WritesValuesThatAreNotWholeNumbersAsZeroAndSaysSoOncePerColumn)
{
    py("chart_book('book.xlsx', 'bar', ['Sales', 'Costs'])");
    // The quotes keep 1,5 together as one cell. It and 3abc begin with a number and still count as
    // no number, because the whole cell has to be one. The forms +2, 1e3 and -.5 are numbers and
    // are written just as they stand.
    const RunResult result =
        run({table("Day,Sales,Costs\n2024-01-31,1,5\nb,\"1,5\",12%\nc,3abc,1e3\nd,+2,-.5\n"),
             writeReport(chart("Sales", {"0:Day", "0:Sales"}) + chart("Costs", {"0:Day", "0:Costs"}))});
    // Sales holds two bad values, 1,5 and 3abc, and the message quotes the first.
    ASSERT_THAT(result, WarnedWith("column 'Sales' on input pin 0 holds values that are not numbers, such as '1,5': "
                                   "the chart shows them as 0."));
    EXPECT_THAT(result.log,
                HasSubstr("column 'Costs' on input pin 0 holds values that are not numbers, such as '12%'"));
    // Two line ends mean two messages, one per column, although three cells were bad.
    EXPECT_EQ(std::count(result.log.begin(), result.log.end(), '\n'), 2) << result.log;
    // A date stays a category: only the value axes are numbers.
    EXPECT_EQ(series(), "('', {'cat': ('strLit', '4', [(0, '2024-01-31'), (1, 'b'), (2, 'c'), (3, 'd')]), "
                        "'val': ('numLit', '4', [(0, '1'), (1, '0'), (2, '0'), (3, '+2')])})\n"
                        "('', {'cat': ('strLit', '4', [(0, '2024-01-31'), (1, 'b'), (2, 'c'), (3, 'd')]), "
                        "'val': ('numLit', '4', [(0, '5'), (1, '0'), (2, '1e3'), (3, '-.5')])})\n");
    expectNoOfficeFaults("out.xlsx", "book.xlsx");
}

TEST_F(WriteReport, ReadsItsPinsOneAfterTheOther)
{
    py("chart_book('book.xlsx', 'scatter', ['Y'])");
    const QString x = table("x\n1\n2\n3\n");
    const QString y = table("y\n10\n20\n");
    const QString unused = table("z\n5\n");
    // X values come from pin 0 and Y values from pin 1. The third pin is connected but no axis
    // names it, which must not disturb the other two. The element starts with type 0 and is turned
    // into the scatter type here.
    const RunResult result =
        run({x, y, unused,
             writeReport(chart("Y", {"0:x", "1:y"}), "from='1,2,3' nPinIn='3'").replace("type='0'", "type='9'")});
    ASSERT_THAT(result, Succeeded());
    // A value list that ends early leaves the points after its end out.
    EXPECT_EQ(series(), "('', {'xVal': ('numLit', '3', [(0, '1'), (1, '2')]), "
                        "'yVal': ('numLit', '2', [(0, '10'), (1, '20')])})\n");
    expectNoOfficeFaults("out.xlsx", "book.xlsx");
}

TEST_F(WriteReport, FillsTheChartsThatThePackageHoldsAsOtherProgramsWriteThem)
{
    // The chart field is the part name after the shape has been applied, and the filled series is
    // read back from that part of the output.
    const struct {
        QString shape;
        QString chart;
    } cases[] = {
        {"rename_entries('book.xlsx', {'xl/charts/chart1.xml': 'xl/Charts/Chart1.xml'})", "xl/Charts/Chart1.xml"},
        {"to_utf16('book.xlsx', ['xl/charts/chart1.xml'])", "xl/charts/chart1.xml"},
        // Declared a chart by the content types, and named so by the drawing.
        {"move_part('book.xlsx', 'xl/charts/chart1.xml', 'charts/chart1.xml')\n"
         "edit('book.xlsx', {'xl/drawings/_rels/drawing1.xml.rels': lambda xml: xml.replace('/xl/charts/', "
         "'/charts/')})",
         "charts/chart1.xml"},
    };
    for (const auto& c : cases) {
        // The workbook is built anew on each pass, so that every shape starts from the ordinary
        // part name.
        py("chart_book('book.xlsx', 'bar', ['Sales'])\n" + c.shape);
        ASSERT_THAT(
            run({table("Region,Sales\nNorth,1\nSouth,2\n"), writeReport(chart("Sales", {"0:Region", "0:Sales"}))}),
            Succeeded())
            << c.shape.toStdString();
        // Calls Python directly because series() above takes only the workbook, and these cases
        // also need the name of the chart part.
        EXPECT_EQ(py("for s in series(sys.argv[1], sys.argv[2]): print(s)", {"out.xlsx", c.chart}),
                  "('', {'cat': ('strLit', '2', [(0, 'North'), (1, 'South')]), 'val': ('numLit', '2', [(0, '1'), (1, "
                  "'2')])})\n")
            << c.shape.toStdString();
        expectNoOfficeFaults("out.xlsx", "book.xlsx");
    }
}

TEST_F(WriteReport, CopiesATemplateWithoutTags)
{
    py("chart_book('book.xlsx', 'line', ['Sales'])\nedit('book.xlsx', {'xl/charts/chart1.xml': lambda t: "
       "t.replace('[[OrskData Sales]]', 'Sales')})");
    // Having no tag is worth a warning but no failure: the status row still says ok and the copy
    // is written.
    const RunResult result = run({table("a\n1\n"), writeReport({})});
    EXPECT_THAT(result, WarnedWith("couldn't find any tag to replace ([[OrskData <reference>]])"));
    EXPECT_EQ(result.csv(), "WriteReportStatus\nok\n");
    // Every entry of the template has to be in the copy with the same bytes, and the equal count
    // shows that none was added.
    EXPECT_EQ(py("import zipfile\nold, new = zipfile.ZipFile('book.xlsx'), zipfile.ZipFile('out.xlsx')\n"
                 "print(all(old.read(n) == new.read(n) for n in old.namelist()), len(new.namelist()) == "
                 "len(old.namelist()))"),
              "True True\n");
}

TEST_F(WriteReport, FailsWithoutAStatusRowAndWithoutAnOutput)
{
    py("chart_book('book.xlsx', 'pie', ['Share'])");
    const QString source = table("Region,Share\nNorth,1\n");
    // The table offers Region and Share, so asking for Sales has to fail with the column and the
    // pin named.
    EXPECT_THAT(run({source, writeReport(chart("Share", {"0:Region", "0:Sales"}))}),
                FailedWith("ERROR: cannot find column 'Sales' on input pin 0."));
    // The element describes a chart called Other, so the template's tag Share has nothing bound to
    // it and the run stops.
    const RunResult unknown = run({source, writeReport(chart("Other", {"0:Region", "0:Share"}))});
    EXPECT_THAT(unknown, FailedWith("contains a new un-initialized tag named 'Share'"));
    EXPECT_TRUE(unknown.rows.isEmpty());
    // The extension is compared with regard to case, so XLSX in capitals is refused.
    EXPECT_THAT(run({source, writeReport({}).replace("book.xlsx", "book.XLSX")}),
                FailedWith("has unknown extention type"));
    // The output would need a folder called book.xlsx, which cannot be made because a file has
    // that name. Only the exit code is checked here.
    EXPECT_THAT(
        run({source, writeReport(chart("Share", {"0:Region", "0:Share"})).replace("out.xlsx", "book.xlsx/a.xlsx")}),
        testing::Field(&RunResult::exitCode, 1));
    EXPECT_EQ(files(), QStringList({"book.xlsx"}));
    // Every failed write has to leave no out.xlsx behind. The count is checked as well, so that
    // the test cannot pass by failing next to nothing.
    const int failures = failEveryWrite({source, writeReport(chart("Share", {"0:Region", "0:Share"}))}, {},
                                        [&] { EXPECT_FALSE(QFileInfo::exists(path("out.xlsx"))); });
    EXPECT_GT(failures, 3);
}

TEST_F(WriteReport, CanWriteOverItsTemplateAndMakesTheOutputFolder)
{
    py("chart_book('book.xlsx', 'bar', ['Sales'])");
    const QString source = table("Region,Sales\nNorth,1\n");
    // The output is given with backslashes, a\b\c.xlsx, and has to arrive as a/b/c.xlsx, with both
    // folders made on the way.
    ASSERT_THAT(run({source, writeReport(chart("Sales", {"0:Region", "0:Sales"})).replace("out.xlsx", "a\\b\\c.xlsx")}),
                Succeeded());
    EXPECT_TRUE(QFileInfo::exists(path("a/b/c.xlsx")));
    // Template and output are now the same workbook, so its content has to be read before it is
    // replaced.
    ASSERT_THAT(run({source, writeReport(chart("Sales", {"0:Region", "0:Sales"})).replace("out.xlsx", "book.xlsx")}),
                Succeeded());
    EXPECT_THAT(series("book.xlsx"), testing::HasSubstr("[(0, 'North')]"));
}

TEST_F(WriteReport, WritesNothingUnderTheNoOutputFlag)
{
    // No template is built in this test, so the run can succeed only if the flag keeps the action
    // from needing one.
    const RunResult result = run({table("a\n1\n"), writeReport({})}, {.noOutput = true});
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.csv(), "WriteReportStatus\nok\n");
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(WriteReport, SavesWhatItLoadsAndMovesAxesOffARemovedPin)
{
    // Chart A lists a single axis and is saved with four, the added ones empty and on pin 0. Chart
    // B, of type 13, has three and keeps three. The charts stay in their order, B before A.
    const QString element = "<writeReport nPinIn='2' output='o.pptx' template='&gt;t.pptx'>"
                            "<Chart type='13' name='B &amp; C'><axis pinIdx='0'>x</axis><axis pinIdx='1'>y</axis>"
                            "<axis pinIdx='1'>size</axis></Chart><Chart type='0' name='A'><axis pinIdx='0'>c</axis>"
                            "</Chart></writeReport>";
    EXPECT_EQ(saved(element), "<writeReport nPinIn='2' output='o.pptx' template='&gt;t.pptx'>\n"
                              "  <Chart type='13' name='B &amp; C'>\n"
                              "    <axis pinIdx='0'>x</axis>\n    <axis pinIdx='1'>y</axis>\n"
                              "    <axis pinIdx='1'>size</axis>\n  </Chart>\n"
                              "  <Chart type='0' name='A'>\n    <axis pinIdx='0'>c</axis>\n"
                              "    <axis pinIdx='0'></axis>\n    <axis pinIdx='0'></axis>\n"
                              "    <axis pinIdx='0'></axis>\n  </Chart>\n</writeReport>\n");
    const std::unique_ptr<VarnoqueGraph> graph = load({element});
    ActionItem& action = *graph->actions().front();
    // Pin 1 goes away, and the axes y and size that read it have to move to a pin that is left, or
    // the element would name one that no longer exists.
    action.removePinIn();
    EXPECT_THAT(saved(action), testing::HasSubstr("nPinIn='1'"));
    EXPECT_THAT(saved(action), testing::Not(testing::HasSubstr("pinIdx='1'")));
    // The last pin cannot be removed, so the count stays at 1.
    action.removePinIn();
    EXPECT_THAT(saved(action), testing::HasSubstr("nPinIn='1'"));
}

TEST_F(WriteReport, GivesTheSameResultOnASecondRun)
{
    py("chart_book('book.xlsx', 'bar', ['Sales'])");
    const std::unique_ptr<VarnoqueGraph> graph =
        load({table("Region,Sales\nNorth,1\nSouth,2\n"), writeReport(chart("Sales", {"0:Region", "0:Sales"}))});
    ASSERT_THAT(run(*graph), Succeeded());
    const std::string first = series();
    // Two rows give two points. Had the first run left its rows in the action, the second would
    // write more than that and differ.
    EXPECT_THAT(first, HasSubstr("'2'"));
    ASSERT_THAT(run(*graph), Succeeded());
    EXPECT_EQ(series(), first);
}

TEST_F(WriteReport, LetsTheFirstOfTwoTagsInOneSeriesFillIt)
{
    // Puts both tags into the name of the same series, one directly after the other.
    py("chart_book('book.xlsx', 'bar', ['Sales'])\nedit('book.xlsx', {'xl/charts/chart1.xml': lambda t: "
       "t.replace('[[OrskData Sales]]', '[[OrskData Sales]][[OrskData Again]]')})");
    // The two charts differ in their categories: the first takes Region, the second Sales. The
    // outcome therefore tells which one filled the series, North for the first and 1 for the
    // second.
    const RunResult result =
        run({table("Region,Sales\nNorth,1\n"),
             writeReport(chart("Sales", {"0:Region", "0:Sales"}) + chart("Again", {"0:Sales", "0:Sales"}))});
    ASSERT_THAT(result, Succeeded());
    // The series name is empty, so the second tag was taken out of it too, although its data was
    // not used.
    EXPECT_EQ(series(), "('', {'cat': ('strLit', '1', [(0, 'North')]), 'val': ('numLit', '1', [(0, '1')])})\n");
    expectNoOfficeFaults("out.xlsx", "book.xlsx");
}

} // namespace
