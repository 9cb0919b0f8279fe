/*
 * Runs graphs that start from CSV text and compares what comes out with what went in, byte by byte
 * where the form matters. The second argument of table() gives column types by letter, and columns
 * without a letter are read as text, U. Failures are checked by their message, and the last two
 * tests look at what failed or stopped writes do to the files.
 */
#include "tests/support/action_test.h"

namespace {

using Csv = ActionTest;

TEST_F(Csv, AwkwardTableComesThroughUnchanged)
{
    // The text is already in the form that the writer produces: CRLF line ends, shortest numbers,
    // and quotes only where they carry meaning. Otherwise the comparison at the end could not ask
    // for equal bytes. 4294967294 needs an unsigned 32-bit key, and 5e-324 is the smallest
    // positive double.
    const std::string csv = "id,amount,\"text, quoted\"\r\n"
                            "0,0.1,plain\r\n"
                            "4294967294,-1e+300,\"say \"\"hi\"\"\"\r\n"
                            ",,\r\n"
                            "7,100000,\"\"\r\n"
                            "8,5e-324,\"two\r\nlines\nand a third\"\r\n"
                            "9,nan, 😀 é \r\n"
                            "10,-inf," +
                            std::string(200'000, 'x') + "\r\n";
    const RunResult result = run({table(csv, "KF"), "<writeCSV fileName='out.csv'/>"});

    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.types, "KFU");
    // An empty field without quotes is null, a quoted one is an empty text; both must keep that
    // difference on the way out.
    EXPECT_TRUE(result.rows[2][2].isNull());
    EXPECT_FALSE(result.rows[3][2].isNull());
    EXPECT_EQ(readFile("out.csv"), csv);
}

TEST_F(Csv, BlankLineIsARowOnlyInATableOfOneColumn)
{
    EXPECT_EQ(run({table("a\n1\n\n2")}).csv(), "a\n1\n\n2\n");
    // The literal is split after the byte order mark because "\xBFa" would be read as one longer
    // hex escape. The mark must not become part of the name "a", and the blank line is skipped
    // instead of failing as a row with one field.
    EXPECT_EQ(run({table("\xEF\xBB\xBF"
                         "a,b\n1,2\n\n")})
                  .csv(),
              "a,b\n1,2\n");
}

TEST_F(Csv, TableWithoutRowsKeepsItsHeaderAlongAChain)
{
    EXPECT_THAT(run({table("a,b\n"), "<writeCSV fileName='1.csv'/>", "<writeCSV fileName='2.csv'/>"}), Succeeded());
    EXPECT_EQ(readFile("2.csv"), "a,b\r\n");
}

TEST_F(Csv, BadInputIsAnErrorThatSaysWhere)
{
    const struct {
        std::string csv;
        QString types;
        std::string message;
    } cases[] = {
        {"a,b\n\"1\n\",2\n3\n", "", "line 4: 1 fields instead of 2"},
        {"a\n\"open", "", "line 2: a quote is never closed"},
        {"a\n\"x\"y\n", "", "line 2: text follows a closing quote"},
        {"a\n-1\n", "K", "line 2: '-1' is no key"},
        {"a\n1,5x\n", "F", "line 2"},
        {"a\n1.5x\n", "F", "line 2: '1.5x' is no number"},
        {"a\n\xFF\n", "", "not UTF-8"},
        {"a\n1\n", "Z", "K, F and U"},
    };
    for (const auto& each : cases)
        EXPECT_THAT(run({table(each.csv, each.types)}), FailedWith(each.message));
    EXPECT_THAT(run({"<readCSV fileName='absent.csv'/>"}), FailedWith("absent.csv"));
}

TEST_F(Csv, EveryFailedWriteIsAnError)
{
    // The lower bound keeps the test from passing when hardly a write was made to fail.
    EXPECT_GT(failEveryWrite({table("a\n1\n2\n"), "<writeCSV fileName='out.csv'/>"}), 2);
}

TEST_F(Csv, FileThatIsReadAndWrittenIsReplacedOnlyWhenComplete)
{
    std::string before = "n\n";
    // The two contents differ only in their line ends, so a file that was replaced can be told
    // from one left alone.
    std::string after = "n\r\n";
    for (int row = 0; row < 100'000; ++row) {
        before += std::to_string(row) + "\n";
        after += std::to_string(row) + "\r\n";
    }
    writeFile("t.csv", before);
    // Both elements name the same file, but spell it differently, so comparing the names as text
    // would not reveal it.
    const QStringList graph = {"<readCSV fileName='t.csv'/>", "<writeCSV fileName='./t.csv'/>"};

    EXPECT_EQ(run(graph, {.stopAfterRows = 60'000}).exitCode, 130);
    // Compared inside EXPECT_TRUE, so that a failure does not print two texts of more than half a
    // megabyte.
    EXPECT_TRUE(readFile("t.csv") == before);
    EXPECT_THAT(run(graph), Succeeded());
    EXPECT_TRUE(readFile("t.csv") == after);
    // No temporary file may be left, neither by the stopped run nor by the complete one.
    EXPECT_EQ(files(), QStringList{"t.csv"});
}

} // namespace
