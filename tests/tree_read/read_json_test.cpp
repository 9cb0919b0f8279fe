/*
 * Runs readJSON on documents from files, archives or table cells and checks the rows, the exit
 * code and the log. A test describes its levels and fields with level(), readJSON() turns these
 * and the attributes into an element, and run() carries it out and gives a RunResult. A field is
 * written name=path, or as a path that is also the name; an empty path takes the value of the
 * element itself, and a final ? gives 1 or 0 for present or not. Several tests read one document
 * both straight from the tokens and through a tree, and expect the same outcome.
 */
#include "tree_reader_test.h"

namespace {

class ReadJSON : public TreeReaderTest {
protected:
    static QString readJSON(const QString& attributes, const QStringList& levels)
    {
        return reader("readJSON", attributes, levels);
    }

    // Writes to the same in.json at every call, so a test that reads several documents replaces
    // the one before. The attributes follow fileName in the element.
    RunResult read(const std::string& json, const QStringList& levels, const QString& attributes = {})
    {
        writeFile("in.json", json);
        return run({readJSON("fileName='in.json' " + attributes, levels)});
    }
};

// The three orders end at different depths: the first has lines with parts, the second a line
// without parts, the third an empty list of lines.
const std::string orders = R"({"shop": "North", "orders": [
  {"id": 1, "customer": {"name": "Ann"}, "lines": [
     {"sku": "A", "parts": [{"p": "a1"}, {"p": "a2"}]},
     {"sku": "B", "parts": [{"p": "b1"}]}]},
  {"id": 2, "customer": {"name": "Bob"}, "lines": [{"sku": "C"}]},
  {"id": 3, "customer": {"name": "Cy"}, "lines": []}
]})";

TEST_F(ReadJSON, GivesEveryCombinationOfThreeLevels)
{
    const QStringList levels = {level("orders", {"id", "name=customer/name"}), level("lines", {"sku"}),
                                level("parts", {"p"})};
    const RunResult result = read(orders, levels);
    EXPECT_THAT(result, Succeeded());
    // Order 1 gives 2 + 1 rows, one for each part. An element with nothing at the next level still
    // gives one row, with the deeper cells missing, so orders 2 and 3 are not lost.
    EXPECT_EQ(result.csv(), "id,name,sku,p\n"
                            "1,Ann,A,a1\n"
                            "1,Ann,A,a2\n"
                            "1,Ann,B,b1\n"
                            "2,Bob,C,\n"
                            "3,Cy,,\n");

    // A second run of the same action gives the same rows.
    const auto graph = load({readJSON("fileName='in.json'", levels)});
    // One loaded graph is run twice: nothing that the first run leaves behind may add, drop or
    // change rows in the second.
    EXPECT_EQ(run(*graph).rows, result.rows);
    EXPECT_EQ(run(*graph).rows, result.rows);
}

TEST_F(ReadJSON, TakesTheElementsAtTheFirstPath)
{
    const std::string data = R"({"data": [{"id": 1}, {"id": 2}]})";
    EXPECT_EQ(read(data, {level("data", {"id"})}).csv(), "id\n1\n2\n");
    // The single member of the root is the element; paths count from 0.
    EXPECT_EQ(read(data, {level("", {"[1]/id", "count=?"})}).csv(), "[1]/id,count\n2,1\n");
    // With several members at the root, each is an element of its own, and the empty path v= takes
    // its text. The blank after y is dropped.
    EXPECT_EQ(read(R"({"a": "x", "b": "y "})", {level("", {"v="})}).csv(), "v\nx\ny\n");
    // An array is an element whose items have no name.
    const std::string values = R"({"a": {"items": [1, 2], "items": [3], "n": null, "t": true}})";
    // Of the two members named items, the plain name takes the first, whose item 1 is 2, and
    // items[-1] the last, whose item 0 is 3. The value null is read as the text null, while a
    // member that does not exist leaves the cell missing.
    EXPECT_EQ(read(values, {level("", {"items/[1]", "items[-1]/[0]", "n", "t", "none"})}).csv(),
              "items/[1],items[-1]/[0],n,t,none\n2,3,null,true,\n");

    // A path that leads nowhere is a warning with no rows, not an error.
    const RunResult missing = read(data, {level("nothing", {"id"})});
    EXPECT_THAT(missing, WarnedWith("Warning: can't find path 'nothing' inside file '"));
    EXPECT_TRUE(missing.rows.empty());
}

