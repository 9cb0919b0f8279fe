/*
 * Works the settings panels of readJSON and readXML as a user would, by typing, clicking and
 * pasting into widgets found by name, then checks the saved element, the state of the widgets or
 * the rows of a run. openPanel comes first in a test, and the later helpers act on the panel it
 * opened. Edits add up within a test, so the order of the steps matters: a check sees the result
 * of all the steps before it.
 */
#include "tests/support/panel_test.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>

using testing::HasSubstr;

namespace {

// Object name of the table that lists the fields of a level.
const QString fields = "tableView";
// Column numbers of that table, as clickCell and editCell take them. The third column is shown
// only at times, so rows read back can have two cells.
enum Column { Name, Path, TagName };

// Neither order has every member: vip is only in the second and lines only in the first. Auto-fill
// must therefore merge the two, and a run must leave cells missing.
const std::string orders = R"({"orders": [
  {"id": 1, "customer": {"name": "Ann"}, "lines": [{"sku": "A"}]},
  {"id": 2, "customer": {"name": "Bob", "vip": true}}]})";
// The note between the books is there to be passed over when the level asks for book, and only the
// first book has tags.
const std::string catalogue = "<catalogue><book id='b1'><title>One</title><tags><t>x</t><t>y</t></tags></book>"
                              "<note>skip</note><book id='b2'><title>Two</title></book></catalogue>";

class TreeReaderPanels : public PanelTest {
protected:
    QTabWidget& levelTabs() const { return *widget<QTabWidget>("tabWidget"); }

    QStringList levelTitles() const
    {
        QStringList titles;
        for (int tab = 0; tab < levelTabs().count(); ++tab)
            titles += levelTabs().tabText(tab);
        return titles;
    }

    // Goes through the application's clipboard, whose former content is lost, and sends Ctrl+V to
    // the field table itself.
    void paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(widget(fields), Qt::Key_V, Qt::ControlModifier);
    }
};

TEST_F(TreeReaderPanels, JsonWidgetsEditTheirParameters)
{
    openPanel({table("doc,f\n{},a\n"), "<readJSON fileName='in.json'/>"});
    // Each entry gives a widget, the value to put in, and the text that the saved element must
    // then hold; a leading ! asks for its absence. Check boxes need no value, hence the empty
    // braces.
    expectEdits({
        {"cbOneJSONPerRowStructure", {}, "oneJSONPerRow='1'"},
        {"sbBufferSize", 3, "bufferSize='3'"},
        {"sbAutoFillNRows", 50, "autoFillNRows='50'"},
        {"cbAbortMissing", {}, "abortIfMissing='0'"},
        {"cbOutputSubtags", {}, "outputSubTags='1'"},
        {"cbOutputFilenames", {}, "outputFilenames='1'"},
        {"cbIgnoreErrors", {}, "ignoreErrors='1'"},
        {"cbPermissive", {}, "permissiveNumbers='0'"},
        {"leTimeOut", -1, "timeOut='-1'"},
        {"cbNewMode", {}, "newMode='0'"},
        {"cmbSource", "JSON data from input pin in Column:", "fromInputPin='1'"},
        {"pbXMLCol", "doc", "colJSON='doc'"},
        {"cbAppend", {}, "appendToRow='1'"},
        {"cbReadTagsFromInPin", {}, "readTagsFromInPin='1'"},
    });
    EXPECT_FALSE(isShown("leFilename"));
    EXPECT_FALSE(widget("cbOutputFilenames")->isEnabled());
    EXPECT_FALSE(isShown("lePath"));
    EXPECT_EQ(action().inputPinCount(), 2);
    expectEdits({{"cmbSource", "Constant FileName:", "!fromInputPin"}});
    // The document no longer comes from a pin, but readTagsFromInPin is still on and takes its
    // fields from the second one, so there are still two.
    EXPECT_EQ(action().inputPinCount(), 2);
}

