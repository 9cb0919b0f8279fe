/*
 * Runs graphs that write Parquet files and checks the files, the rows passed on and the messages.
 * Most contents are read back through the reading action, while one test compares the raw bytes.
 * The later tests make writes fail or stop a run halfway, and look at what is then left in the
 * folder: an earlier file must outlast the failure and no temporary file may remain.
 */
#include "test_file.h"
#include "tests/support/action_test.h"

#include <varnoque/simulation.h>

#include <random>
#include <sstream>

using testing::StartsWith;

namespace {

// One height and one town are missing, and Oslo comes again after Bern, so the table is sorted on
// id but not on town.
const std::string people = "id,town,height\n1,Oslo,1.5\n2,Bern,\n3,,2\n4,Oslo,1.75\n";

/// Rows that do not compress: about 100 bytes each in a file.
std::string noise(int rowCount)
{
    // The generator starts from its fixed default seed, so two calls with the same count give the
    // same text. Tests rely on this when they compare a file with a new call.
    std::mt19937 random;
    std::string csv = "text\n";
    for (int row = 0; row < rowCount; ++row) {
        for (int letter = 0; letter < 100; ++letter)
            csv += static_cast<char>('a' + random() % 26);
        csv += '\n';
    }
    return csv;
}

class WriteParquet : public ActionTest {
protected:
    static QString writer(const QString& attributes = {}, const QString& list = {})
    {
        return QString("<writeParquet file='out.parquet' %1>%2</writeParquet>").arg(attributes, list);
    }

    QString peopleTable() { return table(people, "KUF"); }
    std::string contentOf(const QString& name)
    {
        return run({QString("<readParquet fileName='%1'/>").arg(name)}).csv();
    }
};

TEST_F(WriteParquet, SavesWhatDiffersFromTheDefaults)
{
    // A segmentSize of 100.9 loads as the default and so is not saved; the file name is saved even
    // when empty.
    EXPECT_EQ(saved("<writeParquet keyStorage='2' segmentSize='100.9'/>"), "<writeParquet file=''/>\n");

    const std::string everything =
        "<writeParquet pageSize='16' rowGroupSize='5' keyStorage='0' writeAllColumns='0' checkNameCollision='0' "
        "createDir='1' split='1' segmentSize='2000000' splitVar='s' writeAllRows='0' testCol='t' testValue='&lt;' "
        "file='out.parquet'><c>a</c><c>b</c></writeParquet>\n";
    EXPECT_EQ(saved(QString::fromStdString(everything)), everything);
}

TEST_F(WriteParquet, FileOfOneKeyHasItsKnownForm)
{
    ASSERT_THAT(run({table("k\n7\n", "K"), writer("keyStorage='1'")}), Succeeded());
    // The header tells of 10 bytes (14) stored as 12 (18) and of one value (02). The two extra
    // bytes are Snappy's: the length 0A, then 24 for a literal of 10 bytes. The body is a length
    // of 2, the levels 03 01 that mark the value as present, and the key 7 in four bytes.
    const std::string header = fromHex("1500 1514 1518 2C 1502 1500 1506 1508 00 00");
    const std::string snappyLiteral = fromHex("0A 24");
    EXPECT_THAT(readFile("out.parquet"),
                StartsWith("PAR1" + header + snappyLiteral + fromHex("02000000 03 01 07000000")));
}

TEST_F(WriteParquet, ChosenRowsAndColumnsAreWrittenAndAllArePassedOn)
{
    const RunResult result =
        run({peopleTable(),
             writer("writeAllColumns='0' writeAllRows='0' testCol='town' testValue='Oslo'", "<c>height</c><c>id</c>")});
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.csv(), people);
    // The file has the columns in the order of the list, not of the table, and the two rows of
    // Oslo.
    EXPECT_EQ(contentOf("out.parquet"), "height,id\n1.5,1\n1.75,4\n");
}

TEST_F(WriteParquet, WrongParametersStopTheRunAndLeaveNothing)
{
    const std::string name = path("out.parquet").toStdString();
    // The table is element 1, so the writer reports itself as idx 2. Of the two absent columns x
    // and y the message names the last.
    const std::pair<QString, std::string> cases[] = {
        {"<writeParquet/>", "No filename?\nwriteParquet idx='2': the parameter 'file' is empty."},
        {"<writeParquet file='no/out.parquet'/>",
         "Cannot open file '" + path("no/out.parquet").toStdString() + "' for write.\nReason: No such file"},
        {"<writeParquet file='.'/>", "Cannot delete previous file"},
        {writer("writeAllRows='0' testCol='x'"), "Parquet File '" + name + "': cannot find column 'x' to test"},
        {writer("writeAllColumns='0'", "<c>x</c><c>y</c>"),
         "Parquet File '" + name + "': cannot find column 'y' to write"},
        {writer("split='2' splitVar='x'"), "Parquet file '" + name + "': cannot find column 'x' for split"},
        {writer("writeAllColumns='0'", "<c>id</c><c>id</c>"), "'id'"},
        {writer("keyStorage='3'"), "Cannot write to file '" + name + "'."},
    };
    for (const auto& [element, message] : cases) {
        EXPECT_THAT(run({peopleTable(), element}), FailedWith(message));
        // The cases share one folder, so anything left by one of them would also fail those after
        // it.
        EXPECT_EQ(files(), QStringList());
    }
}

