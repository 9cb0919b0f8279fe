// What writeSAS and writeSASXPT do alike.

#include "sas_writer_test.h"

using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Runs each test once per writer. `writer` builds the element under test, and `readBack` reads the
// file that element names, so a test needs no branch on the format.
class SasWriters : public SasWriterTest, public testing::WithParamInterface<SasFormat> {
protected:
    QString writer(const QString& attributes = {}, const QString& children = {}) const
    {
        return GetParam().element(attributes, children);
    }

    std::string readBack() const { return readWithPandas(GetParam().file); }
    std::string aboutColumns(const std::string& reason) const
    {
        // The whole message is built, so a test also checks that it names the format and the full
        // path.
        return "ERROR: writing " + GetParam().name + " file '" + path(GetParam().file).toStdString() + "': " + reason;
    }
};

INSTANTIATE_TEST_SUITE_P(, SasWriters, testing::Values(sas7bdatFormat, xptFormat),
                         [](const auto& test) { return test.param.action.toStdString(); });

/// With a text column of 84 bytes a row has 100, of which a data page holds 40.
std::string numberedRows(int count)
{
    // The two numbers take 8 bytes each, which with 84 of text makes the 100. One `arg` call fills
    // all three markers: row 3 is `3,3.5,wörd 3`.
    std::string csv = "id,half,word\n";
    for (int row = 1; row <= count; ++row)
        csv += QString("%1,%1.5,wörd %1\n").arg(row).toStdString();
    return csv;
}

TEST_P(SasWriters, PandasReadsEveryRowBack)
{
    // One row, a page exactly full, one row more than a page, and many pages.
    for (const int count : {1, 40, 41, 6000}) {
        const std::string csv = numberedRows(count);
        const RunResult result = run({table(csv, "KFU"), writer({}, widthOf("word", 84))});
        EXPECT_THAT(result, Succeeded());
        // The writer also passes its input on, unchanged, to whatever follows it.
        EXPECT_EQ(result.csv(), csv);
        EXPECT_EQ(readBack(), csv) << count << " rows";
    }
}

TEST_P(SasWriters, ATextLeavesTheFieldsAfterItAsTheyAre)
{
    // A text is encoded where its field starts and may reach into the fields after it before they are written.
    std::string csv = "t,s,id\n";
    // `éx` fills its 3 bytes exactly, so one byte spilling either way would show. Every seventh
    // row leaves `s` empty, where leftovers of the longer text before it would be seen.
    for (int row = 1; row <= 200; ++row)
        csv += QString("%1 wörd ÿ€ %1,%2,%1\n").arg(row).arg(row % 7 == 0 ? "" : "éx").toStdString();
    const QString widths = "<StringColDef><CD n='t' l='24'/><CD n='s' l='3'/></StringColDef>";
    EXPECT_THAT(run({table(csv, "UUK"), writer({}, widths)}), Succeeded());
    EXPECT_EQ(readBack(), csv);
}

TEST_P(SasWriters, LoneSurrogateBecomesTheReplacementCharacter)
{
    // The raw string leaves the escapes for the JSON reader to decode. The first two texts hold
    // half a surrogate pair each; the third holds a valid pair, which must come through as one
    // character.
    writeFile("in.json", R"([{"t": "a\ud800b"}, {"t": "\udc00"}, {"t": "\ud83d\ude00"}])");
    const QString reader = "<readJSON fileName='in.json'><Level initialPath=''><e path='t'/></Level></readJSON>";
    // Rows longer than a record keep pandas from taking blanks at the end of the file for padding.
    EXPECT_THAT(run({reader, writer({}, widthOf("t", 84))}), Succeeded());
    EXPECT_EQ(readBack(), "t\na\uFFFDb\n\uFFFD\n\U0001F600\n");
}

