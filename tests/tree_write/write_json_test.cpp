/*
 * Checks the text that writeJSON produces: the spelling of values, escaping, nesting, saved
 * settings and splitting into several files. Most tests compare the file literally; others let
 * Python, Node or readJSON parse it, to show that independent readers accept it. The split tests
 * have their own fixture, whose helper writes the column n of each value of s as one array.
 */
#include "tree_writer_test.h"

#include <QRegularExpression>

namespace {

using WriteJSON = TreeWriterTest;

TEST_F(WriteJSON, WritesOneDictionaryPerRowAndPassesTheRowsOn)
{
    const std::string csv = "a,b,c\nx,1,1.5\n\"\",4294967293,1234567.25\n";
    const RunResult result = run({table(csv, "UKF"), writeJSON()});
    EXPECT_THAT(result, Succeeded());
    // The rows passed on keep 1234567.25, while the file gets six significant digits, 1.23457e+06.
    // The number 4294967293 exceeds the signed 32-bit range and must not turn negative.
    EXPECT_EQ(result.csv(), csv);
    EXPECT_EQ(readFile("out.json"), R"([{"a":"x","b":1,"c":1.5},{"a":"","b":4294967293,"c":1.23457e+06}])");
}

TEST_F(WriteJSON, OldFormWritesTheChosenColumns)
{
    // The chosen columns come in the order of the list, c before a, not in that of the table.
    EXPECT_EQ(json(table("a,b,c\n1,2,3\n", "KKK"), "writeAllColumns='0'", "<ToWrite><c>c</c><c>a</c></ToWrite>"),
              R"([{"c":3,"a":1}])");
}

TEST_F(WriteJSON, SpellsMissingAndNonFiniteValues)
{
    // One row holds the special cases: u, k and f are missing, n is NaN and i is infinite. In a K
    // column 4294967294 also counts as missing, although 4294967293 is an ordinary number.
    const QString source = table("u,k,r,f,n,i\n,,4294967294,,nan,-inf\n", "UKKFFF");
    // No braces are written around the members, so the expected texts show bare members between
    // the brackets of the file.
    const QString dict = levels({level({item(Json::DictAllColumns)})});
    const QString array = levels({level({item(Json::ArrayAllColumns)})});
    // Gives each column an item of its own followed by a bar, so a value that is left out shows as
    // an empty place between two bars.
    const auto oneByOne = [](Json type) {
        QStringList items;
        for (const char* column : {"u", "k", "f", "n", "i"})
            items << item(type, {column}) << text("|");
        return levels({level(items)});
    };
    const QString single = oneByOne(Json::ArraySelectedColumns);
    const QString nulls = "nullString='0' nullNumber='0' nan='1'";
    const QString omitted = "nullString='2' nullNumber='1' nan='2'";
    const QString asIs = "nullString='1' nan='0'";

    // By default missing values are left out of a dictionary, while NaN and infinity become null.
    EXPECT_EQ(json(source, "", dict), R"(["n":null,"i":null])");
    EXPECT_EQ(json(source, nulls, dict), R"(["u":null,"k":null,"r":null,"f":null,"n":null,"i":null])");
    EXPECT_EQ(json(source, omitted + " alwaysWrite='1'", dict), "[]");
    EXPECT_EQ(json(source, asIs, dict), R"(["u":"","n":nan,"i":-inf])");

    EXPECT_EQ(json(source, nulls, array), "[null,null,null,null,null,null]");
    // An array cannot drop a place without shifting the later ones, so settings that omit a
    // dictionary member give null or an empty text here.
    EXPECT_EQ(json(source, omitted, array), R"(["",null,null,null,null,null])");
    EXPECT_EQ(json(source, asIs, array), R"(["",null,null,null,nan,-inf])");

    EXPECT_EQ(json(source, nulls, single), "[null|null|null|null|null|]");
    // An item with a single column does drop its value, unlike the item with all columns above.
    EXPECT_EQ(json(source, omitted, single), R"([""|||||])");
    // Preformatted columns ignore these settings: a missing value writes nothing, and nan and -inf
    // go out as they are.
    EXPECT_EQ(json(source, nulls, oneByOne(Json::PreformattedColumn)), "[|||nan|-inf|]");
}

/// Sixteen digits of the largest doubles round up to numbers that readers take for infinity.
TEST_F(WriteJSON, TheLargestNumbersReadBackAsThemselves)
{
    // Sixteen digits would turn the first number into 1.797693134862316e+308, which is above the
    // largest double. The third number is large but has room to spare.
    const QString source = table("x\n1.7976931348623157e308\n-1.7976931348623157e308\n1e308\n", "F");
    json(source, "floatToString='%.16g'");
    // Python prints a double with the shortest digits that identify it, so equal text means an
    // equal number.
    EXPECT_EQ(python("import json; print([row['x'] for row in json.load(open('out.json'))])"),
              "[1.7976931348623157e+308, -1.7976931348623157e+308, 1e+308]\n")
        << readFile("out.json");
}

TEST_F(WriteJSON, BooleansDependOnTheOptionAndTheDocumentVersion)
{
    const QString source = table("t\ntrue\nTrue\nTRUE\nFalse\nfalse \n");
    const QString values = levels({level({item(Json::ArrayAllColumns)})});
    const std::string quoted = R"(["true","True","TRUE","False","false "])";

    // Only the spellings true, True and False in this table count as booleans; TRUE and the text
    // with a trailing blank stay quoted.
    EXPECT_EQ(json(source, "", values), R"([true,true,"TRUE",false,"false "])");
    EXPECT_EQ(json(source, "specialBool='0'", values), quoted);
    // A document of version 2.78 behaves as if specialBool were off, although the attribute is
    // absent.
    EXPECT_THAT(run({source, writeJSON("", values)}, {.version = "2.78"}), Succeeded());
    EXPECT_EQ(readFile("out.json"), quoted);
}

TEST_F(WriteJSON, EscapesKeysAndValuesButNotPreformattedColumns)
{
    // The key consists of k, a quote, a backslash and a line feed. The raw column holds a finished
    // piece of JSON with a tab in it.
    const QString source = table("\"k\"\"\\\n\",raw\n\"\x01\t\r\n\",\"{\"\"é\"\":\t1}\"\n");
    const QString items = levels(
        {level({item(Json::DictSelectedColumns, {"k\"\\\n"}), text(" "), item(Json::PreformattedColumn, {"raw"})})});
    // The first part is a raw string, so its backslashes stand in the file as shown. The tab in
    // the second part is a real one, because preformatted text is copied without escaping.
    const std::string escaped = R"(["k\"\\\n":"\u0001\t\r\n" {"é":)"
                                "\t1}]";
    // Whatever replaceLF says: a raw line feed would make the file unreadable.
    EXPECT_EQ(json(source, "", items), escaped);
    EXPECT_EQ(json(source, "replaceLF='1'", items), escaped);
}

TEST_F(WriteJSON, StrictReadersTakeTheTextsBackInEveryMode)
{
    const QString source = awkwardTexts();
    const QString arrays = levels({level({text("["), item(Json::ArrayAllColumns), text("]")})});
    // The default items write dictionaries and the specialBool round writes arrays, so the Python
    // expression accepts both forms of row.
    for (const QString attributes : {"", "replaceLF='1'", "specialBool='0'"}) {
        SCOPED_TRACE(attributes.toStdString());
        json(source, attributes, attributes.startsWith("special") ? arrays : QString());
        EXPECT_TRUE(givesAwkwardTexts("[row['t'] if isinstance(row, dict) else row[0] "
                                      "for row in json.load(open('out.json', encoding='utf-8'))]"));
        // Node serves as a second strict parser. It only has to accept the file; the texts were
        // compared above.
        const ProgramResult node =
            runProgram("node", {"-e", "JSON.parse(require('fs').readFileSync('out.json', 'utf8'))"});
        EXPECT_EQ(node.exitCode, 0) << node.errors;
    }

    // Appended runs of one document per line give lines that parse one by one.
    const QString lines = "<Prefix/><Suffix/>" +
                          levels({level({text("{"), item(Json::DictAllColumns), text("}\n")}, "commaSeparated='0'")});
    // The loop above left a file there, and append mode would add the lines to it.
    QFile::remove(path("out.json"));
    json(source, "fileMode='1'", lines);
    json(source, "fileMode='1'", lines);
    EXPECT_TRUE(givesAwkwardTexts("[json.loads(line)['t'] for line in open('out.json', encoding='utf-8')]", 2));
}

TEST_F(WriteJSON, DropsThePrefixOfKeysAndAddsACommaOnlyAfterMembers)
{
    // The prefix is matched by case: p_a becomes a, but P_b keeps its name. In the second row P_b
    // is missing, and in the third both are, so no comma may come before "z".
    const QString items = levels({level({text("{"), item(Json::DictSelectedColumns, {"P_b", "p_a"}, "p1='p_'"),
                                         item(Json::CommaIfDictNonEmpty), text("\"z\":0}")})});
    EXPECT_EQ(json(table("p_a,P_b\n1,2\n3,\n,\n", "KK"), "", items),
              R"([{"P_b":2,"a":1,"z":0},{"a":3,"z":0},{"z":0}])");
}

/// The levels of the first nested pattern in a file of the source tree.
QString firstLevelsOf(const QString& file)
{
    QFile source(sourcePath(file));
    EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
    // The match must have a Level right after the opening tag, so a mere mention of the tag in
    // prose is passed over. The lazy quantifier stops at the first closing tag.
    static const QRegularExpression levels(R"(<Levels>\s*<Level.*?</Levels>)",
                                           QRegularExpression::DotMatchesEverythingOption);
    // Without a match this is an empty text, which the caller has to catch.
    return levels.match(QString::fromUtf8(source.readAll())).captured();
}

TEST_F(WriteJSON, PatternsOfTheDocsAndExamplesGiveValidJSONWhereAKeyIsMissing)
{
    // Each case names a file with a pattern, a table in which a value is missing, the column it is
    // sorted on, the levels for reading the result, and the rows expected back. Columns come back
    // in the order of the reader, so port moves ahead of shipment in the second case.
    const struct {
        QString file;
        std::string csv;
        QString types;
        QString partition;
        QString reader;
        std::string readBack;
    } cases[] = {
        {"docs/actions/writeJSON.md", "customer,article,amount\n,pen,2\nAnn,,\n", "UUF", "customer",
         "<Level initialPath=''><e path='customer'/></Level>"
         "<Level initialPath='orders'><e path='article'/><e path='amount'/></Level>",
         "customer,article,amount\n,pen,2\nAnn,,\n"},
        {"examples/ports_json_xml.xml", "shipment,port,weight,remark\n1,,,\n2,Oslo,1.5,\"\"\n", "KUFU", "port",
         "<Level initialPath=''><e path='port'/></Level>"
         "<Level initialPath='shipments'><e path='shipment'/><e path='weight'/><e path='remark'/></Level>",
         "port,shipment,weight,remark\n,1,,\nOslo,2,1.5,\"\"\n"},
    };
    for (const auto& [file, csv, types, partition, reader, readBack] : cases) {
        const QString levels = firstLevelsOf(file);
        // Stops the test if no pattern was found, since writeJSON without levels would write its
        // default form and prove nothing about the pattern.
        ASSERT_THAT(levels.toStdString(), testing::HasSubstr("calledLevel")) << file.toStdString();
        EXPECT_THAT(run({table(csv, types, partition), writeJSON("", levels)}), Succeeded());
        EXPECT_EQ(python("import json; json.load(open('out.json')); print('valid')"), "valid\n")
            << readFile("out.json");
        const RunResult back = run({"<readJSON fileName='out.json'>" + reader + "</readJSON>"});
        EXPECT_THAT(back, Succeeded()) << file.toStdString();
        // The round trip also shows that a missing remark and an empty one remain different.
        EXPECT_EQ(back.csv(), readBack) << file.toStdString();
    }
}

TEST_F(WriteJSON, WritesOneDocumentPerLine)
{
    // The line feed in the last text separates the rows, so the comma between iterations is
    // switched off.
    const QString lines = level({text("{"), item(Json::DictAllColumns), text("}\n")}, "commaSeparated='0'");
    EXPECT_EQ(json(table("x\n0.1\n2\n", "F"), "floatToString='%5.3f'", "<Prefix/><Suffix/>" + levels({lines})),
              "{\"x\":0.100}\n{\"x\":2.000}\n");
}

TEST_F(WriteJSON, SavesEveryParameter)
{
    // A bare element is saved with the default items spelled out, so the file shows what will be
    // written.
    EXPECT_EQ(saved("<writeJSON/>"), "<writeJSON fileName='' specialBool='1'>\n"
                                     "\t<Levels>\n"
                                     "\t\t<Level>\n"
                                     "\t\t\t<Item text='{'/>\n"
                                     "\t\t\t<Item type='1'/>\n"
                                     "\t\t\t<Item text='}'/>\n"
                                     "\t\t</Level>\n"
                                     "\t</Levels>\n"
                                     "</writeJSON>\n");
    // Values that differ from the defaults must come back character for character. The empty
    // Prefix has to be kept, since dropping it would bring back the opening bracket, and so does
    // the text of an item whose kind is a list of columns.
    const char* const everything =
        "<writeJSON fileName='a.json' fileMode='1' checkNameCollision='0' createDir='1' writeAllRows='0' testCol='t' "
        "testValue='v' nullString='0' nullNumber='0' nan='2' floatToString='%f' specialBool='0' replaceLF='1' "
        "splitFile='1' advancedNaming='1' alwaysWrite='1' splitCol='s'>\n"
        "\t<Prefix></Prefix>\n"
        "\t<Suffix> &amp; </Suffix>\n"
        "\t<Levels>\n"
        "\t\t<Level commaSeparated='0'>\n"
        "\t\t\t<Item type='2' text='kept' calledLevel='B' p1='p'><c>a</c><c>b</c></Item>\n"
        "\t\t</Level>\n"
        "\t\t<Level name='B' partitionCol='a'>\n"
        "\t\t</Level>\n"
        "\t</Levels>\n"
        "</writeJSON>\n";
    EXPECT_EQ(saved(everything), everything);
}

class SplitJSON : public TreeWriterTest {
protected:
    // The attributes include the file name, so a test that passes its own must name the file as
    // well.
    RunResult split(const std::string& csv, const QString& attributes = "fileName='out.json'")
    {
        return run({table(csv, "UK", "s"), "<writeJSON splitFile='1' splitCol='s' " + attributes + ">" +
                                               levels({level({item(Json::ArraySelectedColumns, {"n"})})}) +
                                               "</writeJSON>"});
    }
};

TEST_F(SplitJSON, WritesACompleteFileForEachValue)
{
    // Rows 1 and 2 share the value a and go into one array; the change to b closes that file and
    // starts the next.
    EXPECT_THAT(split("s,n\na,1\na,2\nb,3\n"), Succeeded());
    EXPECT_EQ(files(), QStringList({"outa.json", "outb.json"}));
    EXPECT_EQ(readFile("outa.json"), "[1,2]");
    EXPECT_EQ(readFile("outb.json"), "[3]");
}

TEST_F(SplitJSON, AdvancedNameMayBeAnExpression)
{
    // The leading > marks an expression. The plus inside the quotes is part of the name, the
    // others join the pieces.
    EXPECT_THAT(split("s,n\na,1\n", R"(advancedNaming='1' fileName='> "x+"+ SplitVal +""+".json"')"), Succeeded());
    EXPECT_EQ(files(), QStringList{"x+a.json"});
}

TEST_F(SplitJSON, ValuesNeitherLeaveTheFolderNorShareAFile)
{
    EXPECT_THAT(split("s,n\n..,1\n../x,2\n.._x,3\n..\\x,4\n",
                      "fileName='top/${SplitVal}/f.json' advancedNaming='1' createDir='1'"),
                Succeeded());
    EXPECT_THAT(files().filter(".json"),
                testing::AllOf(testing::SizeIs(4), testing::Each(testing::Truly([](const QString& name) {
                                   // Exactly two slashes means top, one folder for the value, and
                                   // the file; no value added a level or left top.
                                   return name.startsWith("top/") && name.count('/') == 2;
                               }))));
}

TEST_F(SplitJSON, RefusesToOverwriteRowsOfTheSameRun)
{
    // The third row would open outa.json again and replace [1]. The run stops there, and the files
    // already written stay complete.
    EXPECT_THAT(split("s,n\na,1\nb,2\na,3\n"), FailedWith("the value 'a' of the column 's' comes back"));
    EXPECT_EQ(readFile("outa.json"), "[1]");
    EXPECT_EQ(readFile("outb.json"), "[2]");

    // Here no value returns, but the name does not contain the value, so b would overwrite the
    // file of a.
    EXPECT_THAT(split("s,n\na,1\nb,2\n", "fileName='same.json' advancedNaming='1'"),
                FailedWith("the values 'a' and 'b' both lead to the file"));
}

// In append mode a returning value or a shared name loses nothing. Each group is still a complete
// array, so the file holds [1][3], not [1,3].
TEST_F(SplitJSON, AppendsAValueThatComesBack)
{
    EXPECT_THAT(split("s,n\na,1\nb,2\na,3\n", "fileName='out.json' fileMode='1'"), Succeeded());
    EXPECT_EQ(readFile("outa.json"), "[1][3]");
    EXPECT_THAT(split("s,n\na,1\nb,2\n", "fileName='same.json' advancedNaming='1' fileMode='1'"), Succeeded());
    EXPECT_EQ(readFile("same.json"), "[1][2]");
}

TEST_F(SplitJSON, ChecksTheSplitColumn)
{
    // This table is not declared as sorted, which gives a warning only; the file is written, with
    // the number 7 in its name.
    EXPECT_THAT(run({table("s\n7\n", "K"), writeJSON("splitFile='1' splitCol='s'")}),
                WarnedWith("the input table is not sorted on the column 's'"));
    EXPECT_EQ(files(), QStringList{"out7.json"});
    EXPECT_THAT(run({table("s\n7\n"), writeJSON("splitFile='1' splitCol='x'")}),
                FailedWith("ERROR writing to multiple JSON files: cannot find column 'x' for split."));
}

} // namespace
