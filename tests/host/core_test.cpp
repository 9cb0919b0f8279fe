/*
 * Checks host services one by one: file patterns, cached reading, XML text, variables, the check
 * for equal column names, and the pickers for columns and archive entries. Tests that need an
 * action load a graph and hold it in `graph` while they use the action by reference. The picker
 * tests put their answer into the fixture's ui, call the picker, and then read from ui what was
 * offered. The column dialog is the exception: it really opens, and a queued callback operates it.
 */
#include "tests/support/action_test.h"

#include <varnoque/files.h>
#include <varnoque/panels.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTimer>

namespace {

using Core = ActionTest;

TEST_F(Core, ListFilesSortsMatchesAndKeepsPlainNames)
{
    for (const char* name : {"b[1].zip", "a.zip", "B.zip", "a.txt", "folder.zip/x"})
        writeFile(name, "");
    // Names sort by character code: 'B' (66), 'a' (97), 'b' (98). Brackets stand for themselves,
    // the folder folder.zip is not listed, and a wildcard behind the @ is no pattern, so
    // "absent.zip@why?" comes back as it is.
    const std::pair<QString, QStringList> cases[] = {
        {"*.zip", {"B.zip", "a.zip", "b[1].zip"}},
        {"b[?].*", {"b[1].zip"}},
        {"?.zip@dir/entry", {"B.zip@dir/entry", "a.zip@dir/entry"}},
        {"*.none", {}},
        {"absent.zip@why?", {"absent.zip@why?"}},
    };
    for (const auto& [pattern, expected] : cases) {
        // If listFiles left this value alone, it would show up in the joined names below.
        QString directory = "stale";
        QStringList found = listFiles(path(pattern), &directory);
        for (QString& name : found)
            name = QDir(path(".")).relativeFilePath(directory + name);
        EXPECT_EQ(found, expected);
    }
}

TEST_F(Core, CachedReaderGivesTheSameBytesForAnyReadsAndSeeks)
{
    std::string content;
    // The digits of 0 to 22221 make exactly 100,000 characters (10 + 180 + 2,700 + 36,000 +
    // 61,110), so the last seek below lands on the end itself: it must succeed and then read
    // nothing.
    for (int i = 0; content.size() < 100'000; ++i)
        content += std::to_string(i);
    MyReadFileCached file(MyReadFile::newMyReadFile(nullptr, writeFile("f", content), true, true), 100);

    for (const std::size_t position : {0, 99, 50, 90'000, 20, 99'990, 100'000}) {
        ASSERT_EQ(file.seek(position), Status::Ok);
        std::string read;
        // The counts add up to 9209. From position 0 they stop at 99, step over 100, the number
        // given to the constructor, and later ask for far more than that at once.
        for (const std::size_t count : {1, 98, 3, 100, 9000, 7}) {
            std::string piece(count, 0);
            // Near the end a read gives less than it was asked for: from 99,990 the results are 1,
            // 9 and then 0.
            read += piece.substr(0, file.read(piece.data(), count));
        }
        EXPECT_EQ(read, content.substr(position, 9209));
    }
}

TEST_F(Core, TextsSurviveSavingAndLoading)
{
    const QStringList texts = {" ", "", "\ttwo\r\nlines ", "<&'\">", "😀"};
    QString element;
    QTextStream stream(&element);
    // The key stands in single quotes, so the apostrophe must be escaped, as must the tab and line
    // ends, which an XML parser turns into blanks inside an attribute.
    stream << "<a key='" << ToXMLStringTool::toXML(texts.join("")) << "' empty=''>\n  ";
    toXML(texts, stream);
    stream << "\n</a>";

    const XMLNode node = XMLNode::parse(element.toUtf8());
    EXPECT_EQ(xmltoa(node.getAttribute("key")), texts.join(""));
    EXPECT_EQ(xmltoa(node.getAttribute("empty"), "fallback"), "");
    EXPECT_EQ(fromXMLSL(node), texts);
    EXPECT_EQ(node.getText(), "");
}

TEST_F(Core, VariablesAreExpandedOnce)
{
    const auto graph = load({"<readCSV/>"}, {.variables = {{"a", "${b}"}, {"b", "2"}}});
    const ActionItem& action = *graph->action(1);
    // The value of a is itself "${b}" and must not be expanded again. An unknown name and an
    // unclosed "${" stay as they are, and of "${${b}}" only the inner reference is replaced.
    EXPECT_EQ(action.expandString("${a}${unknown}${${b}}${"), "${b}${unknown}${2}${");
    EXPECT_EQ(action.expandOutputFile("${b}/${SplitVal}.json", "${b}"), path("2/${b}.json"));
    EXPECT_EQ(graph->globals().contractFile(path("x/y")), "x/y");
}

TEST_F(Core, NameCollisionCountsOnlyAmongTheWrittenColumns)
{
    const auto graph = load({"<writeCSV/>"});
    ActionItem& action = *graph->action(1);
    OneRow row;
    row.setColName({"a", "b", "a"});

    // The names at 0 and 2 are equal. The check passes when its flag is false or when only columns
    // 1 and 2 are listed; an empty list stands for all columns, so there it fails.
    EXPECT_EQ(doCheckNameCollision(row, false, action, {}, "f"), Status::Ok);
    EXPECT_EQ(doCheckNameCollision(row, true, action, {1, 2}, "f"), Status::Ok);
    EXPECT_EQ(doCheckNameCollision(row, true, action, {}, "f"), Status::Failed);
    EXPECT_THAT(ui.takeLog(), testing::HasSubstr("named 'a'"));
    EXPECT_TRUE(action.errorFlag());
}

TEST_F(Core, ColumnPickerRunsUpstreamOnAThreadWithoutOutput)
{
    const auto graph = load({table("id,name\n1,x\n2,y\n", "K"), "<writeCSV fileName='untouched.csv'/>", "<writeCSV/>"});
    ui.graph = graph.get();
    ui.columnAnswer = QStringList{"name"};
    bool accepted = false;

    // The column names come from the table two steps up, with the writer of untouched.csv in
    // between. That this file is missing afterwards shows that the writer wrote nothing.
    EXPECT_EQ(MainUI::selectColumn(nullptr, graph.get(), QString(), 0, graph->action(3), &accepted), "name");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(ui.lastColumnOffer.names, QStringList({"id", "name"}));
    EXPECT_EQ(ui.lastColumnOffer.types, QList({MetaType::Key, MetaType::Text}));
    EXPECT_EQ(files(), QStringList());
    EXPECT_FALSE(graph->globals().noOutput);
}

TEST_F(Core, ColumnDialogKeepsTheOrderOfTheChoice)
{
    UserInterface withRealDialogs;
    // Queued before the call, because selectColumn blocks while its dialog is open; the callback
    // then runs in the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        dialog->findChild<QListWidget*>()->item(2)->setCheckState(Qt::Checked);
        dialog->accept();
    });
    bool accepted = false;
    // The chosen names head the list, so item 2 is "a" behind "c" and "gone". A chosen name that
    // is no longer a column is kept.
    EXPECT_EQ(MainUI::selectColumn(nullptr, {"a", "b", "c"}, {}, {"c", "gone"}, &accepted),
              QStringList({"c", "gone", "a"}));
}

TEST_F(Core, BrowseArchiveOffersTheFilesOfAPackage)
{
    python("import zipfile\nwith zipfile.ZipFile('a.zip', 'w') as z:\n"
           "  for name in 'd/', 'd/x.json', 'y.json': z.writestr(name, '')");
    ui.archiveEntryAnswer = "d/x.json";
    // The entry in the path is replaced by the answer, and the folder entry 'd/' is not offered.
    EXPECT_EQ(browseArchive(nullptr, nullptr, path("a.zip@y.json")), path("a.zip@d/x.json"));
    EXPECT_EQ(ui.lastArchiveEntries, QStringList({"d/x.json", "y.json"}));

    // The reader takes entry names as code page 850, in which 0x81 is ü, unless their flag marks them as UTF-8, as
    // Python does for "é.json".
    python(
        "import zipfile\nwith zipfile.ZipFile('b.zip', 'w') as z: z.writestr('X.json', ''); z.writestr('é.json', '')\n"
        "data = open('b.zip', 'rb').read()\nopen('b.zip', 'wb').write(data.replace(b'X.json', b'\\x81.json'))");
    // The patched name is as long as X.json, so the offsets stored in the archive still hold.
    ui.archiveEntryAnswer = "ü.json";
    EXPECT_EQ(browseArchive(nullptr, nullptr, path("b.zip")), path("b.zip@ü.json"));
    EXPECT_EQ(ui.lastArchiveEntries, QStringList({"ü.json", "é.json"}));
}

} // namespace