TEST_P(SasWriters, MissingValuesStayMissingAndKeysAreUnsigned)
{
    // The key 4294967294 comes back as missing, while 4294967293, one less, is kept although it is
    // beyond a signed 32-bit integer. An empty text cannot be told from a missing one. 1e75 is
    // close to the largest number, about 7.2e75, that the IBM floating point of XPT files can
    // hold.
    const QString input = table("k,f,t\n,,\n4294967294,-0.1,\"\"\n4294967293,1e75,x\n", "KFU");
    EXPECT_THAT(run({input, writer({}, widthOf("t", 80))}), Succeeded());
    EXPECT_EQ(readBack(), "k,f,t\n,,\n,-0.1,\n4294967293,1e+75,x\n");
}

TEST_P(SasWriters, WritesChosenRowsAndColumnsInInputOrder)
{
    const std::string csv = "a,region,c\n1,north,2\n3,North,4\n5,,6\n7,North,8\n";
    // The test of `region` is case-sensitive, so the row with `north` is left out, and the tested
    // column need not be written itself. The chosen names are listed as c, absent, a: the unknown
    // one is skipped without an error, and the file still has a before c.
    const RunResult result =
        run({table(csv, "KUK"), writer("writeAllRows='0' testCol='region' testValue='North' writeAllColumns='0'",
                                       "<ColWrite><c>c</c><c>absent</c><c>a</c></ColWrite>")});
    EXPECT_THAT(result, Succeeded());
    // The filters apply to the file alone; what follows in the graph still gets each row and
    // column.
    EXPECT_EQ(result.csv(), csv);
    EXPECT_EQ(readBack(), "a,c\n3,4\n7,8\n");
}

TEST_P(SasWriters, NoRowToWriteMakesNoFile)
{
    // Three ways to have nothing to write: no input rows, no row that matches, and a run without
    // output. Each succeeds, and none may leave a file, not even a temporary one.
    EXPECT_THAT(run({table("a\n", "K"), writer()}), Succeeded());
    EXPECT_THAT(run({table("a\n1\n", "K"), writer("writeAllRows='0' testCol='a' testValue='2'")}), Succeeded());
    EXPECT_THAT(run({table("a\n1\n", "K"), writer()}, {.noOutput = true}), Succeeded());
    EXPECT_THAT(files(), IsEmpty());
}

TEST_P(SasWriters, NumberedVariablesCarryTheColumnNamesAsLabels)
{
    // The first name has blanks, brackets and a euro sign, which a variable name cannot have.
    // pandas shows only C0 and C1, so the label is looked for in the bytes of the file.
    EXPECT_THAT(run({table("Prix net (€),b\n1,2\n", "KK"), writer("columnNameMode='2'")}), Succeeded());
    EXPECT_EQ(readBack(), "C0,C1\n1,2\n");
    EXPECT_THAT(readFile(GetParam().file), HasSubstr("Prix net (€)"));
}

TEST_P(SasWriters, RefusedColumnsLeaveTheOldFileAlone)
{
    // With one more character a name has 33, one over the limit. Mode 1 refuses it, while by
    // default `stem1` and `stem2` are both cut to the same 32 characters and collide.
    const std::string stem(32, 'n');
    const struct {
        std::string header;
        QString attributes;
        std::string error;
    } cases[] = {
        {"a,b", "writeAllColumns='0'", aboutColumns("no columns to write?")},
        {"a,b,text", "", aboutColumns("width of String column 'text' is unknown?")},
        {stem + "1,b", "columnNameMode='1'", aboutColumns("column's name '" + stem + "1' is too long (>32 chars)?")},
        {stem + "1," + stem + "2", "", aboutColumns("the columns '" + stem + "1' and '" + stem + "2' get the same")},
        {"twice,twice", "", "twice"},
        {"a,b", "writeAllRows='0' testCol='z'", "cannot find column 'z' to test"},
    };
    // Each refusal has to come before the file is touched, so this content must survive the whole
    // loop.
    writeFile(GetParam().file, "old");
    for (const auto& [header, attributes, error] : cases) {
        // Only the header ending in `text` has a third column and needs a third value. `KK` gives
        // types for two columns, and the third is then a String column, for which no width is set.
        const std::string row = header.ends_with("text") ? "\n1,2,x\n" : "\n1,2\n";
        EXPECT_THAT(run({table(header + row, "KK"), writer(attributes)}), FailedWith(error));
        EXPECT_EQ(readFile(GetParam().file), "old") << error;
    }
    // With the collision check off the same two names are accepted.
    EXPECT_THAT(run({table("twice,twice\n1,2\n", "KK"), writer("checkNameCollision='0'")}), Succeeded());
}

