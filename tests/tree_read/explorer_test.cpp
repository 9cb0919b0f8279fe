/*
 * Runs the path explorer over small XML and JSON documents held in memory and compares the field
 * paths it reports, order included. A helper call puts the document into the fixture's input, sets
 * a new tokenizer on it and passes that with the fixture's builder to exploreStructurePaths. One
 * test can therefore explore several documents in a row, also after one that failed.
 */
#include "common/markup/json_tokenizer.h"
#include "common/markup/xml_tokenizer.h"
#include "tests/support/memory_input.h"
#include "tree_read/format/structure_explorer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using tree_read::ExploreOptions;
using tree_read::ExploreOutcome;

class Explorer : public testing::Test {
protected:
    // The document has to be in the member input before the tokenizer is made on its address, and
    // the HTML mode is set before exploring starts.
    ExploreOutcome xml(std::string document, const ExploreOptions& options, bool html = false)
    {
        input = MemoryInput(std::move(document));
        XMLTokenizer tokenizer(&input);
        tokenizer.setHtmlMode(html);
        return exploreStructurePaths(tokenizer, builder, options);
    }

    // The switch for one document per line goes to the tokenizer as well as, within the options,
    // to the explorer, so that both read the text the same way.
    ExploreOutcome json(std::string document, const ExploreOptions& options)
    {
        input = MemoryInput(std::move(document));
        JSONTokenizer tokenizer(&input);
        tokenizer.setRootName(u"");
        tokenizer.setOneDocumentPerLine(options.oneJSONPerRow);
        return exploreStructurePaths(tokenizer, builder, options);
    }

    MemoryInput input{""};
    // Shared by the calls of a test, so a later exploration starts with a builder that was already
    // used.
    SubtreeBuilder builder;
};

TEST_F(Explorer, KeepsTheIndexesOfRepeatedElements)
{
    const std::string item = "<r><item id='7'><a>1</a><b>x</b><b>y</b><c/></item></r>";
    EXPECT_THAT(xml(item, {.levelPath = "r", .presenceFlags = true}).paths,
                testing::ElementsAre("a", "b[0]", "b[1]", "c?", "id"));
    // The same two b elements, counted from 1 instead of 0.
    EXPECT_THAT(xml(item, {.levelPath = "r", .zeroBased = false, .presenceFlags = true}).paths,
                testing::ElementsAre("a", "b[1]", "b[2]", "c?", "id"));
    // Without presence flags the empty c gives no path, and noAttributes drops id.
    EXPECT_THAT(xml(item, {.levelPath = "r", .noAttributes = true}).paths, testing::ElementsAre("a", "b[0]", "b[1]"));

    // A repetition in any structure keeps the index, decided for each step.
    EXPECT_THAT(xml("<r><i><p>1</p></i><i><p>2</p><p>3</p></i></r>", {.levelPath = "r"}).paths,
                testing::ElementsAre("p[0]", "p[1]"));
    EXPECT_THAT(xml("<r><i><a><b>1</b></a><a><b>2</b><b>3</b></a></i></r>", {.levelPath = "r"}).paths,
                testing::ElementsAre("a[0]/b", "a[1]/b", "a[1]/b[1]"));
}

TEST_F(Explorer, ReportsRootTextFirstAndFiltersByTagName)
{
    // Text directly inside i is reported as the empty path, which comes before a.
    EXPECT_THAT(xml("<r><i>t<a>1</a></i><i> </i></r>", {.levelPath = "r"}).paths, testing::ElementsAre("", "a"));
    const std::string mixed = "<r><item><a>1</a></item><other><z>2</z></other><item><a>3</a></item></r>";
    // The element named other is passed over, so its z is not listed.
    EXPECT_THAT(xml(mixed, {.levelPath = "r", .tagName = "item"}).paths, testing::ElementsAre("a"));
    EXPECT_TRUE(xml(mixed, {.levelPath = "r", .tagName = "none"}).paths.isEmpty());
    EXPECT_TRUE(xml(mixed, {.levelPath = "r", .structureCount = 0}).paths.isEmpty());
}

TEST_F(Explorer, EscapesNamesAndReadsJson)
{
    // A slash in a name would read as a step, so it gets a backslash, and a backslash is doubled.
    // Array items have no name: their step is the bare index, as in n/m/[0].
    EXPECT_THAT(json(R"({"r": [{"x/y": 1, "x\\y": 2, "n": {"m": [true, false]}}]})", {.levelPath = "r"}).paths,
                testing::ElementsAre("n/m/[0]", "n/m/[1]", "x\\/y", "x\\\\y"));
    // The blank line adds nothing, and a, found in both documents, is listed once.
    EXPECT_THAT(json("{\"a\": 1, \"b\": 2}\n\n{\"a\": 3, \"c\": 4}\n", {.oneJSONPerRow = true}).paths,
                testing::ElementsAre("a", "b", "c"));
}

TEST_F(Explorer, FailsWhereTheLevelCannotBeFound)
{
    const ExploreOutcome missing = xml("<r><a>1</a></r>", {.levelPath = "x"});
    EXPECT_EQ(missing.failure, ExploreOutcome::Failure::PathNotFound);
    const ExploreOutcome broken = xml("<r><i><a>1</a></i><i a=1/></r>", {.levelPath = "r"});
    EXPECT_EQ(broken.failure, ExploreOutcome::Failure::StructureError);
    EXPECT_EQ(broken.error.code, ParseCode::QuoteExpected);
    // The first i was sound, yet a failure leaves no partial list.
    EXPECT_TRUE(broken.paths.isEmpty());
    EXPECT_THAT(xml("<html><body><table><tr><td>1</td></tr></table></body></html>",
                    {.levelPath = "html/body/table/TBODY"}, true)
                    .paths,
                testing::ElementsAre("td"));
}

TEST_F(Explorer, ListsScriptAndPreOfXmlAsElements)
{
    const std::string films = "<films><film><title>Alien</title><script>In space.</script><PRE>y</PRE></film>"
                              "<film><Script lang='en'>Crime.</Script></film></films>";
    // Names that differ in case stay apart: script and Script are two entries.
    EXPECT_THAT(xml(films, {.levelPath = "films"}).paths,
                testing::ElementsAre("PRE", "Script", "Script/lang", "script", "title"));
    // In HTML they hold no elements.
    EXPECT_THAT(xml(films, {.levelPath = "films"}, true).paths, testing::ElementsAre("title"));
}

} // namespace
