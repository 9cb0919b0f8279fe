/*
 * Tests the panels of the two SAS writers, first what they share, run once for each `SasFormat`,
 * then what only the XPT writer offers. Most tests open a panel behind a small input table, act on
 * its widgets and check the saved element or the table of column widths. Measuring text widths
 * goes on in the background, so a test waits for it before looking at the result.
 */
#include "sas_writer_test.h"
#include "tests/support/panel_test.h"

#include <QLineEdit>
#include <QLocale>
#include <QTableView>

using testing::HasSubstr;

namespace {

// `note` is empty in both rows, so its observed width is 0. The widest `code` is héllo, 6 bytes in
// UTF-8 because é takes two.
const std::string input = "id,code,note\n1,ab,\n2,héllo,\n";

/// What the panels of both SAS writers do alike.
class SasPanels : public PanelTest, public testing::WithParamInterface<SasFormat> {
protected:
    void open(const QString& attributes = {}, const QString& children = {})
    {
        openPanel({table(input, "KUU"), GetParam().element(attributes, children)});
    }
};

// The prefix is empty and the generator returns the action, so tests are told apart by `writeSAS`
// and `writeSASXPT`. GoogleTest wants these names unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(, SasPanels, testing::Values(sas7bdatFormat, xptFormat),
                         [](const auto& test) { return test.param.action.toStdString(); });

TEST_P(SasPanels, EditsReachTheSavedElement)
{
    open();
    // Blanks around the file name are trimmed. The suggested length is observed length * f1 + f2,
    // so the freshly added `note` gets 0 * 1.5 + 7 = 7, which is why both factors are entered
    // before the suggestion is taken over. Going back to `rbAbort` or `rbProcessAllColumns`
    // removes the attribute instead of writing a default.
    expectEdits({
        {"leFilename", " my file ", "fileName='my file'"},
        {"cmbColumnName", 2, "columnNameMode='2'"},
        {"rbTruncate", {}, "stringStorage='1'"},
        {"rbAbort", {}, "!stringStorage"},
        {"dsbVarCharF1", 1.5, "f1='1.5'"},
        {"sbVarCharF2", 7, "f2='7'"},
        {"pbAdd", QStringList{"note"}, "<CD n='note' l='0' ol='0'/>"},
        {"pbUseAllSuggestedLen", {}, "<CD n='note' l='7' ol='0'/>"},
        {"cbCheckNameCollision", {}, "checkNameCollision='0'"},
        {"cbCreateDir", {}, "createDir='1'"},
        {"rbProcessSelectedColumns", {}, "writeAllColumns='0'"},
        {"pbColumnSelectionList", QStringList{"id", "code"}, "<ColWrite><c>id</c><c>code</c></ColWrite>"},
        {"rbProcessAllColumns", {}, "!writeAllColumns"},
        {"rbWriteSelectedRows", {}, "writeAllRows='0'"},
        {"pbTestVar", "code", "testCol='code'"},
        {"leEqualValue", "ab", "testValue='ab'"},
    });
}

TEST_P(SasPanels, OpeningChangesNothing)
{
    const QString attributes = "columnNameMode='1' stringStorage='1' f1='1.25' f2='3' testValue='v' createDir='1'";
    open(attributes, widthOf("code", 9));
    EXPECT_EQ(savedElement(), saved(GetParam().element(attributes, widthOf("code", 9))));
    EXPECT_EQ(ui.modifications, 0);
    EXPECT_FALSE(isShown("pbDownload"));
}

TEST_P(SasPanels, BrowsesAndDownloads)
{
    // Set before the panel opens; without it the download button is hidden, as
    // `OpeningChangesNothing` expects.
    ui.webOn = true;
    open();
    ui.fileAnswer = path("chosen");
    click("pbBrowse");
    EXPECT_THAT(savedElement(), HasSubstr("fileName='chosen'"));
    click("pbDownload");
    EXPECT_EQ(ui.downloads, QStringList{path("chosen")});
}

TEST_P(SasPanels, ThreadMeasuresAllRowsAndTheSuggestedLengthsFit)
{
    // The row filter would pass only the row with "ab", 2 bytes. An observed 6 for `code`
    // therefore shows that measuring ignores the filter.
    open("f1='1.2' f2='10' writeAllRows='0' testCol='id' testValue='1'", widthOf("note", 30));
    click("pbComputeNewObservedLen");
    waitWhileBusy();
    // The columns are name, length, suggested and observed length. For `code` 6 * 1.2 + 10 = 17.2
    // is shown as 17, for `note` 0 * 1.2 + 10 = 10. The length of 30 set before stays, and `code`
    // is added with 0.
    EXPECT_EQ(cellsOf("tableView"), (Rows{{"note", "30", "10", "0"}, {"code", "0", "17", "6"}}));
    EXPECT_EQ(ui.modifications, 0);
    EXPECT_THAT(files(), testing::IsEmpty());

    // Only now does `code` have a width; a run with 0 would be refused as unknown.
    click("pbUseAllSuggestedLen");
    EXPECT_THAT(runSaved(), Succeeded());
    EXPECT_THAT(readFile(GetParam().file), HasSubstr("ab"));
}