TEST_F(ReadJSON, CountsChildrenFromTheEnd)
{
    const std::string data = R"({"r": [{"items": [1, 2, 3], "k": "x"}, {"items": [4]}, {"items": []}]})";
    // In the first element [-2] is items, as k comes after it, so [-2]/[0] is 1. The second has a
    // single child and a single item, so every count beyond -1 is missing. In the CSV a missing
    // cell is written as nothing and an empty text as two quotes; the empty array gives the latter
    // for items/[-1].
    EXPECT_EQ(read(data, {level("r", {"items/[-1]", "items/[-2]", "[-2]/[0]", "items[-1]/[-3]"})}).csv(),
              "items/[-1],items/[-2],[-2]/[0],items[-1]/[-3]\n3,2,1,1\n4,,,\n\"\",,,\n");
    // A level below the first takes the children of the last item.
    const std::string groups = R"({"r": [{"g": [[1, 2], [3, 4]]}, {"g": [[5]]}]})";
    // The first element's last item is [3, 4] and gives two rows; the second's is [5] and gives
    // one.
    EXPECT_EQ(read(groups, {level("r", {}), level("g/[-1]", {"v="})}).csv(), "v\n3\n4\n5\n");
    // The first level's path is walked as the document streams by, before its last child is known.
    EXPECT_THAT(read(groups, {level("r/[-1]/g", {"v="})}),
                WarnedWith("Warning: can't find path 'r/[-1]/g' inside file '" + path("in.json").toStdString() +
                           "'\nAn index from the end, as in [-1], serves in fields and in the levels below the first, "
                           "not in the first level's path."));
}

TEST_F(ReadJSON, WarnsOfADocumentThatIsASingleValue)
{
    const std::string file = "inside file '" + path("in.json").toStdString() + "'\n";
    // One document for each kind of single value, among them a text with blanks around it and an
    // empty text.
    for (const std::string document : {"42", " \"text\"\n", "true", "null", "\"\""}) {
        SCOPED_TRACE(document);
        const RunResult result = read(document, {level("", {"v="})});
        EXPECT_THAT(result, WarnedWith("Warning: can't find path '' " + file +
                                       "The document is a single value, not an object or an array."));
        EXPECT_TRUE(result.rows.empty());
    }
    EXPECT_THAT(read(R"({"data": 5})", {level("data", {"v="})}),
                WarnedWith("Warning: can't find path 'data' " + file + "The path leads to a single value"));
    // Text from a column has no file name, so the message shows a dash in its place.
    EXPECT_THAT(run({table("doc\n42\n"), readJSON("fromInputPin='1' colJSON='doc'", {level("", {"v="})})}),
                WarnedWith("Warning: can't find path '' inside file '-'\nThe document is a single value"));

    // Empty containers still give their row of missing cells.
    EXPECT_EQ(read("[]", {level("", {"v="})}).csv(), "v\n\n");
    EXPECT_EQ(read(R"({"data": {}})", {level("data", {"v="})}).csv(), "v\n\n");

    // Of one document per line, the other lines are read, and the file is named once, at the first such line:
    // blank lines count, and so do lines that end in a carriage return and a line feed.
    const struct {
        std::string lines;
        int warned;
        std::string csv;
    } cases[] = {
        {"7\n{\"a\": 1}\n", 1, "a\n1\n"},
        {"{\"a\": 1}\n7\n\"x\"\n{\"a\": 2}\n", 2, "a\n1\n2\n"},
        {"{\"a\": 1}\n\n  \n\"x\"\n7\n{\"a\": 2}", 4, "a\n1\n2\n"},
    };
    for (const auto& [lines, warned, csv] : cases) {
        // The same lines with both line ends must give the same line number and the same rows.
        for (const QString lineEnd : {"\n", "\r\n"}) {
            const std::string document = QString::fromStdString(lines).replace("\n", lineEnd).toStdString();
            SCOPED_TRACE(testing::PrintToString(document));
            const RunResult result = read(document, {level("", {"a"})}, "oneJSONPerRow='1'");
            EXPECT_THAT(result, WarnedWith("Warning: can't find path '' " + file + "Line " + std::to_string(warned) +
                                           " is a single value, not an object or an array: such lines give no row."));
            EXPECT_EQ(result.csv(), csv);
            // In the second and third cases the line after the reported one is a single value as
            // well, and must not be named again.
            EXPECT_THAT(result.log, testing::Not(testing::HasSubstr("Line " + std::to_string(warned + 1))));
        }
    }
}