TEST_F(WriteParquet, FoldersAreCreatedOnRequest)
{
    EXPECT_THAT(run({peopleTable(), "<writeParquet file='a/b/out.parquet' createDir='1'/>"}), Succeeded());
    EXPECT_EQ(contentOf("a/b/out.parquet"), people);
}

TEST_F(WriteParquet, TextMustFitAPage)
{
    // With pages of 1 KB a text of 1019 bytes still fits and one of 1020 is refused. The short
    // rows around it check that a page is closed before the long text and a new one begun after
    // it.
    const std::string longest = "text\nbefore\n" + std::string(1024 - 5, 'x');
    ASSERT_THAT(run({table(longest + "\nafter\n"), writer("pageSize='1'")}), Succeeded());
    EXPECT_EQ(contentOf("out.parquet"), longest + "\nafter\n");
    EXPECT_THAT(run({table(longest + "x\n"), writer("pageSize='1'")}), FailedWith("'text' is longer than a page"));
}

TEST_F(WriteParquet, ThreadThatCompressesPagesKeepsThemInOrder)
{
    // Pages are compressed beside the rows: with pages of 1 KB and a row group as small as can be, several are in
    // flight at each flush, from both columns.
    std::istringstream texts(noise(3000));
    std::string csv;
    int row = 0;
    // The first line is the header and gets the name n. Every seventh row lacks its number, which
    // makes the two columns fill their pages at different rates and puts missing values among
    // them.
    for (std::string line; std::getline(texts, line); ++row)
        csv += line + (row == 0 ? ",n" : row % 7 == 0 ? "," : "," + std::to_string(row)) + "\n";
    const RunResult written = run({table(csv, "UK"), writer("pageSize='1' rowGroupSize='0'")});
    ASSERT_THAT(written, Succeeded());
    EXPECT_EQ(contentOf("out.parquet"), written.csv());
}

