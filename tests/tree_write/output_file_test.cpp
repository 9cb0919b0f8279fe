/*
 * Checks when an output file comes into being, is replaced or appended to, and how failures to
 * open or write it are reported. Most tests run a table into a writer and then look at the folder
 * or the file, so a test that runs twice depends on what its first run left behind.
 */
#include "tree_writer_test.h"

namespace {

class TreeOutput : public TreeWriterTest {
protected:
    /// Three values of "s", each with more text than the output buffer holds.
    QString largeTable()
    {
        // Rows with the same s are neighbours, which the table's declared sorting on s and the
        // split test need. Each value gets 4 rows of 100,000 letters.
        std::string csv = "s,t\n";
        for (const char* value : {"a,", "b,", "c,"}) {
            for (int row = 0; row < 4; ++row)
                csv += value + std::string(100'000, 'x') + '\n';
        }
        return table(csv, "UU", "s");
    }
};

TEST_F(TreeOutput, NoRowMakesNoFileUnlessAskedFor)
{
    // The only row has a=1, so the test for 2 lets nothing through.
    const QString nothing = "writeAllRows='0' testCol='a' testValue='2'";
    EXPECT_THAT(run({table("a\n1\n"), writeJSON(nothing), writeXML(nothing)}), Succeeded());
    EXPECT_EQ(files(), QStringList());
    EXPECT_EQ(json(table("a\n"), "alwaysWrite='1'"), "[]");
    EXPECT_EQ(xml(table("a\n1\n"), nothing + " alwaysWrite='1' humanReadable='1' indentStart='3'"), "<data></data>");
}

TEST_F(TreeOutput, FiltersAppendsAndExpandsVariables)
{
    const QStringList graph{table("a,b\n1,x\n2,y\n", "KU"),
                            "<writeJSON fileName='new/${v}.json' createDir='1' fileMode='1' writeAllRows='0' "
                            "testCol='a' testValue='2'><Prefix>${v}(</Prefix><Suffix>)${v}</Suffix></writeJSON>"};
    // The second round appends to the file of the first, so the order of the expected texts
    // matters. Both rows are passed on, though only the one with a=2 is written.
    for (const char* expected : {R"(V({"a":2,"b":"y"})V)", R"(V({"a":2,"b":"y"})VV({"a":2,"b":"y"})V)"}) {
        EXPECT_EQ(run(graph, {.variables = {{"v", "V"}}}).rows.size(), 2);
        EXPECT_EQ(readFile("new/V.json"), expected);
    }
}

TEST_F(TreeOutput, ReportsAFileThatCannotBeOpened)
{
    // Without createDir the missing folder 'no' is not made.
    EXPECT_THAT(run({table("a\n1\n"), "<writeJSON fileName='no/f'/>"}), FailedWith("ERROR: cannot open JSON file"));
    EXPECT_THAT(run({table("a\n1\n"), writeXML("fileMode='2'")}), FailedWith("ERROR: cannot open XML file"));
}

TEST_F(TreeOutput, RefusesEqualColumnNamesUnlessTold)
{
    EXPECT_EQ(run({table("a,a\n1,2\n"), writeJSON()}).exitCode, 1);
    EXPECT_EQ(json(table("a,a\n1,2\n", "KK"), "checkNameCollision='0'"), R"([{"a":1,"a":2}])");
}

TEST_F(TreeOutput, EveryFailedWriteIsAnError)
{
    const QString source = largeTable();
    EXPECT_GE(failEveryWrite({source, writeJSON("splitFile='1' splitCol='s'")}), 12);
    EXPECT_GE(failEveryWrite({source, writeXML("charMode='2'")}), 6);
    // On Linux, /dev/full can be opened but refuses each write for lack of space.
    EXPECT_THAT(run({source, "<writeXML fileName='/dev/full'/>"}),
                FailedWith("ERROR: cannot write to XML file '/dev/full'"));
}

TEST_F(TreeOutput, OldFileStaysUntilTheNewOneIsComplete)
{
    failEveryWrite(
        {largeTable(), writeJSON()}, [this] { writeFile("out.json", "old"); },
        [this] {
            EXPECT_EQ(readFile("out.json"), "old");
            EXPECT_EQ(files(), QStringList{"out.json"});
        });
    // The callbacks leave or expect "old", so this ending can only come from a run that replaced
    // the file.
    EXPECT_THAT(readFile("out.json"), testing::EndsWith("x\"}]"));
}

TEST_F(TreeOutput, TextLimitCountsCodeUnitsAfterEscaping)
{
    const auto withText = [this](const QString& content) {
        return run({table("t\n" + content.toStdString() + "\n"), writeJSON()});
    };
    // With two quotes this makes 1,999,999 code units. An é counts once, although UTF-8 needs two
    // bytes for it. Replacing the last é by a backslash, which is escaped to two units, gives
    // 2,000,000 and fails.
    const int longest = 1'999'997; // without its quotes
    EXPECT_THAT(withText(QString(longest, u'é')), Succeeded());
    EXPECT_THAT(withText(QString(longest - 1, u'é') + '\\'), FailedWith("out.json': output buffer too small"));
    EXPECT_THAT(withText(QString(2 * longest, u'x')), FailedWith("output buffer too small"));
}

} // namespace