TEST_F(ReadJSON, ListsTheNamesOfChildren)
{
    writeFile("in.json", R"({"r": [{"a": 1, "b": 2, "c": 3, "b": 4}, {"x": {}}]})");
    const QString levels = "<Level initialPath='r'><e name='names' path='' tagName='1'/><e path='x' tagName='1'/>"
                           "<e path='none' tagName='1'/></Level>";
    // A repeated name is listed once, at its first place and with its count: a, b, c, b gives a
    // b[2] c. The x of the second element is there but has no children, so its cell is an empty
    // text, while none is missing.
    EXPECT_EQ(run({readJSON("fileName='in.json'", {levels})}).csv(), "names,x,none\na b[2] c,,\nx,\"\",\n");
}

TEST_F(ReadJSON, TakesTheFirstChildOfEachNameInAnyOrder)
{
    // Each row tries the children in the order of the fields first; every other order must give the same cells.
    writeFile("in.json", R"({"r": [
        {"a": 1, "b": 2, "c": 3},
        {"c": 3, "a": 1, "b": 2},
        {"x": 0, "a": 1, "B": 2, "c": 3},
        {"a": 1, "b": 2, "b": 9, "c": 3},
        {"A": 1, "a": 9, "b": 2, "c": 3},
        {"a": 1, "c": 3, "b": 2},
        {"a": 1, "b": 2, "A": 9, "c": 3},
        {"a": 1, "c": 3}]})");
    // Names match whatever their case, so B finds b, and two fields may take the same child, as a
    // and again do. b/x looks below a number and finds nothing.
    const QStringList fields = {"a", "B", "again=A", "b/x", "c", "b?"};
    std::string expected = "a,B,again,b/x,c,b?\n";
    // The first seven elements must agree. Where a name occurs twice, the first in the document
    // wins: with "A": 1 before "a": 9 the cell is 1, and with "b": 2 before "b": 9 it is 2.
    for (int row = 0; row < 7; ++row)
        expected += "1,2,1,,3,1\n";
    // The last element has no b, so its cell is missing and its flag is 0.
    EXPECT_EQ(run({readJSON("fileName='in.json'", {level("r", fields)})}).csv(), expected + "1,,1,,3,0\n");
}