TEST_P(SasWriters, NamesThatSasDoesNotTakeNeedNumberedVariables)
{
    // `2nd col` both starts with a digit and has a blank, and the blank is what gets reported.
    // `2nd` alone shows the other message.
    const struct {
        std::string column;
        std::string reason;
    } cases[] = {
        {"2nd col", "A provided name contains an illegal character"},
        {"2nd", "A provided name begins with an illegal character"},
        {"Größe", "A provided name contains an illegal character"},
        {"x-y", "A provided name contains an illegal character"},
    };
    writeFile(GetParam().file, "old");
    for (const auto& [column, reason] : cases) {
        // Neither mode 1 nor the other encoding makes such names acceptable, and the advice in the
        // message is the same for each.
        for (const QString attributes : {"", "columnNameMode='1'", "encoding='1'"}) {
            EXPECT_THAT(run({table(column + "\n1\n", "K"), writer(attributes)}),
                        FailedWith(reason + "\nIt is the name of the column '" + column +
                                   "'. With columnNameMode='2' the variables are named C0, C1, ..."))
                << attributes.toStdString();
        }
        EXPECT_EQ(readFile(GetParam().file), "old") << column;
    }
    // Following that advice works for the refused names, including those with several faults.
    EXPECT_THAT(run({table("2nd col,Größe,x-y\n1,2,3\n", "KKK"), writer("columnNameMode='2'")}), Succeeded());
    EXPECT_EQ(readBack(), "C0,C1,C2\n1,2,3\n");
}

TEST_P(SasWriters, TooWideTextStopsTheRunAndLeavesTheRowsBeforeIt)
{
    // `just fits` has exactly 9 bytes and is accepted, the next text has 15. Its %1 must appear in
    // the log as it is and not be filled in while the message is put together.
    const QString input = table("id,t\n1,just fits\n2,far too %1 wide\n3,fits\n", "KU");
    const RunResult result = run({input, writer({}, widthOf("t", 9))});
    EXPECT_THAT(result, FailedWith("is too wide (15>9"));
    EXPECT_THAT(result.log, HasSubstr("Content is 'far too %1 wide'"));
    // The file ends before the offending row; the third row would fit but is not written.
    EXPECT_EQ(readBack(), "id,t\n1,just fits\n");
}

TEST_P(SasWriters, TruncatesBetweenCharactersAndCapsItsWarnings)
{
    std::string input = "t\n";
    std::string expected = input;
    for (int row = 0; row < 60; ++row) {
        // The euro sign takes 3 bytes, so the text has 8 + 3 = 11 for a width of 10. Cutting at
        // byte 10 would leave two thirds of the sign, so the cut falls after byte 8.
        input += "12345678€\n";
        expected += "12345678\n";
    }
    // If the first definition counted, a width of 50 would hold the text and nothing would be
    // truncated.
    const QString lastDefinitionCounts = "<StringColDef><CD n='t' l='50'/><CD n='t' l='10'/></StringColDef>";
    const RunResult result = run({table(input), writer("stringStorage='1'", lastDefinitionCounts)});
    EXPECT_THAT(result, WarnedWith("is too wide (11>10) and has been truncated.\n"));
    // All 60 rows are cut, but the log has only 51 lines, and the last says that more warnings
    // were left out.
    EXPECT_EQ(std::count(result.log.begin(), result.log.end(), '\n'), 51);
    EXPECT_THAT(result.log, testing::EndsWith("has been truncated. Some more warning(s) are not reported.\n"));
    EXPECT_EQ(readBack(), expected);
}

