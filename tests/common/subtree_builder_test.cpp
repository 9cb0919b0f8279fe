/*
 * Feeds XML and JSON texts to a SubtreeBuilder and compares the trees it returns, written out as
 * short strings by describe(). The fixture owns one input, the tokenizers that read from it and
 * the builder, so a test replaces the document, resets the tokenizers and then reads. Error codes
 * are checked beside the trees, because a damaged document may still give a partial tree. The
 * later tests cover memory limits and the path syntax that selects values.
 */
#include "common/markup/json_tokenizer.h"
#include "common/markup/subtree_builder.h"
#include "common/markup/xml_tokenizer.h"
#include "tests/support/memory_input.h"

#include <gtest/gtest.h>

namespace {

/// name(@attribute=value 'text' {clear section} child(...) ), with "-" for the empty handle and "*" for no name.
std::string describe(DomNode node)
{
    if (node.isEmpty())
        return "-";
    // A node without a name differs from the empty handle: it can still hold children, as the root
    // of a JSON text does.
    std::string text = (node.getName().isNull() ? "*" : utf8(node.getName().view())) + "(";
    for (const auto& [name, value] : node.attributes())
        text += "@" + utf8(name.view()) + "=" + utf8(value.view());
    for (std::size_t i = 0; i < node.nText(); ++i)
        text += "'" + utf8(node.getText(i).view()) + "'";
    for (const DomClearSection& section : node.clearSections())
        text += "{" + utf8(section.content.view()) + "}";
    for (const DomNode child : node.children())
        text += describe(child);
    return text + ")";
}

// The tokenizers hold the address of input, so input is declared before them and is replaced by
// assignment, which keeps that address valid.
class SubtreeBuilderTest : public testing::Test {
protected:
    void start(std::string document)
    {
        input = MemoryInput(std::move(document));
        // Without the resets a tokenizer could go on with what it had already taken from the
        // previous document.
        xml.reset();
        json.reset();
    }

    DomNode buildXml(std::string document)
    {
        start(std::move(document));
        return builder.readXMLElement(xml, &error);
    }