TEST_F(ReadJSON, ReadsFieldsOfChildrenAsTheTreeGivesThem)
{
    // Fields that each name a child are read straight from the tokens; a field with a longer path makes the run
    // build a tree of each element. Both must give the same cells and messages.
    struct Case {
        std::string document;
        QString attributes;
    };
    // Covers plain values, containers where a value is asked for, repeated and empty names, a
    // wrong literal, and texts cut off within a string, after a colon and after a comma.
    std::vector<Case> cases = {
        {R"({"r": [{"a": 1, "b": " x ", "c": "3"}, {"c": 3, "A": "\u00e9\n", "b": null}, {"b": true}]})", ""},
        {R"({"r": [{"a": {"a": 1}, "b": [1, 2], "c": {}}, {"a": [], "b": {"x": [1]}, "c": ""}]})", ""},
        {R"({"r": [{"a": 1, "a": 2, "B": 3, "b": 4, "x": {"a": 5}}, {}, [], 7, {"": 1, "c": -2.5e3}]})", ""},
        {R"({"r": {"a": 1, "c": 2}, "s": [{"a": 3}]})", "outputSubTags='1'"},
        {R"({"r": [{"a": 1}, {"a": 2, "b": tru}, {"a": 3}]})", "ignoreErrors='1'"},
        {R"({"r": [{"a": 1}, {"a": 2, "b": tru}, {"a": 3}]})", ""},
        {R"({"r": [{"a": 1}, {"a": 2, "b": "cut)", "ignoreErrors='1'"},
        {R"({"r": [{"a": 1}, {"a": 2, "b": )", "ignoreErrors='1'"},
        {R"({"r": [{"a": 1}, )", ""},
        {R"({"r": "text"})", ""},
        {R"({"r": []})", ""},
    };
    // Holds, line by line, a carriage return, a blank line, a single value, two objects on one
    // line, an array, a wrong literal, and an object that the end of the text cuts off.
    const std::string lines =
        "{\"a\": 1, \"b\": \"x\"}\r\n\n7\n{\"c\": {\"a\": 2}, \"A\": 3} {\"b\": 4}\n[1, {\"a\": 5}]\n"
        "{\"a\": 6, \"b\": tru}\n{\"a\": 7}\n{\"a\": 8, \"c\":";
    for (const QString attributes : {"oneJSONPerRow='1'", "oneJSONPerRow='1' ignoreErrors='1'"})
        cases.push_back({lines, attributes});
    // Over 1 MiB, so that members of every kind meet the end of the buffer somewhere.
    std::string large = R"({"r": [)";
    for (int i = 0; i < 12000; ++i) {
        large += R"({"a": )" + std::to_string(i) + R"(, "b" : "t\"é)" + std::string(i % 7, ' ') + R"(" ,"c":[)" +
                 std::to_string(i % 3) + R"(], "B": tru)" + (i % 5 == 0 ? "e" : "e ") + "},\n";
    }
    // Every element written by the loop ends in a comma, so one more object is needed to close the
    // list correctly.
    cases.push_back({large + "{}]}", ""});
    // The field again names the child of b in the other case, so that one child has to serve two
    // fields.
    const QStringList fields = {"a", "b", "again=B", "c"};
    for (const auto& [document, attributes] : cases) {
        SCOPED_TRACE(document.substr(0, 100));
        SCOPED_TRACE(attributes.toStdString());
        const RunResult direct = read(document, {level("r", fields)}, attributes);
        // The path a/x has two steps, which is what makes this run build trees. Its column is
        // taken out again below, so that the remaining cells can be compared.
        RunResult built = read(document, {level("r", fields + QStringList{"tree=a/x"})}, attributes);
        EXPECT_EQ(built.columns.takeLast(), "tree");
        for (QStringList& row : built.rows)
            row.removeLast();
        EXPECT_EQ(direct.csv(), built.csv());
        // Log and exit code are compared as well as the cells, so for a broken document both ways
        // must also stop with the same message and the same result.
        EXPECT_EQ(direct.log, built.log);
        EXPECT_EQ(direct.exitCode, built.exitCode);
    }
}

TEST_F(ReadJSON, StopsWhereACommaIsMissing)
{
    const std::string file = path("in.json").toStdString();
    const struct {
        std::string document;
        QString path;
        QString attributes;
        int line;
        // First cells of the rows given before the stop. The element before the missing comma is
        // not among them even when it is closed: in the second case {"a": 2} gives no row.
        Rows rows;
    } cases[] = {
        {"{\"r\": [{\"a\": 1},\n {\"a\": \"x\" \"b\": 2}, {\"a\": 3}]}", "r", "", 2, {{"1"}}},
        {"{\"r\": [{\"a\": 1},\n {\"a\": 2} {\"a\": 3}]}", "r", "", 2, {{"1"}}},
        {"{\"r\": [{\"a\": [\"x\"\n \"y\"]}]}", "r", "", 2, {}},
        {"{\"a\": 1}\n{\"a\": 2} {\"a\": 3}\n{\"a\": 4}", "", "oneJSONPerRow='1'", 2, {{"1"}}},
    };
    // The fields that name a child are read straight from the tokens, the others from a tree: both must stop.
    for (const QStringList& fields : {QStringList{"a"}, QStringList{"a", "tree=a/x"}}) {
        for (const auto& [document, top, attributes, line, rows] : cases) {
            SCOPED_TRACE(document);
            const RunResult result = read(document, {level(top, fields)}, attributes);
            EXPECT_THAT(result, FailedWith("ERROR: JSON structure error 'Error: comma (,) character expected' in "
                                           "file '" +
                                           file + "' at line " + std::to_string(line) + "\n"));
            // The second set of fields adds the column tree, so only the first cell of each row is
            // compared.
            Rows firstCells;
            for (const QStringList& row : result.rows)
                firstCells.push_back({row.front()});
            EXPECT_EQ(firstCells, rows);
        }
    }

    // Documents that follow each other, as the lines of a log do, need no comma when the file is read as one stream.
    const RunResult stream = read("{\"r\": {\"a\": 1}}\n{\"r\": {\"a\": 2}} [{\"a\": 3}]\n", {level("", {"a"})}, "");
    EXPECT_THAT(stream, Succeeded());
    // The third document is an array, and its object is the element, so all three lead to a row.
    EXPECT_EQ(stream.csv(), "a\n1\n2\n3\n");
}

