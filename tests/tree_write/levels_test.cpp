/*
 * Runs writeJSON and writeXML on small tables and compares the finished files with literal text,
 * to pin how levels call one another. A test builds its levels as XML text, the top level first,
 * and hands them to json or xml, which run the job and read the file back. The last test uses run
 * directly, because its jobs must fail.
 */
#include "tree_writer_test.h"

namespace {

using Levels = TreeWriterTest;

// Preformatted columns come without quotes, which keeps the expected strings short: Paris, not
// "Paris".
QString value(const QString& column)
{
    return item(Json::PreformattedColumn, {column});
}

QString open(const QString& name)
{
    return call(Json::ArraySubLevel, name);
}

// Rows 1 to 3 pass through the sub-levels, yet the columns after "}" are those of row 1, and the
// size beside Paris is 2.1, not 9. Lyon stands in rows 3 and 4, but the change of country still
// starts a new group.
TEST_F(Levels, ItemsAfterASubLevelSeeTheRowThatBeganTheirIteration)
{
    const QString source =
        table("country,city,size,n\nFR,Paris,2.1,1\nFR,Paris,9,2\nFR,Lyon,0.5,3\nBE,Lyon,7,4\n", "UUFK");
    const QString nested = levels({
        level({text("{"), open("cities"), text("}"), item(Json::ArrayAllColumns)}),
        subLevel("cities", "country", {text("<"), open("rows"), text(">"), value("city"), value("size")}),
        subLevel("rows", "city", {value("n")}),
    });
    EXPECT_EQ(json(source, "", nested), R"([{<1,2>Paris2.1,<3>Lyon0.5}"FR","Paris",2.1,1,{<4>Lyon7}"BE","Lyon",7,4])");
}

// Missing numbers equal each other, as do NaNs, while 0 and -0 differ. Texts differ by case, and a
// missing text equals an empty one. Only neighbours are joined: n=5 has p=1 again but forms its
// own group.
TEST_F(Levels, PartitionsCompareByMetaType)
{
    const QString groups = levels({level({text("("), open("B"), text(")")}), subLevel("B", "p", {value("n")})});
    EXPECT_EQ(json(table("p,n\n1,1\n1,2\n,3\n,4\n1,5\n", "KK"), "", groups), "[(1,2),(3,4),(5)]");
    EXPECT_EQ(json(table("p,n\n0,1\n-0,2\nnan,3\nnan,4\n", "FK"), "", groups), "[(1),(2),(3,4)]");
    EXPECT_EQ(json(table("p,n\na,1\nA,2\n,3\n\"\",4\n", "UK"), "", groups), "[(1),(2),(3,4)]");
}

// For a=1 the first C takes the rows with b=x, n between the calls is already 3, the row where the
// second C starts, and that one takes y. The row with z begins another round of B, whose second C
// finds no row, so n stays 4.
TEST_F(Levels, SecondSubLevelTakesOverWhenTheFirstEnds)
{
    const QString twoInARow = levels({
        level({open("B")}),
        subLevel("B", "a", {text("("), open("C"), text("|"), value("n"), text("|"), open("C"), text(")")}),
        subLevel("C", "b", {value("b"), value("n")}),
    });
    EXPECT_EQ(json(table("a,b,n\n1,x,1\n1,x,2\n1,y,3\n1,z,4\n2,z,5\n"), "", twoInARow),
              "[(x1,x2|3|y3),(z4|4|),(z5|5|)]");
}

// The table has no column 'ignored', so the run succeeds only because the partitioning column of
// the top level is not looked up.
TEST_F(Levels, LastOfTwoLevelsWithOneNameIsCalled)
{
    const QString twins = levels({level({open("B")}, "partitionCol='ignored'"), subLevel("B", "a", {text("1")}),
                                  subLevel("B", "a", {text("2")})});
    EXPECT_EQ(json(table("a\nx\n"), "", twins), "[2]");
}

TEST_F(Levels, ItemsOfChosenColumnsWithoutAColumnWriteNothing)
{
    const QString source = table("a\n1\n2\n");
    const QString dict = levels(
        {level({text("{"), item(Json::DictSelectedColumns), item(Json::CommaIfDictNonEmpty), text("\"z\":0}")})});
    EXPECT_EQ(json(source, "", dict), R"([{"z":0},{"z":0}])");

    const QString attributes = levels({level({text("<R"), item(Xml::AttributesSelectedColumns), text("/>")})});
    EXPECT_EQ(xml(source, "", attributes), "<data><R/><R/></data>");
    const QString subtags = levels({level({text("<R>"), item(Xml::SubtagsSelectedColumns), text("</R>")})});
    // Without a column the subtags still contribute the line break and indentation before the
    // closing tag.
    EXPECT_EQ(xml(source, "humanReadable='1'", subtags), "<data>\t<R>\n\t</R>\n\t<R>\n\t</R>\n</data>");
}

TEST_F(Levels, FaultsStopTheRunBeforeAFileIsMade)
{
    const auto inJSON = [](const QStringList& all) { return writeJSON("", levels(all)); };
    const auto inXML = [](const QStringList& all) { return writeXML("", levels(all)); };
    // The table has just the column a. Where several columns are missing, JSON names the last one,
    // y, and XML the first, x.
    const std::pair<QString, std::string> cases[] = {
        {inJSON({level({}), subLevel("B", "x", {})}), "out.json': cannot find partitioning column 'x' in level 'B'"},
        {inJSON({level({item(Json::DictSelectedColumns, {"x", "a", "y"})})}), "cannot find column 'y' to write"},
        {inJSON({level({value("x"), value("y")})}), "cannot find column 'y' to write"},
        {inXML({level({item(Xml::AsIsColumn, {"x"}), item(Xml::AsIsColumn, {"y"})})}),
         "cannot find column 'x' to write"},
        {inJSON({level({open("B")})}), "cannot find the level named 'B'"},
        {inJSON({level({item(Json::CommaIfDictNonEmpty)})}), "previous Item is not a Dictionary"},
        {inJSON({level({text("{"), item(Json::CommaIfDictNonEmpty)})}), "previous Item is not a Dictionary"},
        {inJSON({level({item(Json::PreformattedColumn)})}), "no pre-formatedd column to write?"},
        {inJSON({level({item(Json::ArraySelectedColumns)})}), "no column to write?"},
        {inXML({level({item(Xml::QuotedColumn)})}), "out.xml': no column to write?"},
        {inJSON({level({item(8)})}), "unknown item type 8"},
        {inXML({level({item(-1)})}), "unknown item type -1"},
        {inJSON({level({open("")})}), "the level named '' leads back to itself"},
        {inJSON({level({open("B")}), subLevel("B", "a", {open("C")}), subLevel("C", "a", {open("B")})}),
         "the level named 'B' leads back to itself"},
        {writeJSON("writeAllRows='0' testCol='x'"), "cannot find column 'x' to test"},
        {writeXML("floatToString='%s'"), "%s"},
    };
    for (const auto& [writer, message] : cases) {
        EXPECT_THAT(run({table("a\n1\n"), writer}), FailedWith(message));
        EXPECT_EQ(files(), QStringList());
    }
}

} // namespace
