/*
 * Runs writeXML over small tables and holds the result against exact bytes, the log, or the values
 * that Python's lxml parses back from out.xml. The fixture's helpers build the parameters as text:
 * table gives the source, item, level and levels the markup, and writeXML or xml puts them into a
 * run. Exact strings pin down spacing and escapes, while lxml shows what a parser makes of them.
 * Runs of one test share out.xml, so a read belongs to the run just before it.
 */
#include "tree_writer_test.h"

namespace {

using WriteXML = TreeWriterTest;

// The start tag is closed before the items, so an attribute item given here comes out as plain
// text behind it.
QString rowsOf(const QString& items)
{
    return levels({level({text("<r>"), items, text("</r>")})});
}

const QString subtags = rowsOf(item(Xml::SubtagsAllColumns));

std::string utf16(const QString& text)
{
    // The length is in bytes, two for each UTF-16 unit, because ASCII characters carry a zero byte
    // that would end a C string. The bytes are in the machine's order, and the cases expect
    // little-endian ones.
    return {reinterpret_cast<const char*>(text.utf16()), text.size() * sizeof(char16_t)};
}

TEST_F(WriteXML, WritesEachEncodingWithItsHead)
{
    const QString body = "<data><R  a=\"é😀\" b=\"7\"/></data>";
    const QString document = "<?xml version=\"1.0\" encoding=\"%1\"?>\n" + body;
    // The order matters: the last case appends to the file that the charMode='3' case before it
    // left, and adds the body alone, without a second declaration.
    const std::pair<QString, std::string> cases[] = {
        {"", "\xEF\xBB\xBF" + document.arg("UTF-8").toStdString()},
        {"charMode='1'", document.arg("UTF-8").toStdString()},
        {"charMode='2'", "\xFF\xFE" + utf16(document.arg("UTF-16"))},
        {"charMode='3'", utf16(document.arg("UTF-16LE"))},
        {"charMode='3' fileMode='1'", utf16(document.arg("UTF-16LE") + body)},
    };
    for (const auto& [attributes, bytes] : cases) {
        EXPECT_THAT(run({table("a,b\né😀,7\n", "UK"), writeXML(attributes)}), Succeeded());
        EXPECT_EQ(readFile("out.xml"), bytes) << attributes.toStdString();
    }
}

TEST_F(WriteXML, AppendThatCreatesTheFileBeginsAsANewFileDoes)
{
    const QString source = table("a\né😀\n");
    for (const QString charMode : {"0", "1", "2", "3"}) {
        const QString attributes = "charMode='" + charMode + "'";
        // Without fileMode the file is written anew, which gives the bytes that both appending
        // runs below must match, so a failure here ends the test.
        ASSERT_THAT(run({source, writeXML(attributes)}), Succeeded());
        const std::string created = readFile("out.xml");
        for (const bool emptyFileIsThere : {false, true}) {
            QFile::remove(path("out.xml"));
            if (emptyFileIsThere)
                writeFile("out.xml", "");
            EXPECT_THAT(run({source, writeXML(attributes + " fileMode='1'")}), Succeeded());
            EXPECT_TRUE(readFile("out.xml") == created) << attributes.toStdString();
            // Equal bytes could be equally wrong; parsing them shows that the declared encoding
            // fits the content.
            EXPECT_EQ(python("from lxml import etree; print(etree.parse('out.xml').getroot()[0].get('a'))"), "é😀\n")
                << attributes.toStdString();
        }
    }
}

// The row has an empty u, an empty k and an infinite n. By default empty values drop out of
// attributes and subtags, and nan='2' drops the infinity too. A quoted column can't drop out, so
// it gives "" for u and "null" for k even then. As-is columns ignore all these settings.
TEST_F(WriteXML, SpellsMissingAndNonFiniteValues)
{
    const QString source = table("u,k,n\n,,inf\n", "UKF");
    // The bars keep empty values visible: two dropped values and inf read as ||inf.
    const auto oneByOne = [](Xml type) {
        return item(type, {"u"}) + text("|") + item(type, {"k"}) + text("|") + item(type, {"n"});
    };
    const struct {
        QString items;
        std::string nulls, omitted, asIs;
    } cases[] = {
        {item(Xml::AttributesAllColumns), R"( u="null" k="null" n="null")", "", R"( u="" n="inf")"},
        {item(Xml::SubtagsAllColumns), "<u>null</u><k>null</k><n>null</n>", "", "<u></u><n>inf</n>"},
        {oneByOne(Xml::QuotedColumn), R"("null"|"null"|"null")", R"(""|"null"|"inf")", R"(""|"null"|"inf")"},
        {oneByOne(Xml::TaggedColumn), "null|null|null", "||", "||inf"},
        {oneByOne(Xml::AsIsColumn), "||inf", "||inf", "||inf"},
    };
    for (const auto& each : cases) {
        // The empty Prefix and Suffix take away the data element, so that the comparison sees the
        // row alone.
        const QString children = "<Prefix/><Suffix/>" + rowsOf(each.items);
        EXPECT_EQ(xml(source, "nullString='0' nullNumber='0'", children), "<r>" + each.nulls + "</r>");
        EXPECT_EQ(xml(source, "nan='2'", children), "<r>" + each.omitted + "</r>");
        EXPECT_EQ(xml(source, "nullString='1' nan='0'", children), "<r>" + each.asIs + "</r>");
    }
}

// With 16 digits the largest double rounds up to 1.797693134862316e+308, which is beyond the range
// and reads back as infinity. The writer therefore has to give more digits here than floatToString
// asks for.
TEST_F(WriteXML, TheLargestNumbersReadBackAsThemselves)
{
    const QString source = table("x\n1.7976931348623157e308\n-1.7976931348623157e308\n", "F");
    xml(source, "floatToString='%.16g'");
    EXPECT_EQ(
        python("from lxml import etree\nprint([float(row.get('x')) for row in etree.parse('out.xml').getroot()])"),
        "[1.7976931348623157e+308, -1.7976931348623157e+308]\n")
        << readFile("out.xml");
}

TEST_F(WriteXML, EscapesOnlyWhatEachPlaceNeeds)
{
    // Once the CSV quoting is undone, the value is a double quote, an apostrophe, <, &, >, a tab,
    // a line feed and a carriage return.
    const QString source = table("t\n\"\"\"'<&>\t\n\r\"\n");
    const auto written = [&](Xml type) {
        return xml(source, "", "<Prefix/><Suffix/>" + levels({level({item(type, {"t"})})}));
    };
    // A parser turns a raw tab or line break inside an attribute into a blank, so these are
    // written as character references.
    EXPECT_EQ(written(Xml::QuotedColumn), "\"&quot;'&lt;&amp;>&#9;&#10;&#13;\"");
    // In element text only the carriage return needs a reference, as a parser would read it as a
    // line feed.
    EXPECT_EQ(written(Xml::TaggedColumn), "\"'&lt;&amp;>\t\n&#13;");
    EXPECT_EQ(written(Xml::AsIsColumn), "\"'<&>\t\n\r");
}

// XML text must not contain ]]>, yet neither row holds it: the first ends in brackets and the
// second is a lone >. The writer has to remember the end of one row while it escapes the next.
TEST_F(WriteXML, EscapesTheEndOfACDataSectionThatTwoRowsMake)
{
    const std::string fillsTheBuffer(300'000, ']');
    EXPECT_THAT(xml(table("t\n" + fillsTheBuffer + "\n>\n"), "", levels({level({item(Xml::TaggedColumn, {"t"})})})),
                testing::EndsWith("]]&gt;</data>"));
}

// Attributes and subtags are escaped by different rules, so the texts make the trip in both forms,
// each in two encodings.
TEST_F(WriteXML, LxmlReadsAwkwardTextsBack)
{
    const QString source = awkwardTexts();
    for (const char* charMode : {"charMode='0'", "charMode='2'"}) {
        xml(source, charMode);
        EXPECT_TRUE(givesAwkwardTexts("[row.get('t') for row in etree.parse('out.xml').getroot()]"));
        xml(source, charMode, subtags);
        EXPECT_TRUE(givesAwkwardTexts("[row.findtext('t') for row in etree.parse('out.xml').getroot()]"));
    }
}

// XML 1.0 allows neither U+0001 nor U+FFFF, and each becomes one U+FFFD. Of the 30 rows with such
// values ten are reported by column, then one closing line stands for the rest.
TEST_F(WriteXML, ReplacesForbiddenCharactersWithACappedWarning)
{
    const RunResult result = run({table("t\n" + QString("a\x01\uFFFF\n").repeated(30).toStdString()), writeXML()});
    EXPECT_THAT(result, WarnedWith("Further such values are not reported."));
    EXPECT_EQ(QString::fromStdString(result.log).count("column 't'"), 10);
    EXPECT_THAT(xmlBody(), testing::StartsWith("<data><R  t=\"a\uFFFD\uFFFD\"/>"));
}

TEST_F(WriteXML, RepairsColumnNamesAndKeepsThemDistinct)
{
    // A name that is valid as it stands keeps its spelling, even after a repaired one: unit_price
    // stays, while 'unit price' and 'unit/price' become unit_price_2 and unit_price_3. The colon
    // survives in g:id because the Prefix declares g, but not in x:y.
    const QString source = table("unit price,unit_price,unit/price,2020,\"a=\"\"1\"\"><b\",größe€,x:y,g:id,\"\"\n"
                                 "1,2,3,4,5,6,7,8,9\n");
    const QString prefix = "<Prefix>&lt;data xmlns:g='urn:g'></Prefix>";
    const std::string names = "unit_price_2 unit_price unit_price_3 _2020 a__1___b größe_ x_y {urn:g}id _\n";
    for (const QString& children : {prefix, prefix + subtags}) {
        const RunResult result = run({source, writeXML("", children)});
        EXPECT_THAT(result, WarnedWith("'unit price' as 'unit_price_2'"));
        EXPECT_EQ(QString::fromStdString(result.log).count("Warning"), 1);
        // Each run fills only one of the two lists, attributes or child tags, so one expected line
        // serves both.
        EXPECT_EQ(python("from lxml import etree\n"
                         "row = etree.parse('out.xml').getroot()[0]\n"
                         "print(*row.keys(), *[child.tag for child in row])"),
                  names);
    }
}

// Here p1='p_' strips the prefix, so p_a and a both become a. An element can't have two attributes
// of one name, so the later item gets a_2; repeated child elements are allowed and stay.
TEST_F(WriteXML, AttributesNeverRepeatButSubtagsMay)
{
    const QString items = text("<r") + item(Xml::AttributesSelectedColumns, {"p_a", "a"}, "p1='p_'") + text(">") +
                          item(Xml::SubtagsSelectedColumns, {"p_a", "a"}, "p1='p_'") + text("</r>");
    EXPECT_THAT(run({table("a,p_a\n1,2\n"), writeXML("", levels({level({items})}))}), WarnedWith("'a' as 'a_2'"));
    EXPECT_EQ(xmlBody(), R"(<data><r a="2" a_2="1"><a>2</a><a>1</a></r></data>)");
}

TEST_F(WriteXML, DecimalCommaIsForSubtagsOnly)
{
    const QString items =
        item(Xml::AttributesAllColumns) + item(Xml::SubtagsAllColumns) + item(Xml::TaggedColumn, {"x"});
    EXPECT_EQ(xml(table("x\n1.5\n", "F"), "useComma='1'", rowsOf(items)),
              R"(<data><r> x="1.5"<x>1,5</x>1.5</r></data>)");
}

// Both rows have k = 1, so the nested levels give one g with two r elements. The g is one tag deep
// and stands at two tabs, so an indentStart of 1.9 adds one.
TEST_F(WriteXML, IndentsByTagDepth)
{
    const QString source = table("k,v\n1,a\n1,b\n");
    EXPECT_EQ(xml(source, "humanReadable='1'"), "<data>\t<R  k=\"1\" v=\"a\"/>\n\t<R  k=\"1\" v=\"b\"/>\n\t</data>");

    const QString nested =
        levels({level({text("<g"), item(Xml::AttributesSelectedColumns, {"k"}), text(">\n"),
                       call(Xml::SubLevelItem, "B"), text("</g>")}),
                subLevel("B", "k", {text("<r>"), item(Xml::SubtagsSelectedColumns, {"v"}), text("</r>")})});
    EXPECT_EQ(xml(source, "humanReadable='1' indentStart='1.9'", "<Prefix>&lt;data>\n</Prefix>" + nested),
              "<data>\n"
              "\t\t<g k=\"1\">\n"
              "\t\t\t<r>\n\t\t\t\t<v>a</v>\n\t\t\t</r>\n"
              "\t\t\t<r>\n\t\t\t\t<v>b</v>\n\t\t\t</r>\n"
              "\t\t</g>\n"
              "\t</data>");
    // A huge indentStart must be limited, or the tabs alone would fill the memory.
    EXPECT_LT(xml(source, "humanReadable='1' indentStart='1e30'").size(), 1000U);
}

TEST(TagDepth, CountsStartAndEndTags)
{
    // Depth is the net count, and a self-closed tag counts as a start. Underflow is set where the
    // markup begins with an end tag: "</a><b><c>" has it at depth 1, "<a></a></b>" lacks it at
    // depth -1.
    const std::tuple<QString, int, bool> cases[] = {
        {"", 0, false},          {"</a>", -1, true}, {"<a>", 1, false},   {"<a></a></b>", -1, false},
        {"</a><b><c>", 1, true}, {"<a/>", 1, false}, {"<</a>", 1, false},
    };
    for (const auto& [markup, depth, underflow] : cases) {
        EXPECT_EQ(tree_write::countTagDepth(markup).depth, depth) << markup.toStdString();
        EXPECT_EQ(tree_write::countTagDepth(markup).underflow, underflow) << markup.toStdString();
    }
}

TEST_F(WriteXML, SavesEveryParameter)
{
    const char* const everything =
        "<writeXML fileName='a.xml' fileMode='1' charMode='3' checkNameCollision='0' createDir='1' writeAllRows='0' "
        "testCol='t' testValue='v' useComma='1' humanReadable='1' indentStart='${n}' nullString='1' nullNumber='0' "
        "nan='0' floatToString='%f' alwaysWrite='1'>\n"
        "\t<Prefix>p</Prefix>\n"
        "\t<Suffix></Suffix>\n"
        "\t<Levels>\n"
        "\t\t<Level name='A' partitionCol='a'>\n"
        "\t\t\t<Item type='8' calledLevel='B'/>\n"
        "\t\t</Level>\n"
        "\t</Levels>\n"
        "</writeXML>\n";
    // Saving must give back the same text, including the order of attributes, the unexpanded ${n}
    // and the empty Suffix.
    EXPECT_EQ(saved(everything), everything);
    EXPECT_THAT(saved("<writeXML/>"), testing::StartsWith("<writeXML fileName=''>\n\t<Levels>\n"));
}

} // namespace