TEST_F(ReadJSON, StopsWhereABracketClosesTheWrongStructure)
{
    const std::string file = path("in.json").toStdString();
    // Both texts stop right after the file name, because the cases add the closing quote and the
    // line number.
    const std::string bracket = "structure error 'Error: closing bracket (]) character expected' in file '" + file;
    const std::string brace = "structure error 'Error: closing brace (}) character expected' in file '" + file;
    // The message asks for the bracket that closes the innermost open structure: after [1,2 that
    // is ], whatever is open around it. In the third case the object is complete and the list is
    // closed wrongly, and a = 2 still gives no row.
    const struct {
        std::string document;
        QString path;
        QString attributes;
        std::string message;
        Rows rows;
    } cases[] = {
        {"{\"r\": [{\"a\": 1},\n {\"a\": [1,2}}]}", "r", "", bracket + "' at line 2", {{"1"}}},
        {"{\"r\": [{\"a\": 1},\n {\"a\": \"x\"]]}", "r", "", brace + "' at line 2", {{"1"}}},
        {"{\"r\": [{\"a\": 1}, {\"a\": 2}}\n", "r", "", bracket + "' at line 1", {{"1"}}},
        {"{\"a\": 1}\n{\"a\": 2]\n{\"a\": 3}", "", "oneJSONPerRow='1'", brace + "' at line 2", {{"1"}}},
    };
    // The fields that name a child are read straight from the tokens, the others from a tree: both must stop.
    for (const QStringList& fields : {QStringList{"a"}, QStringList{"a", "tree=a/x"}}) {
        for (const auto& [document, top, attributes, message, rows] : cases) {
            SCOPED_TRACE(document);
            const RunResult result = read(document, {level(top, fields)}, attributes);
            EXPECT_THAT(result, FailedWith("ERROR: JSON " + message + "\n"));
            Rows firstCells;
            for (const QStringList& row : result.rows)
                firstCells.push_back({row.front()});
            EXPECT_EQ(firstCells, rows);
        }
    }
}

TEST_F(ReadJSON, ReadsOneDocumentPerLineInAnyEncoding)
{
    const QString levels = level("", {"a", "b"});
    // Mixes both line ends with an empty line and a line of blanks, neither of which gives a row.
    // The é is written as the character itself, not as a JSON escape, so a wrong decoding would
    // show in the cell.
    const std::string lines = "{\"a\": 1, \"b\": 2}\r\n\n   \n{\"a\": \"\u00e9\", \"b\": 4}\n{\"a\": 5, \"c\": 6}";
    writeFile("utf8.json", lines);
    const QString utf16 = QString::fromStdString(lines);
    // size() counts units of 16 bits, hence twice as many bytes. No byte order mark is written, so
    // the reader has to find out the encoding without one.
    writeFile("utf16.json", std::string(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2));
    for (const QString name : {"utf8.json", "utf16.json"}) {
        const RunResult result = run({readJSON("oneJSONPerRow='1' fileName='" + name + "'", {levels})});
        EXPECT_THAT(result, Succeeded());
        EXPECT_EQ(result.csv(), "a,b\n1,2\n\u00e9,4\n5,\n") << name.toStdString();
    }
}