TEST_P(SasPanels, ThreadEndsWithThePanelAndTheActionWritesAgain)
{
    // The graph is loaded by hand so that the panel can be destroyed while the graph lives on.
    // `ui.graph` is a plain pointer, and `graph` keeps the ownership.
    const auto graph = load({table(input, "KUU"), GetParam().element()});
    ui.graph = graph.get();
    std::unique_ptr<QWidget> panel(graph->actions().back()->createPanel(nullptr));
    enterInto(panel->findChild<QWidget*>("pbComputeNewObservedLen"), {});
    // The panel goes before the wait, so that it can disappear while measuring is still under way.
    panel.reset();
    waitWhileBusy();
    // Complaining about the missing width is what a writing run does; the action has not stayed in
    // measuring mode, which needs no widths.
    EXPECT_THAT(run(*graph), FailedWith("width of String column 'code' is unknown?"));
}

TEST_P(SasPanels, ButtonsActOnTheSelectedRowsOfTheSortedTable)
{
    open({},
         "<StringColDef><CD n='a' l='30' ol='1'/><CD n='b' l='10' ol='2'/><CD n='c' l='20' ol='3'/></StringColDef>");
    // Nothing is selected yet, so both buttons must do nothing.
    click("pbCopyLens");
    click("pbRemove");
    EXPECT_EQ(ui.modifications, 0);

    // Sorted by length the rows are b 10, c 20, a 30, unlike the order in the element. Row 1 is
    // thus `c`, which gets its suggested 3, and row 2 is `a`.
    widget<QTableView>("tableView")->sortByColumn(1, Qt::AscendingOrder);
    clickCell("tableView", 1, 0);
    click("pbCopyLens");
    startEditingCell("tableView", 2, 1, 32000);
    EXPECT_THAT(savedElement(),
                HasSubstr("<CD n='a' l='32000' ol='1'/><CD n='b' l='10' ol='2'/><CD n='c' l='3' ol='3'/>"));

    // After the edits the order is c 3, b 10, a 32000, so rows 0 and 2 are `c` and `a`, and `b` is
    // left.
    clickCell("tableView", 0, 0);
    clickCell("tableView", 2, 0, Qt::ControlModifier);
    click("pbRemove");
    EXPECT_EQ(cellsOf("tableView"), (Rows{{"b", "10", "2", "2"}}));
}

using WriteSasXptPanel = PanelTest;

TEST_F(WriteSasXptPanel, EditsReachTheSavedElement)
{
    openPanel({table(input), xptFormat.element()});
    // Column choices become child elements and the rest attributes. The expected text stops before
    // the closing tag, as a part of the element is enough. `id` may be chosen in two lists at
    // once, and unit 0 is written out.
    expectEdits({
        {"rbAppend", {}, "openMode='1'"},
        {"rbNew", {}, "!openMode"},
        {"leDSName", "N", "dsName='N'"},
        {"leDSLabel", "L", "dsLabel='L'"},
        {"cmbCharEncoding", 1, "encoding='1'"},
        {"pbDateColumn", QStringList{"id"}, "<Date><c>id</c>"},
        {"leDateFormat", "yyyy", "dateFormat='yyyy'"},
        {"cbDateFormat", 2, "dft='2'"},
        {"pbDateTimeColumn", QStringList{"code"}, "<DateTime><c>code</c>"},
        {"leDateTimeFormat", "hh", "dateTimeFormat='hh'"},
        {"cbDateTimeFormat", 5, "dtft='5'"},
        {"pbDateETColumn", QStringList{"note"}, "<DateET><c>note</c>"},
        {"cbETUnitDate", 3, "elapsedTimeUnit='3'"},
        {"leRefTime", "1", "refDate='1'"},
        {"pbDateTimeETColumn", QStringList{"id"}, "<DateTimeET><c>id</c>"},
        {"cbETUnitDateTime", 0, "elapsedDateTimeUnit='0'"},
        {"leRefDateTime", "2", "refDateTime='2'"},
    });
}

TEST_F(WriteSasXptPanel, ASystemFormatHidesTheUsersOwnForAWhile)
{
    openPanel({table(input), xptFormat.element("dft='2' dateFormat='mine'")});
    const auto* format = widget<QLineEdit>("leDateFormat");
    // The expected text is asked from the system locale, since it differs between machines.
    EXPECT_EQ(format->text(), QLocale::system().dateFormat(QLocale::LongFormat));
    EXPECT_TRUE(format->isReadOnly());
    // Entry 0 brings back the user's own format, which the system format had only covered.
    edit("cbDateFormat", 0);
    EXPECT_EQ(format->text(), "mine");
    EXPECT_FALSE(format->isReadOnly());
}

TEST_F(WriteSasXptPanel, MeasuresInTheChosenEncoding)
{
    openPanel({table("t\nhéllo\n"), xptFormat.element("encoding='1'")});
    click("pbComputeNewObservedLen");
    waitWhileBusy();
    // In this encoding é takes one byte, so héllo measures 5 and not 6. Only `ol` is filled; the
    // length stays 0 until someone takes the suggestion over.
    EXPECT_THAT(savedElement(), HasSubstr("<CD n='t' l='0' ol='5'/>"));
}

} // namespace
