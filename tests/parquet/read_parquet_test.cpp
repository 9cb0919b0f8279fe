/*
 * Runs small graphs that read Parquet files and checks the rows, types, log and messages that come
 * out. SetUp makes in1.parquet with two rows and in2.parquet with one, through the writing action,
 * so a fault in the writer shows up here too. Tests add further files whose names fall under the
 * patterns in*.parquet or big*.parquet, and their alphabetical place decides when the reader meets
 * them. The last test leaves the helper run() aside and drives the action by hand.
 */
#include "tests/support/action_test.h"

using testing::HasSubstr;

namespace {

class ReadParquet : public ActionTest {
protected:
    // The types hold one letter for each column of the csv. A failed ASSERT leaves this function
    // but not its caller: called from SetUp it keeps the test body from running, called from a
    // test it lets the test go on.
    void makeFile(const QString& name, const std::string& csv, const QString& types = "KFU")
    {
        ASSERT_THAT(run({table(csv, types), QString("<writeParquet file='%1'/>").arg(name)}), Succeeded());
    }

    void SetUp() override
    {
        makeFile("in1.parquet", "id,price,name\n1,2.5,Ann\n2,,\n");
        makeFile("in2.parquet", "id,price,name\n3,-1,Bo\n");
    }
};

TEST_F(ReadParquet, SavesWhatDiffersFromTheDefaults)
{
    // The first value is the default and is dropped, while fileName is saved even when empty. On
    // the next line the text of the element wins over the attribute.
    EXPECT_EQ(saved("<readParquet int64ToKey='1'/>"), "<readParquet fileName=''/>\n");
    EXPECT_EQ(saved("<readParquet fileName='attribute'>text</readParquet>"), "<readParquet fileName='text'/>\n");

    const std::string everything = "<readParquet fileNameFromPin='1' abortIfMissing='0' int64ToKey='0' "
                                   "columnSelection='1' outputFilenames='1' fileName='a&amp;b.parquet'>"
                                   "<ColumnsToRead>\n<c>x</c><c>y</c></ColumnsToRead></readParquet>\n";
    EXPECT_EQ(saved(QString::fromStdString(everything)), everything);
}

TEST_F(ReadParquet, PatternGivesTheFilesInOrderWithTheirNames)
{
    const RunResult result = run({"<readParquet fileName='in*.parquet' outputFilenames='1'/>"});
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.columns, (QStringList{"id", "price", "name", "_FileNames"}));
    EXPECT_EQ(result.types, "KFUU");
    // Row 2 of in1.parquet was written without price and name, so both come back as missing
    // values. The added column holds the full path, not the bare name.
    EXPECT_EQ(result.rows, (Rows{{"1", "2.5", "Ann", path("in1.parquet")},
                                 {"2", {}, {}, path("in1.parquet")},
                                 {"3", "-1", "Bo", path("in2.parquet")}}));
}

TEST_F(ReadParquet, PinsNameTheFilesAndTheColumns)
{
    const QString reader = "<readParquet from='1,2' fileNameFromPin='1' columnSelection='2'/>";
    const auto readFrom = [&](const std::string& files, const std::string& columns) {
        // The empty 'from' keeps the table of columns from being fed by the table of files; the
        // reader takes both by number.
        return run({table("file\n" + files), table("column\n" + columns).replace("/>", " from=''/>"), reader});
    };
    // Files follow the order of the pin, so Bo of in2.parquet comes first. Columns follow the
    // order of the file and count once: name, id, name gives id, name.
    EXPECT_EQ(readFrom("in2.parquet\nin1.parquet\n", "name\nid\nname\n").csv(), "id,name\n3,Bo\n1,Ann\n2,\n");
    EXPECT_THAT(readFrom("", "id\n"), FailedWith("ERROR: Cannot read the name of the Parquet file on input pin??"));
    EXPECT_THAT(readFrom("in1.parquet\n", ""), FailedWith("ERROR: No column to read on input pin 1??"));
}

TEST_F(ReadParquet, CustomListCountsOnlyWhenChosenAndMustBeThere)
{
    const QString reader =
        "<readParquet fileName='in2.parquet' columnSelection='%1'><ColumnsToRead>%2</ColumnsToRead></readParquet>";
    EXPECT_EQ(run({reader.arg("1", "<c>price</c>")}).csv(), "price\n-1\n");
    EXPECT_EQ(run({reader.arg("0", "<c>price</c>")}).csv(), "id,price,name\n3,-1,Bo\n");
    // Names are compared with their case, so 'Price' is absent although 'price' exists. The
    // message lists each absent name and leaves out id, which was found.
    EXPECT_THAT(run({reader.arg("1", "<c>Price</c><c>id</c><c>tax</c>")}),
                FailedWith("in2.parquet' has no column named 'Price', 'tax'"));
}

