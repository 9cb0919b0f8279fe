/*
 * Checks the documentation against the program: links must lead to files, and the XML examples
 * must load as graphs. Each example is completed with the sources it refers to but does not show,
 * loaded, and saved again action by action. The saved attributes are then compared with those on
 * the page, so an example can't drift away from what the actions accept.
 */
#include "tests/support/action_test.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QXmlStreamReader>

using testing::IsEmpty;

namespace {

/// README.md and every page under docs/, as paths from the top of the source tree.
QStringList pages()
{
    QStringList found{"README.md"};
    QDirIterator pages(sourcePath("docs"), {"*.md"}, QDir::Files, QDirIterator::Subdirectories);
    while (pages.hasNext())
        found.append(QDir(sourcePath({})).relativeFilePath(pages.next()));
    // The iterator promises no order; sorting makes failures come in the same order on each
    // machine.
    found.sort();
    return found;
}

QString textOf(const QString& page)
{
    QFile file(sourcePath(page));
    // A page that can't be opened is recorded as a failure and then counts as empty, so the
    // remaining pages are still checked.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
    return QString::fromUtf8(file.readAll());
}

/// The attributes of the elements at a depth of an XML document, in order: 0 is the root.
std::vector<QXmlStreamAttributes> attributesAt(int level, const QString& xml)
{
    std::vector<QXmlStreamAttributes> found;
    QXmlStreamReader reader(xml);
    for (int depth = 0; !reader.atEnd();) {
        reader.readNext();
        // The depth is compared before it is raised. In <graph><a/><b/></graph> the graph is met
        // at 0 and both a and b at 1, since the end of a lowers the depth again. Malformed XML
        // ends the loop with what was found so far.
        if (reader.isStartElement() && depth++ == level)
            found.push_back(reader.attributes());
        else if (reader.isEndElement())
            --depth;
    }
    return found;
}

bool isAction(const QString& typeName)
{
    const auto& actions = testCatalogue().pluginActions();
    // These two are not among the catalogue's plugin actions, so they are named here.
    return typeName == "readCSV" || typeName == "writeCSV" ||
           std::ranges::any_of(actions, [&](const auto& action) { return action->typeName() == typeName; });
}

int idxOf(const QXmlStreamAttributes& attributes)
{
    return attributes.value("idx").toInt();
}

/// The graph, with a table for each action that its elements are fed by and do not show.
QByteArray withTheirSources(QString xml, const std::vector<QXmlStreamAttributes>& elements)
{
    QSet<int> shown;
    QSet<int> feeding;
    for (const QXmlStreamAttributes& attributes : elements) {
        shown.insert(idxOf(attributes));
        for (const QStringView source : attributes.value("from").split(u','))
            feeding.insert(source.toInt());
    }
    // An element with idx 3 and from='1,2', shown alone, gets tables 1 and 2. An absent or empty
    // 'from' reads as 0, which is no action and is taken out. The tables go right after the
    // opening tag of the graph.
    for (const int source : feeding - shown - QSet<int>{0})
        xml.insert(xml.indexOf('>') + 1, QString("<readCSV idx='%1' fileName='t.csv'/>").arg(source));
    return xml.toUtf8();
}

using Docs = ActionTest;

TEST_F(Docs, EveryLinkLeadsToAFile)
{
    // The target ends before a '#', and a link to a heading of the same page has no target, so it
    // does not match.
    static const QRegularExpression link(R"(\]\(([^)#\s]+)(?:#[^)]*)?\))");
    for (const QString& page : pages()) {
        for (const QRegularExpressionMatch& match : link.globalMatch(textOf(page))) {
            const QString target = match.captured(1);
            if (target.contains("://"))
                continue;
            // Links are relative to the folder of their page, not to the top of the tree.
            const QString resolved = QFileInfo(sourcePath(page)).dir().filePath(target);
            EXPECT_TRUE(QFileInfo::exists(resolved)) << page.toStdString() << ": " << target.toStdString();
        }
    }
}

/// A graph or the elements of actions, as a page shows them, load; and each of their parameters is one that the
/// action keeps, which a misspelt one is not.
TEST_F(Docs, EveryElementShownIsOneThatTheActionsKnow)
{
    static const QRegularExpression block("```xml\\n(.*?)```", QRegularExpression::DotMatchesEverythingOption);
    // These two place an element in the graph and are not parameters of its action, so they are
    // not compared.
    static const QRegularExpression hostAttributes("^(idx|from)$");
    int elements = 0;
    for (const QString& page : pages()) {
        for (const QRegularExpressionMatch& match : block.globalMatch(textOf(page))) {
            QString xml = match.captured(1).trimmed();
            // The name runs from after '<' to the first blank, slash or '>': "<readCSV idx='1'"
            // gives readCSV.
            if (!xml.startsWith("<graph") && !isAction(xml.mid(1, xml.indexOf(QRegularExpression("[ />]")) - 1)))
                continue; // a part of an element
            if (!xml.startsWith("<graph"))
                xml = "<graph>" + xml + "</graph>";
            SCOPED_TRACE(page.toStdString() + ":\n" + xml.toStdString());
            // Taken before the sources are added, so that just the elements of the page are
            // compared.
            const auto shown = attributesAt(1, xml);
            std::unique_ptr<VarnoqueGraph> graph;
            try {
                graph = std::make_unique<VarnoqueGraph>(withTheirSources(xml, shown), path({}), testCatalogue());
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
                continue;
            }
            // The graph may hold more actions than the page shows, because of the added sources;
            // each one is therefore looked up by its idx and not by its position.
            ASSERT_LE(shown.size(), graph->actions().size());
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const auto kept = attributesAt(0, QString::fromStdString(saved(*graph->action(idxOf(shown[i])))));
                ASSERT_EQ(kept.size(), 1U);
                QStringList lost;
                for (const QXmlStreamAttribute& attribute : shown[i]) {
                    // An attribute that the saved element lacks reads as empty and so differs from
                    // a value shown on the page.
                    if (!hostAttributes.match(attribute.name()).hasMatch() &&
                        kept.front().value(attribute.name().toString()) != attribute.value())
                        lost.append(attribute.name().toString());
                }
                EXPECT_THAT(lost, IsEmpty());
                ++elements;
            }
        }
    }
    // Without a lower bound the test would also pass if the pattern stopped finding blocks.
    EXPECT_GT(elements, 17);
}

} // namespace