TEST_F(TreeReaderPanels, XmlWidgetsEditTheirParameters)
{
    openPanel({"<readXML fileName='in.xml'/>"});
    EXPECT_FALSE(widget("cbTagNamesSummary")->isEnabled());
    // Blanks around a typed path are dropped: " catalogue " is saved as catalogue. The box for the
    // index base shows the first index, so choosing 1 saves zeroBased='0'.
    expectEdits({
        {"lePath", " catalogue ", "initialPath='catalogue'"},
        {"leSubTagName", "book", "subtagName='book'"},
        {"cbCharEncoding", "ISO-8859-2", "encoding='ISO-8859-2'"},
        {"cbIconvDiscardUnconvertible", {}, "iconvDiscardUnconvertible='0'"},
        {"cmbZeroBased", "1", "zeroBased='0'"},
        {"cbReadClearTags", {}, "readClearTags='1'"},
        {"cbIgnoreUnknownEntities", {}, "ignoreUnknownEntities='1'"},
        {"cbIgnoreInvalidCharInTagName", {}, "ignoreInvalidCharInTagName='1'"},
        {"cbAddOnlyText", {}, "addOnlyText='1'"},
        {"cbTagPresenceFlag", {}, "getTagPresenceFlag='1'"},
        {"cbSkip", {}, "skipCorruptedFiles='1'"},
        {"cbDiscardNameSpaces", {}, "discardNameSpaces='1'"},
        {"cbIgnoreEmptyTag", {}, "ignoreEmptyTag='1'"},
        {"cbIsHTML", {}, "readHTML='1'"},
        {"cmbSource", "XML data from input pin in Column:", "fromInputPin='1'"},
        {"cbAddColBefore", {}, "addColBefore='1'"},
    });
    EXPECT_FALSE(widget("cbIgnoreEmptyTag")->isEnabled());
    EXPECT_EQ(action().inputPinCount(), 1);

    // The advanced interface shows the column of tag-name fields, until no field of the level has one.
    click("cbAdvanced");
    EXPECT_FALSE(widget("cbAdvanced")->isEnabled());
    expectEdits({{"cbTagNamesSummary", {}, "tagNameSummary='0'"}});
    click("pbAdd");
    // The first click sets the flag of the field and the second takes it away again, which frees
    // the cbAdvanced box.
    clickCell(fields, 0, TagName);
    EXPECT_THAT(savedElement(), HasSubstr("tagName='1'"));
    clickCell(fields, 0, TagName);
    EXPECT_TRUE(widget("cbAdvanced")->isEnabled());
    // Only the name and path columns are left.
    EXPECT_EQ(cellsOf(fields).front().size(), 2);
}

/// Whatever the fonts, the source box shows each of its items whole.
TEST_F(TreeReaderPanels, SourceIsReadInFull)
{
    for (const QString element : {"<readJSON fileName='in.json'/>", "<readXML fileName='in.xml'/>"}) {
        openPanel({element});
        auto* source = widget<QComboBox>("cmbSource");
        for (int item = 0; item < source->count(); ++item) {
            source->setCurrentIndex(item);
            // The room for the text depends on the laid-out size of the box, so pending events are
            // handled before it is measured.
            QApplication::processEvents();
            QStyleOptionComboBox option;
            option.initFrom(source);
            option.currentText = source->itemText(item);
            // The style tells how much of the box is left for text once the frame and the arrow
            // are taken off; the width of the whole widget would promise too much.
            const QRect field =
                source->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, source);
            EXPECT_GE(field.width(), source->fontMetrics().horizontalAdvance(option.currentText))
                << option.currentText.toStdString();
        }
    }
}

TEST_F(TreeReaderPanels, OpeningChangesNothing)
{
    const QString level =
        "<Level initialPath='a' subtagName='s'><e name='n' path='p' tagName='1'/><e path='q'/></Level>";
    // The JSON reader carries the level twice, so more than one tab is filled, and the XML reader
    // names the entry e.xml inside x.zip.
    for (const QString& reader :
         {"<readJSON fileName='x.json' fromInputPin='2' colJSON='c' timeOut='3' oneJSONPerRow='1'>" + level + level +
              "</readJSON>",
          "<readXML fileName='x.zip@e.xml' encoding='latin1' zeroBased='0' readHTML='1' timeOut='3'>" + level +
              "</readXML>"}) {
        // Compared with the saved form, not with the text above, because saving lays the element
        // out anew.
        const std::string before = saved(reader);
        openPanel({reader});
        EXPECT_TRUE(isShown(fields));
        EXPECT_EQ(savedElement(), before);
        // Filling the widgets from the element must not count as an edit by the user.
        EXPECT_EQ(ui.modifications, 0);
    }
    // The panel still open is that of the last reader, whose file is an entry of an archive.
    EXPECT_TRUE(widget("pbBrowseArchive")->isEnabled());
}