TEST_P(SasWriters, StoppedRunKeepsAnEarlierFileAndCompletesANewOne)
{
    // Enough rows for several blocks to reach the file before the stop.
    const QStringList graph = {table(numberedRows(6000), "KFU"), writer({}, widthOf("word", 84))};
    // No file exists yet, so the 3 rows written before the stop are kept as a complete, readable
    // file.
    EXPECT_EQ(run(graph, {.stopAfterRows = 3}).exitCode, 130);
    EXPECT_EQ(readBack(), numberedRows(3));

    const std::string earlier = readFile(GetParam().file);
    // Now a file exists. Stopping after one row or after thousands must leave its bytes alone and
    // no temporary file beside it.
    for (const int stopAfterRows : {1, 4000}) {
        EXPECT_EQ(run(graph, {.stopAfterRows = stopAfterRows}).exitCode, 130);
        // Comparing inside `EXPECT_TRUE` keeps a failure from printing two whole binary files.
        EXPECT_TRUE(readFile(GetParam().file) == earlier) << stopAfterRows;
        EXPECT_EQ(files(), QStringList{GetParam().file});
    }
}

/// The rows before an error of another action, upstream or downstream, are no more the whole table than those
/// before a stop.
TEST_P(SasWriters, AnErrorElsewhereKeepsAnEarlierFileAndCompletesANewOne)
{
    const QString element = writer({}, widthOf("word", 84));
    // The last line has one field where three are needed, so the reader fails after 6000 good
    // rows.
    const QString cutShort = table(numberedRows(6000) + "damaged line\n", "KFU");
    // Enough rows downstream for the full disk to show before the end of the input.
    const QStringList failures[] = {{cutShort, element},
                                    {table(numberedRows(30000), "KFU"), element, "<writeCSV fileName='/dev/full'/>"}};
    // Without an earlier file, the rows read before the error are kept.
    EXPECT_THAT(run(failures[0]), FailedWith("1 fields instead of 3"));
    EXPECT_EQ(readBack(), numberedRows(6000));

    // A complete file replaces the partial one and becomes what both failures must preserve.
    // `ASSERT` stops the test if it is not there, as the comparisons below would mean nothing.
    ASSERT_THAT(run({table(numberedRows(2), "KFU"), element}), Succeeded());
    const std::string earlier = readFile(GetParam().file);
    for (const QStringList& graph : failures) {
        SCOPED_TRACE(graph.back().toStdString());
        EXPECT_EQ(run(graph).exitCode, 1);
        EXPECT_TRUE(readFile(GetParam().file) == earlier);
        EXPECT_EQ(files(), QStringList{GetParam().file});
    }
}

TEST_P(SasWriters, CreatesTheFolderOnlyWhenAsked)
{
    // The marker for `createDir` is left open so that both runs share one element.
    const QString element = "<" + GetParam().action + " fileName='new/folder/t' createDir='%1'/>";
    // This run has to be first, because the next one creates the folder.
    EXPECT_THAT(run({table("a\n1\n", "K"), element.arg(0)}), FailedWith("ERROR while opening " + GetParam().name));
    EXPECT_THAT(run({table("a\n1\n", "K"), element.arg(1)}), Succeeded());
    EXPECT_THAT(files(), testing::Contains("new/folder/t"));
}

TEST_P(SasWriters, AFailedWriteKeepsTheEarlierFile)
{
    ASSERT_THAT(run({table(numberedRows(2), "KFU"), writer({}, widthOf("word", 84))}), Succeeded());
    const std::string earlier = readFile(GetParam().file);
    // Called while writes are being made to fail: the old file must be identical, with nothing
    // left beside it.
    const auto expectEarlierFile = [&] {
        EXPECT_TRUE(readFile(GetParam().file) == earlier);
        EXPECT_EQ(files(), QStringList{GetParam().file});
    };
    // At least 3 is required, so the test cannot pass with hardly any write having failed.
    EXPECT_GE(
        failEveryWrite({table(numberedRows(6000), "KFU"), writer({}, widthOf("word", 84))}, {}, expectEarlierFile), 3);
    // The earlier file had 2 rows. Finding 6000 shows that a run at last went through and replaced
    // it.
    EXPECT_EQ(readBack(), numberedRows(6000));
}

} // namespace