TEST_F(ReadJSON, TakesEachLineAsTheObjectItHolds)
{
    writeFile("lines.json", "{\"a\":1}\n{\"a\":2,\"b\":3}\n{\"b\":{\"c\":4}}\n{\"a\":{\"a\":5}}\n");
    const RunResult result = run({readJSON("oneJSONPerRow='1' fileName='lines.json'", {level("", {"a", "b/c"})})});
    EXPECT_THAT(result, Succeeded());
    // With one document per line the object on the line is the element, even when it has a single
    // member: the third line gives b/c = 4 and is not entered through b. On the last line a is an
    // object without text of its own, which gives an empty text and not a missing cell.
    EXPECT_EQ(result.csv(), "a,b/c\n1,\n2,\n,4\n\"\",\n");
}

TEST_F(ReadJSON, ReadsTheTextOfAColumn)
{
    // The row with k = 8 has an empty cell for the document, and gives no row in the output.
    const QString source =
        table("k,doc\n7,\"{\"\"a\"\": [\"\"\u4e2d\"\"]}\"\n8,\n9,\"{\"\"a\"\": [\"\"x\"\", \"\"y\"\"]}\"\n");
    const QStringList levels = {level("a", {"v="})};
    const RunResult result = run({source, readJSON("fromInputPin='1' colJSON='doc' appendToRow='1'", levels)});
    EXPECT_THAT(result, Succeeded());
    // With appendToRow the input row comes before the fields and is repeated for each element, so
    // the row with k = 9 appears twice.
    EXPECT_EQ(result.csv(),
              "k,doc,v\n7,\"{\"\"a\"\": [\"\"\u4e2d\"\"]}\",\u4e2d\n"
              "9,\"{\"\"a\"\": [\"\"x\"\", \"\"y\"\"]}\",x\n9,\"{\"\"a\"\": [\"\"x\"\", \"\"y\"\"]}\",y\n");

    const RunResult broken =
        run({table("doc\n\"[1,\"\n\"[1]\"\n"), readJSON("fromInputPin='1' colJSON='doc'", {level("", {"[0]"})})});
    EXPECT_THAT(broken, FailedWith("ERROR: JSON structure error 'Error: Unmatched end tag' in file '-' at line 2"));
    // A column that the input does not have ends the run.
    EXPECT_THAT(run({source, readJSON("fromInputPin='1' colJSON='nope'", levels)}),
                FailedWith("ERROR: JSON parsing Error: Cannot find column 'nope'"));
}

TEST_F(ReadJSON, ReadsTheFilesNamedInAColumn)
{
    writeFile("one.json", R"({"v": 1})");
    writeFile("two.json", R"({"v": 2})");
    // With fromInputPin='2' the column holds file names; with '1', as in the test above, it holds
    // the JSON text itself.
    const RunResult result = run({table("f\none.json\ntwo.json\n"),
                                  readJSON("fromInputPin='2' colJSON='f' outputFilenames='1'", {level("", {"v="})})});
    EXPECT_THAT(result, Succeeded());
    // The names in the table are relative, but outputFilenames gives full paths.
    EXPECT_EQ(result.rows, (Rows{{"1", path("one.json")}, {"2", path("two.json")}}));
    // No file to read is no error here: the header is still written, without rows.
    EXPECT_EQ(run({table("f\n"), readJSON("fromInputPin='2' colJSON='f'", {level("", {"v="})})}).csv(), "v\n");
}

TEST_F(ReadJSON, ReportsStructureErrors)
{
    const QStringList levels = {level("r", {"v="})};
    const RunResult stopped = read(R"({"r": [1, 2, tru, 4]})", levels);
    EXPECT_THAT(stopped, FailedWith("ERROR: JSON structure error 'Error: 'true' string expected' in file '"));
    // The rows read before the error are kept although the run fails.
    EXPECT_EQ(stopped.rows, (Rows{{"1"}, {"2"}}));

    const RunResult ignored = read(R"({"r": [1, 2, tru, 4]})", levels, "ignoreErrors='1'");
    EXPECT_THAT(ignored, WarnedWith("Warning: JSON structure error 'Error: 'true' string expected'"));
    // With ignoreErrors the element at which the error occurs still gives a row, with a missing
    // cell. Reading does not go on behind it, so 4 is not there.
    EXPECT_EQ(ignored.rows, (Rows{{"1"}, {"2"}, {QString()}}));

    // A document that ends between two elements is not complete.
    EXPECT_THAT(read(R"({"r": [1, 2)", levels), FailedWith("structure error 'Error: Unmatched end tag'"));
    // A file without a single byte is not taken as cut off: the run ends well and gives no row.
    const RunResult empty = read("", levels);
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(empty.rows.empty());
}

