/*
 * Drives the settings panels of both writers through their widgets and checks the element they
 * save, and in several tests also the file that the saved settings produce. The helpers of the
 * fixture act on the tab in front, so a test turns to a level before it edits that level's items.
 * Dialogs are answered by preparing the answer first and clicking afterwards.
 */
#include "tests/support/panel_test.h"
#include "tree_writer_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

using testing::HasSubstr;

namespace {

const QString items = "tableView";
// The values are the column positions in the item table, used both to click cells and to index the
// rows from cellsOf.
enum Column { Kind, Parameter, Option };

class TreeWriterPanels : public PanelTest {
protected:
    // The table is sorted on k, with two rows for 1 and one for 2, so a split or partition on k
    // gives groups of different size.
    void open(const QString& writer) { openPanel({table("k,v\n1,a\n1,b\n2,c\n", "KU", "k"), writer}); }

    QTabWidget& tabs() const { return *widget<QTabWidget>("tabWidget"); }
    void turnTo(int tab) const { tabs().setCurrentIndex(tab); }

    QStringList levelTitles() const
    {
        QStringList titles;
        // Tab 0 holds no level, so level n sits on tab n and the count starts at 1.
        for (int tab = 1; tab < tabs().count(); ++tab)
            titles += tabs().tabText(tab);
        return titles;
    }

    void answerFreeText(const QString& text)
    {
        // This only registers the answer; the dialog opens on a later click. The text is captured
        // by value because the function has returned by then.
        whenDialogOpens([text](QWidget& dialog) {
            enterInto(dialog.findChild<QPlainTextEdit*>(), text);
            enterInto(dialog.findChild<QAbstractButton*>("pbOk"), {});
        });
    }

    void setText(int row, const QString& text)
    {
        // The answer must be waiting before the click opens the dialog.
        answerFreeText(text);
        clickCell(items, row, Parameter);
    }

    void setColumns(int row, const QStringList& columns)
    {
        ui.columnAnswer = columns;
        clickCell(items, row, Parameter);
    }

    // JSON and XML have separate enums of item kinds, hence the template; the cell editor receives
    // the number.
    template <typename Type>
    void setKind(int row, Type type)
    {
        editCell(items, row, Kind, static_cast<int>(type));
    }

    void addItems(int count)
    {
        for (int i = 0; i < count; ++i)
            click("pbAdd");
    }

    void selectRows(const QList<int>& rows)
    {
        // The first click carries no modifier and so replaces an older selection; the others add
        // to it with Ctrl.
        for (const int row : rows)
            clickCell(items, row, Kind, row == rows.front() ? Qt::NoModifier : Qt::ControlModifier);
    }

    void deleteLevelAt(int tab)
    {
        turnTo(tab);
        click("pbDeleteLevel");
        // Lets queued events run before the caller looks at the tabs again.
        QApplication::processEvents();
    }

    // Joins the parameter cells from top to bottom, so the order of one-letter items reads as a
    // word such as "acdbe".
    QString parameters() const
    {
        QString all;
        for (const QStringList& row : cellsOf(items))
            all += row[Parameter];
        return all;
    }