    MemoryInput input{""};
    XMLTokenizer xml{&input};
    JSONTokenizer json{&input};
    SubtreeBuilder builder;
    TokenizerError error;
};

struct Case {
    std::string document;
    std::string tree;
    ParseCode code = ParseCode::Ok;
};

TEST_F(SubtreeBuilderTest, BuildsTheNextElement)
{
    // Names match without regard to case, so "</B>" closes "b". In "<a><b><c></a>" the end of "a"
    // also closes "c" and "b", and the whole tree comes back along with the error. A syntax error
    // inside a tag, as in "<b c>", gives no tree at all.
    const Case cases[] = {
        {"<?xml v='1'?>\n<r><a x=' 1 '/> abc <!--c--> <b>t</B></r><next/>", "r('abc'a(@x=1)b('t'))"},
        {"stray<a/>", "a()"},
        {"t<?p?><!--c--><a>u<b/></a>", "a('u'b())"},
        {"<a><b><c></a><next/>", "a(b(c()))", ParseCode::UnmatchedEndTag},
        {"<a><b></x><next/>", "a(b())", ParseCode::UnmatchedEndTag},
        {"<a><b>cut", "a(b('cut'))", ParseCode::UnmatchedEndTag},
        {"</r><a/>", "-", ParseCode::NoTagFound},
        {"only text", "-", ParseCode::NoTagFound},
        {"", "-", ParseCode::NoData},
        {"<a><b c></a>", "-", ParseCode::EqualSignExpected},
    };
    for (const auto& [document, tree, code] : cases) {
        EXPECT_EQ(describe(buildXml(document)), tree);
        EXPECT_EQ(error.code, code) << document;
    }
}

TEST_F(SubtreeBuilderTest, BuildsAWholeJsonText)
{
    // The outer object has no name, hence "*". In the fourth case the last brace is missing: the
    // tree is complete as far as it goes, and the code tells of the cut.
    const Case cases[] = {
        {R"({"a":" 1 ","b":""})", "*(a('1')b(''))"},
        {R"( {"a":{"c":1}})", "*(a(c('1')))"},
        {R"({"a":1})", "*(a('1'))"},
        {R"({"a":{"c":1})", "*(a(c('1')))", ParseCode::UnmatchedEndTag},
        {"12", "-", ParseCode::NoTagFound},
    };
    for (const auto& [document, tree, code] : cases) {
        start(document);
        EXPECT_EQ(describe(builder.readJSONEntry(json, &error)), tree);
        EXPECT_EQ(error.code, code) << document;
    }
}

TEST_F(SubtreeBuilderTest, KeepsWhatItIsToldToKeep)
{
    builder.setOptionFlag(false);
    builder.setSkipClearTags(false);
    builder.trimTexts = builder.trimAttributeValues = builder.skipProcessingInstructions = false;
    builder.unwrapSingleRoot = false;
    // With these settings the blank between the tags is a text of its own, the CDATA is kept as a
    // clear section, the processing instruction becomes the child "p", and the single root stays
    // under a nameless node.
    EXPECT_EQ(describe(buildXml("<r x=' 1'> <![CDATA[c]]><?p a='b'?>t </r>")), "*(r(@x= 1' ''t '{c}p(@a=b)))");
}

TEST_F(SubtreeBuilderTest, JoinsTheBlanksThatATextComesIn)
{
    const std::string blanks(50'000, ' ');
    XMLTokenizer small(&input, 0);
    const auto build = [&](const std::string& document) {
        start(document);
        // start() resets the fixture's own tokenizers, not this one, although it reads from the
        // same input.
        small.reset();
        return describe(builder.readXMLElement(small));
    };
    const std::string document = "<r>" + blanks + "<a/>" + blanks + "x" + blanks + "</r>";
    EXPECT_EQ(build(document), "r('x'a())");
    builder.setOptionFlag(false);
    // The blanks before "a" are trimmed to an empty text, which is now kept. Those around "x" are
    // trimmed away, so the two texts are "" and "x".
    EXPECT_EQ(build(document), "r('''x'a())");
    builder.trimTexts = false;
    // Untrimmed, there must be exactly two texts, one on either side of "a", however many pieces
    // the 50,000 blanks were read in.
    EXPECT_EQ(build(document), "r('" + blanks + "''" + blanks + "x" + blanks + "'a())");
}

TEST_F(SubtreeBuilderTest, TellsACutDocumentFromTheEndOfAnElement)
{
    for (const bool isCut : {false, true}) {
        start(isCut ? "<r><a/>" : "<r><a/></r>");
        // The tokenizer now stands inside "r", so the reads below take its children one by one.
        ASSERT_TRUE(xml.goToPath(u"r"));
        EXPECT_EQ(describe(builder.readXMLElement(xml)), "a()");
        EXPECT_TRUE(builder.readXMLElement(xml, &error).isEmpty());
        // The second read ends in the same way for both documents, so only isCutShort() tells a
        // missing "</r>" from a proper one.
        EXPECT_EQ(error.code, ParseCode::NoTagFound);
        EXPECT_EQ(xml.isCutShort(), isCut);
    }
}

TEST_F(SubtreeBuilderTest, TakesAnyDepthAndStopsAtItsMemoryLimit)
{
    constexpr std::size_t depth = 300'000;
    const auto builtDepth = [&] {
        start(std::string(depth, '[') + std::string(depth, ']'));
        std::size_t levels = 0;
        const DomNode root = builder.readJSONEntry(json, &error);
        // A loop walks down the tree, since describe() calls itself once per level and could
        // exhaust the stack at this depth.
        for (DomNode node = root.getChildNodeAt(0); !node.isEmpty(); node = node.getChildNodeAt(0))
            ++levels;
        return levels;
    };
    EXPECT_EQ(builtDepth(), depth);
    EXPECT_EQ(error.code, ParseCode::Ok);

    builder.setOptionValue(100'000);
    const std::size_t partialDepth = builtDepth();
    // Reaching the limit does not discard what was built: a shallower tree comes back with the
    // error code.
    EXPECT_TRUE(partialDepth > 0 && partialDepth < depth);
    EXPECT_EQ(error.code, ParseCode::MaxMemoryReached);
    // The same depth again shows that the memory of the earlier tree is not counted against the
    // next one.
    EXPECT_EQ(builtDepth(), partialDepth);
}

TEST_F(SubtreeBuilderTest, PathsSelectValuesAsCells)
{
    const std::string longText(200, 'x');
    // The element "x\y" has a character that XML does not allow in a name, so the tokenizer must
    // be told to let it pass.
    xml.ignoreInvalidCharInTagName = true;
    builder.setSkipClearTags(false);
    const DomNode root = buildXml("<r id='7' e='attribute'>own<a>1</a><b k='v'>2</b><a>3</a><e/><f/><g></g>"
                                  "<h><![CDATA[raw]]></h><x\\y>4</x\\y><long>" +
                                  longText + "</long></r>");
    const auto value = [&root](const QString& path, bool zeroBased = true) {
        const QString text = qStringFromBytes(root.getValueByPath(NodePath(path, zeroBased)).cell());
        // A null text means that the path has no value, while an empty one is a value: "<f/>"
        // gives "missing" and "<g></g>" gives "".
        return text.isNull() ? "missing" : text.toStdString();
    };
    // Names ignore case, and "e" gives the attribute although a child "e" exists. A final "?" asks
    // whether there is such a child, so "id?" is 0 for an attribute. There are nine children,
    // hence "[-9]" is the first and "[-10]" is missing.
    const std::pair<QString, std::string> cases[] = {
        {"", "own"},
        {"/A", "1"},
        {"a[1]", "3"},
        {"a[-1]", "3"},
        {"a[2]", "missing"},
        {"[1]", "2"},
        {"b/k", "v"},
        {"id", "7"},
        {"e", "attribute"},
        {"f", "missing"},
        {"g", ""},
        {"h", "raw"},
        {"f?", "1"},
        {"id?", "0"},
        {"none/a?", "missing"},
        {"x\\y", "4"},
        {"long", longText},
        {"x\\\\y", "4"},
        {"[99]", "missing"},
        // Without a name, an index from the end counts all children; with one, every such index is the last.
        {"[-1]", longText},
        {"[-2]", "4"},
        {"[-9]", "1"},
        {"[-10]", "missing"},
        {"a[-2]", "3"},
    };
    for (const auto& [path, text] : cases)
        EXPECT_EQ(value(path), text) << path.toStdString();
    // Counting from one, "a[1]" is the first "a", and "a[0]" falls before it and is taken as the
    // last. Negative indexes without a name mean the same in both ways of counting.
    EXPECT_EQ(value("a[1]", false), "1");
    EXPECT_EQ(value("a[0]", false), "3");
    EXPECT_EQ(value("[-1]", false), longText);
    EXPECT_EQ(value("[-2]", false), "4");
    EXPECT_EQ(value("[2]", false), "2");
    // When a node is asked for instead of a value, the "?" does not get in the way and "b" itself
    // is returned.
    EXPECT_EQ(describe(root.getChildNodeByPath(NodePath(u"b?"))), "b(@k=v'2')");
}

TEST_F(SubtreeBuilderTest, APathMayEscapeASlash)
{
    start(R"({"a/b":{"c":1},"É":2})");
    const DomNode root = builder.readJSONEntry(json);
    // The path reads a\/b/c: the escaped slash belongs to the key "a/b", and the plain one leads
    // down to "c".
    EXPECT_EQ(root.getValueByPath(NodePath(u"a\\/b/c")).toQString(), "1");
    // Case is also ignored outside ASCII, so "é" finds the key "É".
    EXPECT_EQ(root.getValueByPath(NodePath(u"é")).toQString(), "2");
}

} // namespace