TEST_F(ReadJSON, CapsTheWarningsOfARun)
{
    // Makes 52 broken files, two more than the number of warnings expected below, so that the
    // limit is really passed. The pattern bad*.json then reads them all in one run.
    for (int i = 0; i < 52; ++i)
        writeFile(QString("bad%1.json").arg(i, 2, 10, QChar('0')), "{\"v\": [}");
    const RunResult result = run({readJSON("fileName='bad*.json' ignoreErrors='1'", {level("", {"v"})})});
    EXPECT_EQ(result.exitCode, 0);
    // Counts how often a text occurs in the log, going on one character after each find.
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = result.log.find(text); at != std::string::npos; at = result.log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Warning: JSON structure error"), 50U);
    // The notice appears once, although two files are over the limit.
    EXPECT_EQ(count("More JSON Errors won't be reported"), 1U);
}

TEST_F(ReadJSON, ReportsMissingFiles)
{
    const QStringList levels = {level("", {"v"})};
    // A pattern that matches no file is an error unless abortIfMissing is turned off.
    EXPECT_THAT(run({readJSON("fileName='none*.json'", levels)}),
                FailedWith("Error: The json file '" + path("none*.json").toStdString() + "' does not exists"));
    writeFile("b.json", R"({"v": 2})");
    // With abortIfMissing='0' the missing file is first tried again, as timeOut allows, and then
    // reported as a warning. The b.json beside it must not be taken instead.
    const RunResult skipped = run({readJSON("fileName='a.json' abortIfMissing='0' timeOut='1'", levels)});
    EXPECT_THAT(skipped, WarnedWith("Warning: cannot read file '" + path("a.json").toStdString() +
                                    "': Attempting again...\nW Warning: The json file '" +
                                    path("a.json").toStdString() + "' does not exists"));
}

TEST_F(ReadJSON, TakesFurtherFieldsFromTheSecondPin)
{
    writeFile("in.json", R"({"order": {"id": 5, "total": 9.5}})");
    // The comma in from leaves the first pin without a connection and ties the table to the
    // second, where readTagsFromInPin looks for fields.
    const QString element = "<readJSON idx='2' from=',1' fileName='in.json' readTagsFromInPin='1'>" +
                            level("", {"id", "again=order/id"}) + "</readJSON>";
    const RunResult result = run({table("name,path\nsum,total\nsecond id,id\n"), element});
    EXPECT_THAT(result, Succeeded());
    // Of the fields in the table only sum is added: second id has the path id, which a field of
    // the level already reads. The single member order is the element itself, so order/id finds
    // nothing below it and again stays missing.
    EXPECT_EQ(result.csv(), "id,again,sum\n5,,9.5\n");
}

TEST_F(ReadJSON, ReadsEveryPackaging)
{
    const std::string text = R"({"r": [{"v": "one"}, {"v": "two"}]})";
    // The same text must give the same rows from each of the files that pack() names.
    for (const QString& name : pack("in.json", text)) {
        const RunResult result = run({readJSON("fileName='" + name + "'", {level("r", {"v"})})});
        EXPECT_THAT(result, Succeeded()) << name.toStdString();
        EXPECT_EQ(result.csv(), "v\none\ntwo\n") << name.toStdString();
    }
    // Needs the in.json.gz that pack() has left behind. Its first 30 bytes are a cut stream, which
    // must fail the run and not pass as a short document.
    writeFile("cut.json.gz", readFile("in.json.gz").substr(0, 30));
    EXPECT_EQ(run({readJSON("fileName='cut.json.gz'", {level("r", {"v"})})}).exitCode, 1);
}