TEST_F(ReadParquet, MissingFileStopsOrWarns)
{
    EXPECT_THAT(run({"<readParquet fileName='none*.parquet'/>"}),
                FailedWith("Error: The Parquet file '" + path("none*.parquet").toStdString() + "' does not exists"));

    const RunResult result =
        run({table("file\nnone.parquet\nin2.parquet\n"), "<readParquet fileNameFromPin='1' abortIfMissing='0'/>"});
    EXPECT_THAT(result, WarnedWith("Warning: The Parquet file"));
    EXPECT_EQ(result.csv(), "id,price,name\n3,-1,Bo\n");
}

TEST_F(ReadParquet, UnreadableFileStopsOrIsSkippedWithAWarningWhereverItStands)
{
    // In name order the files are in0, in1, in1b, in2: one unreadable file comes before the first
    // good one and another stands between two good ones.
    writeFile("in0.parquet", "id,price,name\n");
    writeFile("in1b.parquet", "");
    const RunResult stopped = run({"<readParquet fileName='in*.parquet'/>"});
    EXPECT_THAT(stopped, FailedWith("E Error: cannot open Parquet file '" + path("in0.parquet").toStdString() +
                                    "' for read\nReason: not a Parquet file"));
    EXPECT_TRUE(stopped.rows.isEmpty());

    const RunResult skipped = run({"<readParquet fileName='in*.parquet' abortIfMissing='0'/>"});
    EXPECT_THAT(skipped, WarnedWith("W Warning: cannot open Parquet file '" + path("in0.parquet").toStdString() +
                                    "' for read\nReason: not a Parquet file"));
    EXPECT_THAT(skipped.log, HasSubstr("in1b.parquet' for read"));
    EXPECT_EQ(skipped.rows.size(), 3);
}

TEST_F(ReadParquet, LaterFilesMustHaveTheColumnsOfTheFirst)
{
    // The failures are a column too few, another name at position 1 (counted from 0) and another
    // type. The column of file names is not counted, hence 3 and not 4 in the first message.
    const std::tuple<std::string, QString, std::string> cases[] = {
        {"id,price\n4,1\n", "KF", "does have the right number of columns (2!=3)"},
        {"id,cost,name\n4,1,Cy\n", "KFU", "The name of the column 1 do not match"},
        {"id,price,name\n4,1,Cy\n", "FFU", "in3.parquet' (type: F!=K)"},
    };
    for (const auto& [csv, types, message] : cases) {
        makeFile("in3.parquet", csv, types);
        const RunResult result = run({"<readParquet fileName='in*.parquet' outputFilenames='1'/>"});
        EXPECT_THAT(result, FailedWith(message));
        // These are the rows of in1 and in2, passed on before in3.parquet is reached.
        EXPECT_EQ(result.rows.size(), 3);
    }
}

TEST_F(ReadParquet, ColumnOfChangedIntegersIsWarnedOfOncePerRun)
{
    for (const char* name : {"big1.parquet", "big2.parquet"})
        makeFile(name, "big,small\n4294967294,1\n4294967294,2\n", "KK");

    const auto graph = load({"<readParquet fileName='big*.parquet'/>"});
    // The same loaded graph runs twice. Four values in two files give a single line of log in each
    // run, so the memory of having warned must last from file to file but not into the next run.
    for (int round = 0; round < 2; ++round) {
        const RunResult result = run(*graph);
        EXPECT_THAT(result, WarnedWith("The column 'big'"));
        EXPECT_EQ(std::count(result.log.begin(), result.log.end(), '\n'), 1) << result.log;
    }
}

TEST_F(ReadParquet, ProgressCountsFilesAndRows)
{
    const auto graph = load({"<readParquet fileName='in*.parquet'/>"});
    ActionItem& reader = *graph->actions().front();
    EXPECT_EQ(reader.computeCompletion(), 1);

    // State, init, installRunFunction, rows and close follow in the order that the action needs.
    reader.globals()->setRunState(RunState::Running);
    ASSERT_FALSE(failed(reader.init()));
    const RowFunction nextRow = reader.installRunFunction();
    std::vector<float> fractions;
    while (nextRow(reader) == RowResult::Continue)
        fractions.push_back(reader.computeCompletion());
    EXPECT_FALSE(failed(reader.close()));
    // Each file weighs the same whatever its number of rows: after one of the two rows of in1 it
    // is 1/2 of 1/2, or 0.25, and after the single row of in2 it is 1. These fractions are exact
    // in a float, so they can be compared for equality.
    EXPECT_EQ(fractions, (std::vector<float>{0.25, 0.5, 1}));
}

} // namespace