TEST_F(TreeReaderPanels, AutoFillGivesFieldsThatRun)
{
    writeFile("orders.json", orders);
    openPanel({"<readJSON/>"});
    edit("leFilename", "orders.json");
    edit("lePath", "orders");
    click("pbAutoFill");
    // The path serves as the name too. customer/vip comes from the second order and lines/[0]/sku
    // from the first.
    EXPECT_EQ(cellsOf(fields), (Rows{{"customer/name", "customer/name"},
                                     {"customer/vip", "customer/vip"},
                                     {"id", "id"},
                                     {"lines/[0]/sku", "lines/[0]/sku"}}));
    const RunResult json = runSaved();
    EXPECT_THAT(json, Succeeded());
    // The fields found are then run as they are. A null QString is a missing cell: Ann has no vip,
    // and Bob has no lines.
    EXPECT_EQ(json.rows, (Rows{{"Ann", QString(), "1", "A"}, {"Bob", "true", "2", QString()}}));

    writeFile("catalogue.xml", catalogue);
    openPanel({"<readXML fileName='catalogue.xml'><Level initialPath='catalogue' subtagName='book'/></readXML>"});
    click("pbAutoFill");
    // The note gives no field, and the repeated t gets one field for each index.
    EXPECT_EQ(cellsOf(fields),
              (Rows{{"id", "id"}, {"tags/t[0]", "tags/t[0]"}, {"tags/t[1]", "tags/t[1]"}, {"title", "title"}}));
    const RunResult xml = runSaved();
    EXPECT_THAT(xml, Succeeded());
    EXPECT_EQ(xml.rows, (Rows{{"b1", "x", "y", "One"}, {"b2", QString(), QString(), "Two"}}));

    // Failures are told in message boxes, and add nothing.
    edit("lePath", "nowhere");
    // The box opens during the click, so it has to be announced beforehand.
    expectMessageBox();
    click("pbAutoFill");
    EXPECT_THAT(messageBoxes.join('|').toStdString(), HasSubstr("can't find path 'nowhere'"));
    // The four fields of the fill that worked are still there, with none added or lost.
    EXPECT_EQ(cellsOf(fields).size(), 4);
    edit("cmbSource", "XML data from input pin in Column:");
    expectMessageBox();
    click("pbAutoFill");
    EXPECT_THAT(messageBoxes.back().toStdString(), HasSubstr("only use the Auto Fill-In button"));
}

TEST_F(TreeReaderPanels, FieldsAreAddedPastedMovedAndRemoved)
{
    openPanel({"<readJSON/>"});
    // A tab parts the name from the path, and a line with one cell uses it for both. The line end
    // after the last line adds no empty row.
    paste("id\tkey/x\r\nname\r\n");
    EXPECT_EQ(cellsOf(fields), (Rows{{"id", "key/x"}, {"name", "name"}}));
    click("pbAdd");
    // The blanks around the name are dropped, as the saved element at the end shows.
    editCell(fields, 2, Name, "  total  ");
    editCell(fields, 2, Path, "sum");
    // Clicking a cell makes its row the current one, which the buttons then move: total goes from
    // row 2 to row 1.
    clickCell(fields, 2, Name);
    click("pbUp");
    EXPECT_EQ(cellsOf(fields), (Rows{{"id", "key/x"}, {"total", "sum"}, {"name", "name"}}));

    // An edit under way is kept when the rows move or go.
    startEditingCell(fields, 0, Path, "key/y");
    // The editor is still open with key/y in it. Its text must be stored before row 0 becomes row
    // 1, or the edit would be lost or land in the wrong row.
    click("pbDown");
    EXPECT_EQ(cellsOf(fields)[1], (QStringList{"id", "key/y"}));
    clickCell(fields, 2, Name);
    click("pbRemove");
    // Row 2 was name by then, so total and id remain, in this order.
    EXPECT_THAT(savedElement(), HasSubstr("<e name='total' path='sum'/>\n  <e name='id' path='key/y'/>\n </Level>"));
}

TEST_F(TreeReaderPanels, LevelsAreAddedAndRemoved)
{
    openPanel({"<readXML><Level initialPath='a'/></readXML>"});
    // The last level cannot be removed, so the click changes nothing.
    click("pbRemoveLevel");
    EXPECT_EQ(levelTitles(), QStringList({"Level 1"}));
    click("pbAddLevel");
    EXPECT_EQ(ui.propertyChanges, 1);
    // The level just added is the current tab, so b goes to the second level and, below, c to the
    // third.
    edit("lePath", "b");
    click("pbAddLevel");
    edit("lePath", "c");
    click("pbAdd");
    startEditingCell(fields, 0, Path, "x");
    // Leaves the field of level c with its editor open and removes b instead. The tabs are then
    // numbered anew, so c becomes Level 2.
    levelTabs().setCurrentIndex(1);
    click("pbRemoveLevel");
    EXPECT_EQ(levelTitles(), QStringList({"Level 1", "Level 2"}));
    QWidget* second = levelTabs().widget(1);
    EXPECT_EQ(levelTabs().currentWidget(), second);
    // Auto-fill is offered for the first level only.
    EXPECT_FALSE(second->findChild<QWidget*>("pbAutoFill")->isVisibleTo(second));
    EXPECT_EQ(second->findChild<QWidget*>("lePath")->property("text").toString(), "c");
    // The x typed into the editor that was left open is saved too, with an empty name.
    EXPECT_THAT(savedElement(), HasSubstr("<Level initialPath='a'>\n </Level>\n <Level initialPath='c'>\n  <e name='' "
                                          "path='x'/>\n </Level>"));
}

TEST_F(TreeReaderPanels, LinksOpenTheFileTheViewerAndTheFolder)
{
    openPanel({"<readJSON fileName='sub/a.json'/>"});
    for (const char* link : {"#1", "#2", "#3"})
        activateLink("lblOpen", link);
    // The relative name is opened as a full path: the first two links give the file, the third its
    // folder.
    EXPECT_THAT(desktop.opened, testing::ElementsAre(path("sub/a.json"), path("sub/a.json"), path("sub")));
}

} // namespace