TEST_F(ReadJSON, HoldsNoRunOfBlanksInMemory)
{
    // One run of blanks is 0x1000000 bytes, or 16 MiB. They stand where JSON allows blanks, also
    // between a name, its colon and its value.
    constexpr int blanks = 0x1000000;
    writeGzipWithBlanks("blank.json.gz", {"", "{", "\"r\"", ":", "[", "{\"v\":1}", ",", "{\"v\":", "2}", "]", "}", ""},
                        blanks);
    // A peak does not go down again, so it is read before the run and only its growth is judged.
    const std::int64_t before = peakMemoryBytes();
    const RunResult result = run({readJSON("fileName='blank.json.gz'", {level("r", {"v"})})});
    if constexpr (peakMemoryIsMeaningful) {
        // The limit is 32 MiB, the length of two runs, so a reader that gathered the blanks of the
        // whole document would go over it.
        EXPECT_LT(peakMemoryBytes() - before, 0x2000000);
    }
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.csv(), "v\n1\n2\n");
}

TEST_F(ReadJSON, ReadsTheFileThatAPackageOrArchiveHolds)
{
    // In both archives the entry of the folder export comes before a.json, so the reader has to
    // pass over it to reach a file.
    pythonWithSupport(R"(
import rar4, zipfile
def data(v): return b'{"r": [{"v": %d}]}' % v
with zipfile.ZipFile('folder.zip', 'w') as z:
    z.mkdir('export')
    z.writestr('export/a.json', data(1))
    z.writestr('données/é.json', data(2))
rar4.write('folder.rar', rar4.folder(b'export'), rar4.entry(b'export/a.json', data(1)))
# Attributes that name no type of file, and data that claims to be packed.
rar4.write('damaged.rar', rar4.entry(b'a.json', data(3), 0o644, method=rar4.BEST))
)");
    // Without an entry name the first file in the archive is read; after @ the named one is, here
    // with letters outside ASCII in its folder and its name.
    const std::pair<QString, std::string> cases[] = {
        {"folder.zip", "v\n1\n"}, {"folder.rar", "v\n1\n"}, {"folder.zip@données/é.json", "v\n2\n"}};
    for (const auto& [name, csv] : cases) {
        const RunResult result = run({readJSON("fileName='" + name + "'", {level("r", {"v"})})});
        EXPECT_THAT(result, Succeeded()) << name.toStdString();
        EXPECT_EQ(result.csv(), csv) << name.toStdString();
    }
    // The entry claims a packing method that its data does not have, so the failure to unpack must
    // be reported and not end as an empty result.
    EXPECT_THAT(run({readJSON("fileName='damaged.rar'", {level("r", {"v"})})}),
                FailedWith("ERROR: JSON structure error 'Error: read stream data' in file '" +
                           path("damaged.rar").toStdString() + "'"));
}

TEST_F(ReadJSON, SavesWhatItLoads)
{
    // Attributes at their default are left out, apart from fileName, and a level is written even
    // where none was given.
    EXPECT_EQ(saved("<readJSON/>"), "<readJSON fileName=''>\n <Level initialPath=''>\n </Level>\n</readJSON>\n");
    // Sets the attributes to values other than their defaults, since a default would not be
    // written, and in the order in which they are saved, since the texts are compared as a whole.
    // The path y&amp; shows that an escaped character is still escaped after loading and saving.
    const std::string element =
        "<readJSON colJSON='c' fromInputPin='1' bufferSize='3' autoFillNRows='7' fileName='x.json' "
        "outputFilenames='1' appendToRow='1' outputSubTags='1' oneJSONPerRow='1' readTagsFromInPin='1' "
        "abortIfMissing='0' timeOut='-1' permissiveNumbers='0' ignoreErrors='1' newMode='0'>\n"
        " <Level initialPath='a/b' subtagName='s'>\n  <e path='x'/>\n  <e name='n' path='y&amp;' tagName='1'/>\n"
        " </Level>\n <Level initialPath=''>\n </Level>\n</readJSON>\n";
    EXPECT_EQ(saved(QString::fromStdString(element)), element);
    // An element without Level children is the one level itself.
    EXPECT_EQ(saved("<readJSON initialPath='p'><field path='q'/></readJSON>"),
              "<readJSON fileName=''>\n <Level initialPath='p'>\n  <e path='q'/>\n </Level>\n</readJSON>\n");
}

} // namespace
