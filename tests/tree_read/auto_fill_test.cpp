/*
 * Checks the exploration of a reader's first file, which lists the paths found below the Level's
 * initial path. Small JSON and XML files show the form of the paths and the failures; a very deep
 * file of each kind shows that nesting sets no limit, and a run then reads the value at the path
 * found.
 */
#include "tests/support/action_test.h"
#include "tree_read/read_json_action.h"
#include "tree_read/read_xml_action.h"

namespace {

class AutoFill : public ActionTest {
protected:
    template <typename Action>
    TreeReaderAction::Exploration explore(const QString& element)
    {
        // Chopping the "a" off the full path leaves the folder with its trailing slash.
        GlobalParameters globals(path("a").chopped(1));
        Action action(XMLNode::parse(element.toUtf8()), &globals);
        return action.exploreFirstFile();
    }
};

TEST_F(AutoFill, ExploresTheFirstFileOfEitherReader)
{
    writeFile("a.json", R"({"r": [{"id": 1, "n": {"m": "x"}}, {"id": 2, "k": [1, 2]}]})");
    const auto json = explore<ActionReadJSON>("<readJSON fileName='a.json'><Level initialPath='r'/></readJSON>");
    EXPECT_FALSE(json.failed);
    // The paths of both items are merged: id appears once although both have it, and k and n come
    // from one item each. The order is sorted, as n/m comes first in the file.
    EXPECT_THAT(json.paths, testing::ElementsAre("id", "k/[0]", "k/[1]", "n/m"));

    writeFile("a.xml", "<r><i id='1'><a>1</a><e/></i></r>");
    const auto xml = explore<ActionReadXML>(
        "<readXML fileName='a.xml' getTagPresenceFlag='1' zeroBased='0'><Level initialPath='r'/></readXML>");
    // The empty element e is listed as "e?" here, with getTagPresenceFlag set, and the attribute
    // id appears without a mark.
    EXPECT_THAT(xml.paths, testing::ElementsAre("a", "e?", "id"));

    const auto missing = explore<ActionReadXML>("<readXML fileName='a.xml'><Level initialPath='x'/></readXML>");
    EXPECT_TRUE(missing.failed);
    ASSERT_EQ(missing.notices.size(), 1U);
    EXPECT_EQ(missing.notices.front().text, "Warning: can't find path 'x' inside file '" + path("a.xml") + "'\n");
    EXPECT_TRUE(explore<ActionReadJSON>("<readJSON fileName='none.json'/>").failed);
}

TEST_F(AutoFill, ExploresFilesOfAnyDepth)
{
    // Code that recursed once per level would need 30,000 nested calls here and could exhaust the
    // stack.
    constexpr int depth = 30'000;
    const auto repeated = [](const std::string& text) {
        std::string result;
        for (int i = 0; i < depth; ++i)
            result += text;
        return result;
    };
    // With a depth of 2 this would be {"r": [{"a": {"a": 1}}]}, whose path is a/a.
    writeFile("deep.json", "{\"r\": [" + repeated("{\"a\": ") + "1" + repeated("}") + "]}");
    writeFile("deep.xml", "<r><i>" + repeated("<a>") + "1" + repeated("</a>") + "</i></r>");
    const QString path = QStringList(depth, "a").join('/');
    const QStringList elements = {"<readJSON fileName='deep.json'><Level initialPath='r'/></readJSON>",
                                  "<readXML fileName='deep.xml'><Level initialPath='r'/></readXML>"};
    for (const QString& element : elements) {
        const auto found =
            element.startsWith("<readJSON") ? explore<ActionReadJSON>(element) : explore<ActionReadXML>(element);
        EXPECT_FALSE(found.failed);
        ASSERT_THAT(found.paths, testing::ElementsAre(path));
        QString withField = element;
        // Opens the self-closed Level to put a field in it: initialPath='r'/></readJSON> becomes
        // initialPath='r'><e .../></Level></readJSON>.
        withField.replace("/></", "><e name='v' path='" + path + "'/></Level></");
        EXPECT_EQ(run({withField}).csv(), "v\n1\n");
    }
}

} // namespace