    // The edits build on one another: the test column and value are entered while selected rows
    // are written, and rbWriteAllRows then removes writeAllRows again.
    void expectSharedEdits()
    {
        expectEdits({
            {"cmbDatabaseMode", 1, "fileMode='1'"},
            {"cbCheckNameCollision", {}, "checkNameCollision='0'"},
            {"cbCreateDir", {}, "createDir='1'"},
            {"rbWriteSelectedRows", {}, "writeAllRows='0'"},
            {"pbTestVar", "v", "testCol='v'"},
            {"leEqualValue", "a", "testValue='a'"},
            {"rbWriteAllRows", {}, "!writeAllRows"},
            {"cbAlways", {}, "alwaysWrite='1'"},
            {"cmbNullString", "output empty", "nullString='1'"},
            {"cmbNullNumber", "output null", "nullNumber='0'"},
            {"cmbNaN", "don't output anything", "nan='2'"},
            {"cbFloatToString", "%5.3f", "floatToString='%5.3f'"},
        });
        // Each free text answer serves the next click on a text button. The button shows the line
        // break as a backslash and n, so its caption stays on one line.
        answerFreeText("a\nb");
        expectEdits({{"pbPrefix", {}, "<Prefix>a"}});
        EXPECT_EQ(widget<QAbstractButton>("pbPrefix")->text(), "a\\nb");
        answerFreeText("z");
        expectEdits({{"pbSuffix", {}, "<Suffix>z</Suffix>"}});
    }
};

TEST_F(TreeWriterPanels, JSONWidgetsEditTheirParameters)
{
    open(writeJSON());
    EXPECT_FALSE(isShown("cbAdvancedNames"));
    expectSharedEdits();
    expectEdits({
        {"cbReplaceLF", {}, "replaceLF='1'"},
        {"cbBoolIsSpecial", {}, "specialBool='0'"},
        {"cbCommaSeparated", {}, "commaSeparated='0'"},
        {"rbSplitOnVariable", {}, "splitFile='1'"},
        {"pbSplitVariable", "k", "splitCol='k'"},
        {"cbAdvancedNames", {}, "advancedNaming='1'"},
    });
    // Advanced naming turns the plain name out.json into an expression that yields the same names
    // as the simple split, as the two files for k=1 and k=2 show.
    EXPECT_EQ(widget("leFilename")->property("text").toString(), R"(> "out"+SplitVal+".json")");
    EXPECT_THAT(runSaved(), Succeeded());
    EXPECT_EQ(files(), QStringList({"out1.json", "out2.json"}));

    expectEdits({{"rbOneFile", {}, "!splitFile"}});
    EXPECT_FALSE(isShown("cbAdvancedNames"));
}

TEST_F(TreeWriterPanels, XMLWidgetsEditTheirParameters)
{
    open(writeXML());
    expectSharedEdits();
    expectEdits({
        {"cbComma", {}, "useComma='1'"},
        {"cbHumanReadable", {}, "humanReadable='1'"},
        {"leIndentationStart", "2", "indentStart='2'"},
        {"cmbCharEncoding", " utf-16", "charMode='2'"},
    });
}

TEST_F(TreeWriterPanels, OpeningChangesNothing)
{
    // Values such as nullString 7, charMode 9 and item kind 42 must survive opening the panel,
    // even where the widgets have no matching choice.
    const QString unusual = "fileMode='1' nullString='7' floatToString='%.3f' writeAllRows='0' testValue='x' ";
    const QString children = levels({level({item(42)}), subLevel("B", "k", {})});
    for (const QString& writer : {writeJSON(unusual + "splitFile='1'", children),
                                  writeXML(unusual + "charMode='9' indentStart='3'", children)}) {
        // Saved without a panel, this is the text that the panel must reproduce.
        const std::string before = saved(writer);
        open(writer);
        EXPECT_TRUE(isShown(items));
        EXPECT_EQ(savedElement(), before);
        EXPECT_EQ(ui.modifications, 0);
    }
}

TEST_F(TreeWriterPanels, FileIsTypedBrowsedAndOpened)
{
    open(writeXML());
    edit("leFilename", "typed.xml");
    EXPECT_THAT(savedElement(), HasSubstr("fileName='typed.xml'"));
    ui.fileAnswer = path("sub/a & b.xml");
    click("pbBrowse");
    EXPECT_THAT(savedElement(), HasSubstr("fileName='sub/a &amp; b.xml'"));

    // The first two links open the file itself, the third its folder.
    for (const char* link : {"#1", "#2", "#3"})
        activateLink("lblOpen", link);
    EXPECT_THAT(desktop.opened, testing::ElementsAre(ui.fileAnswer, ui.fileAnswer, path("sub")));

    EXPECT_FALSE(isShown("lblDownload"));
    // The download link depends on this flag, which is set before the panel is opened again.
    ui.webOn = true;
    open(writeJSON());
    activateLink("lblDownload", "#1");
    EXPECT_EQ(ui.downloads, QStringList{path("out.json")});
}

TEST_F(TreeWriterPanels, BuildsTwoLevelJSON)
{
    open(writeJSON());
    setKind(1, Json::DictSelectedColumns);
    setColumns(1, {"k"});
    // This replaces the closing brace of the default level, which returns in row 4 as "]}".
    setText(2, R"(,"all":[)");
    addItems(2);
    // Choosing this kind while there is no other level creates L2 but leaves the first level in
    // front.
    setKind(3, Json::ArraySubLevel);
    EXPECT_EQ(levelTitles(), QStringList({"Level 1", "L2"}));
    EXPECT_EQ(tabs().currentIndex(), 1);
    setText(4, "]}");

    edit("pbPartitionVar", "k");
    setKind(0, Json::ArraySelectedColumns);
    setColumns(0, {"v"});

    EXPECT_THAT(runSaved(), Succeeded());
    EXPECT_EQ(readFile("out.json"), R"([{"k":1,"all":["a","b"]},{"k":2,"all":["c"]}])");
}

// An item without columns is a valid state between two edits: it writes an empty dictionary for
// each of the three rows instead of stopping the run.
TEST_F(TreeWriterPanels, ItemOfChosenColumnsRunsBeforeItsColumnsArePicked)
{
    open(writeJSON());
    setKind(1, Json::DictSelectedColumns);
    EXPECT_THAT(runSaved(), Succeeded());
    EXPECT_EQ(readFile("out.json"), "[{},{},{}]");
    setColumns(1, {"v"});
    EXPECT_THAT(runSaved(), Succeeded());
    EXPECT_EQ(readFile("out.json"), R"([{"v":"a"},{"v":"b"},{"v":"c"}])");
}

TEST_F(TreeWriterPanels, BuildsTwoLevelXML)
{
    open(writeXML());
    click("pbAddLevel");
    // Unlike the level created by choosing a kind, one added by the button comes to the front, so
    // the next edits belong to it.
    EXPECT_EQ(tabs().currentIndex(), 2);
    edit("leName", "values");
    edit("pbPartitionVar", "k");
    setKind(0, Xml::SubtagsSelectedColumns);
    setColumns(0, {"v"});
    click("pbAddLevel");
    edit("pbPartitionVar", "k");

    turnTo(1);
    setText(0, "<R k=");
    // A quoted column brings its own quotes, so the texts around it have none: <R k= then "1" then
    // >.
    setKind(1, Xml::QuotedColumn);
    setColumns(1, {"k"});
    setText(2, ">");
    addItems(2);
    setKind(3, Xml::SubLevelItem);
    // The new call is filled in with L3, the level added last. It must be changed to "values", and
    // L3 then stays uncalled without harming the run.
    EXPECT_EQ(cellsOf(items)[3][Parameter], "L3");
    editCell(items, 3, Parameter, "values");
    setText(4, "</R>");

    EXPECT_THAT(runSaved(), Succeeded());
    EXPECT_THAT(readFile("out.xml"), HasSubstr(R"(<data><R k="1"><v>a</v><v>b</v></R><R k="2"><v>c</v></R></data>)"));
}

TEST_F(TreeWriterPanels, LevelsAreAddedRenamedAndDeleted)
{
    open(writeJSON("", levels({level({}), subLevel("L3", "k", {text("first")})})));
    click("pbAddLevel");
    click("pbAddLevel");
    // There were two levels, but the name L3 was taken, so the numbering goes on with L4.
    EXPECT_EQ(levelTitles(), QStringList({"Level 1", "L3", "L4", "L5"}));

    // The tab title follows the typing before the name is committed. The second commit finds
    // nothing new, so a single change is counted.
    enterInto(widget("leName"), "last");
    EXPECT_EQ(levelTitles().back(), "last");
    panel().commitEdits();
    panel().commitEdits();
    EXPECT_EQ(ui.propertyChanges, 1);

    deleteLevelAt(2);
    EXPECT_EQ(levelTitles(), QStringList({"Level 1", "L4", "last"}));
    // L4 moves into the place of the deleted level and is shown at once; its item table is empty,
    // so no "first" is left over.
    EXPECT_EQ(tabs().currentIndex(), 2);
    EXPECT_EQ(widget("leName")->property("text").toString(), "L4");
    EXPECT_EQ(parameters(), "");

    deleteLevelAt(3);
    EXPECT_EQ(levelTitles(), QStringList({"Level 1", "L4"}));
    // The last tab is gone, so the one before it comes to the front.
    EXPECT_EQ(tabs().currentIndex(), 2);
}

TEST_F(TreeWriterPanels, ItemsAreMovedAndDeleted)
{
    const QStringList letters{text("a"), text("b"), text("c"), text("d"), text("e")};
    open(writeXML("", levels({level(letters), subLevel("B", "k", letters)})));
    for (const int tab : {1, 2}) {
        turnTo(tab);
        // Item a is already at the top and stays, while c and d pass b. Moving the same three down
        // then lets b pass them all, giving "bacde".
        selectRows({0, 2, 3});
        click("pbUp");
        EXPECT_EQ(parameters(), "acdbe");
        click("pbDown"); // the selection has moved with the items
        EXPECT_EQ(parameters(), "bacde");
        // These are a and e. Moving down leaves e at the end and swaps a with c; deleting then
        // removes the pair, wherever it stands.
        selectRows({1, 4});
        click("pbDown");
        EXPECT_EQ(parameters(), "bcade");
        click("pbDelete");
        EXPECT_EQ(parameters(), "bcd");
    }
}

TEST_F(TreeWriterPanels, EditInProgressSurvivesChangesAroundIt)
{
    const QString listed = item(Json::DictSelectedColumns, {"k", "v"});
    open(writeJSON("", levels({level({}), subLevel("B", "k", {}), subLevel("C", "k", {text("x"), listed})})));
    turnTo(3);
    // The editor is still open with its text uncommitted when the item moves, so the text must
    // travel with the item to row 0.
    startEditingCell(items, 1, Option, "moved");
    click("pbUp");
    EXPECT_EQ(cellsOf(items)[0][Option], "moved");

    startEditingCell(items, 0, Option, "kept");
    // Deleting B shifts C from tab 3 to tab 2; the unfinished edit in C must be kept.
    deleteLevelAt(2);
    EXPECT_EQ(cellsOf(items)[0][Option], "kept");

    startEditingCell(items, 0, Option, "closed");
    closePanel();
    // Closing the panel commits the open editor into the action, where the option of this item is
    // stored as p1.
    EXPECT_THAT(saved(action()), HasSubstr("p1='closed'"));
}

TEST_F(TreeWriterPanels, VisitingTheEditorOfAColumnListKeepsTheList)
{
    open(writeJSON("", levels({level({item(Json::DictSelectedColumns, {"k", "v"})})})));
    clickCell(items, 0, Kind);
    // Right moves from the kind to the parameter cell and F2 opens its editor. Nothing is typed,
    // so the list of two columns must not be flattened or lost.
    QTest::keyClick(widget(items), Qt::Key_Right);
    QTest::keyClick(widget(items), Qt::Key_F2);
    EXPECT_THAT(savedElement(), HasSubstr("<c>k</c><c>v</c>"));
}

TEST_F(TreeWriterPanels, DoubleClickOpensTheListOfKinds)
{
    open(writeXML());
    clickCell(items, 0, Kind);
    auto* view = widget<QAbstractItemView>(items);
    const QPoint cell = view->visualRect(view->currentIndex()).center();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    // The list must still be open once the mouse button is up, hence the release before the check.
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_TRUE(view->findChild<QComboBox*>()->view()->isVisible());
}

} // namespace