TEST_F(WriteParquet, SplitBySizeNumbersTheFiles)
{
    // About 2.5 MB of rows give two files just above 1 MB and a third with the rest.
    const std::string csv = noise(25'000);
    const QStringList threeFiles = {"out000.parquet", "out001.parquet", "out002.parquet"};
    // Below 1 MB a file would end after every row; a negative size is no limit.
    const std::pair<QString, QStringList> cases[] = {
        {"1", threeFiles}, {"0.5", threeFiles}, {"0", threeFiles}, {"-1", {"out000.parquet"}}};
    for (const auto& [size, expected] : cases) {
        // Files of the previous size would otherwise be counted, and read back, with the new ones.
        for (const QString& file : files())
            QFile::remove(path(file));
        const QString attributes = QString("split='1' segmentSize='%1' rowGroupSize='0'").arg(size);
        ASSERT_THAT(run({table(csv), writer(attributes)}), Succeeded());
        EXPECT_EQ(files(), expected) << size.toStdString();
        if (expected.size() > 1) {
            // A file ends once it has passed the limit, so its size lies between 1 and 1.2 MB.
            EXPECT_NEAR(readFile("out000.parquet").size(), 1.1 * (1 << 20), 0.1 * (1 << 20));
        }
        // Comparing inside EXPECT_TRUE keeps megabytes of text out of the message of a failure.
        EXPECT_TRUE(contentOf("out*.parquet") == csv);
    }
}

TEST_F(WriteParquet, SplitOnUnsortedTextsWarnsAndSkipsMissingValues)
{
    const RunResult result = run({peopleTable(), writer("split='2' splitVar='town'")});
    EXPECT_THAT(result, WarnedWith("The table to split is not sorted on the split variable"));
    EXPECT_EQ(result.csv(), people);
    // The row without a town is passed on but goes to no file. Both rows of Oslo share one,
    // although Bern stands between them.
    EXPECT_EQ(files(), (QStringList{"outBern.parquet", "outOslo.parquet"}));
    EXPECT_EQ(contentOf("outOslo.parquet"), "id,town,height\n1,Oslo,1.5\n4,Oslo,1.75\n");
}

TEST_F(WriteParquet, SplitOnSortedKeysPadsThem)
{
    const QString keys = table("k,n\n42,1\n,2\n42,3\n1234567,4\n4294967294,5\n", "KK", "k");
    EXPECT_THAT(run({keys, writer("split='2' splitVar='k'")}), Succeeded());
    // Keys are padded to five digits, so 42 becomes 00042, while a longer key keeps its length.
    // The rows whose k is missing or 4294967294 go to no file.
    EXPECT_EQ(files(), (QStringList{"out00042.parquet", "out1234567.parquet"}));
    EXPECT_EQ(contentOf("out00042.parquet"), "k,n\n42,1\n42,3\n");
}

TEST_F(WriteParquet, SplitValuesNeverShareAFileOrLeaveTheFolder)
{
    // Five different values must give five files in the folder itself, even where they hold path
    // separators or differ only in case. Both ways of splitting are tried, for unsorted and for
    // sorted tables.
    for (const char* sortedOn : {"", "v"}) {
        const RunResult result =
            run({table("v\n\"\"\n/../a\n:..:a\nA\na\n", "U", sortedOn), writer("split='2' splitVar='v'")});
        // The unsorted round may warn, so the exit code is checked and not full success. The
        // pattern reads the files by name, hence the comparison without order.
        EXPECT_EQ(result.exitCode, 0) << result;
        EXPECT_EQ(files().size(), 5);
        EXPECT_THAT(run({"<readParquet fileName='out*'/>"}).rows, testing::UnorderedElementsAreArray(result.rows));
    }
}

TEST_F(WriteParquet, WrongClaimOfOrderDoesNotOverwriteRows)
{
    // The table claims to be sorted on town. When Oslo returns its file is already complete, and
    // opening it again would lose row 1, so the run must fail.
    EXPECT_THAT(run({table(people, "KUF", "town"), writer("split='2' splitVar='town'")}),
                FailedWith("the value 'Oslo' comes again"));
    EXPECT_EQ(contentOf("outOslo.parquet"), "id,town,height\n1,Oslo,1.5\n");
}

TEST_F(WriteParquet, PreviousFileOutlastsEveryFailedWriteAndAStop)
{
    const QStringList graph = {table(noise(100)), writer("pageSize='2' rowGroupSize='0'")};
    const auto expectUntouched = [this] {
        EXPECT_EQ(files(), QStringList{"out.parquet"});
        EXPECT_EQ(readFile("out.parquet"), "previous");
    };
    writeFile("out.parquet", "previous");
    run(graph, {.stopAfterRows = 50});
    expectUntouched();
    // The check runs after each failed write. The helper ends with a run that succeeds, which is
    // why the file holds the new rows on the next line.
    EXPECT_GT(failEveryWrite(graph, {}, expectUntouched), 5);
    EXPECT_EQ(contentOf("out.parquet"), noise(100));
}

TEST_F(WriteParquet, FailedSplitLeavesNoTemporaryFile)
{
    const auto expectNoTemporary = [this] { EXPECT_EQ(files().filter("_TMP"), QStringList()); };
    for (const char* sortedOn : {"", "id"})
        EXPECT_GT(
            failEveryWrite({table(people, "KUF", sortedOn), writer("split='2' splitVar='id'")}, {}, expectNoTemporary),
            8);
}

TEST_F(WriteParquet, FileCanBeRewrittenFromItself)
{
    ASSERT_THAT(run({peopleTable(), writer()}), Succeeded());
    // The reader still takes rows from out.parquet while the writer makes its successor, so the
    // old file must stay whole until the last row is read.
    EXPECT_THAT(run({"<readParquet fileName='out.parquet'/>", writer("writeAllColumns='0'", "<c>id</c>")}),
                Succeeded());
    EXPECT_EQ(contentOf("out.parquet"), "id\n1\n2\n3\n4\n");
}

TEST_F(WriteParquet, NewFileOnANetworkDriveNeedsNoTemporaryName)
{
    const SimulatedNetDrive drive(path(""));
    // A folder under the temporary name blocks its use: a new file can then be made only if the
    // writer goes straight to the final name.
    ASSERT_TRUE(QDir().mkdir(path("out.parquet_TMP")));
    failEveryWrite({peopleTable(), writer()}, {}, [this] { EXPECT_FALSE(QFile::exists(path("out.parquet"))); });
    EXPECT_EQ(contentOf("out.parquet"), people);

    // Now a file exists, and the blocked temporary name makes the run fail. The earlier rows must
    // survive that.
    EXPECT_THAT(run({peopleTable(), writer()}), FailedWith("Cannot delete previous file"));
    EXPECT_EQ(contentOf("out.parquet"), people);
}

} // namespace
