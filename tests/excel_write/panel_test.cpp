/*
 * Drives the settings panel of a writeExcel element through its widgets and checks the XML element
 * that comes out, the widgets on show and the files the panel asks the desktop to open. A test
 * opens the panel on a one-row table, changes widgets by name and then reads the saved element
 * back. The ui and desktop objects stand in for the user and the system: answers are put into them
 * before a click, and what the panel did is read from them afterwards.
 */
#include "tests/support/panel_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class WriteExcelPanel : public PanelTest {
protected:
    // The attributes go into the element as they stand, so a test controls their order and
    // quoting; without an argument the panel starts from its own defaults.
    void open(const QString& attributes = {}) { openPanel({table("a,b\n1,2\n"), "<writeExcel " + attributes + "/>"}); }

    // The press comes before the reading, so names that the panel looks up on that press are
    // counted. The popup is closed again to keep it out of the way of later clicks.
    QStringList sheetsOfferedAfterAPress()
    {
        auto* combo = widget<QComboBox>("cmbSheetName");
        QTest::mouseClick(combo, Qt::LeftButton);
        combo->hidePopup();
        QStringList names;
        for (int index = 0; index < combo->count(); ++index)
            names.append(combo->itemText(index));
        return names;
    }
};

TEST_F(WriteExcelPanel, StoresEveryEdit)
{
    open();
    // The rows act in turn on one panel, so their order matters. A leading exclamation mark stands
    // for text that must be absent: choosing rbSheetName takes out the sheetMode='0' that
    // rbSheetNumber put in the row before.
    expectEdits({
        {"cmbMode", 4, "mode='4'"},
        {"cbIgnoreError", {}, "createIfNotExists='0'"},
        {"leFilenameSource", "in.xlsx", "fileNameSource='in.xlsx'"},
        {"leFilenameDestination", "out.xlsx", "fileNameDestination='out.xlsx'"},
        {"cbColNameOnFirstLine", {}, "firstLineContainsColumnNames='0'"},
        {"leRow", "0", "startRow='0'"},
        {"rbSheetNumber", {}, "sheetMode='0'"},
        {"rbSheetName", {}, "!sheetMode"},
        {"rbSheetNumber", {}, "sheetMode='0'"},
        {"leSheetNumber", "2", "sheetIdx='2'"},
        {"cmbSheetName", "Data", "sheetName='Data'"},
        {"rbProcessSelectedColumns", {}, "writeAllColumns='0'"},
        {"pbColumnSelectionList", QStringList{"b", "a"}, "<ToWrite><c>b</c><c>a</c></ToWrite>"},
        {"rbProcessAllColumns", {}, "!writeAllColumns"},
        {"leNamedSelection", "R", "namedRange='R'"},
        {"cbIncludeTR", {}, "nrIncludeTitleRow='1'"},
        {"cbForceCompute", {}, "forceRecompute='0'"},
        {"cbCreateDir", {}, "createDir='1'"},
        {"cbCheckNameCollision", {}, "checkNameCollision='0'"},
        {"cbURLActive", {}, "urlTag='1'"},
        {"cbCrop", {}, "crop='1'"},
        {"pbDateColumns", QStringList{"a"}, "<ToDate><c>a</c></ToDate>"},
        {"leDateFormat", "yy", "dateFormat='yy'"},
        {"cbDateFormat", 1, "dateFormatType='1' dateFormat='yy'"},
        {"cmbDFExcel", 11, "dateFormatExcel='11'"},
        {"cbFormula", {}, "equalisFormula='1'"},
        {"pbFormulaColumns", QStringList{"b"}, "<ToFormula><c>b</c></ToFormula>"},
        {"cbNoNans", {}, "noNans='0'"},
        {"cbFloatToString", 2, "floatToString='%5.3f'"},
        {"rbWriteSelectedRows", {}, "writeAllRows='0'"},
        {"pbTestVar", "a", "testCol='a'"},
        {"leEqualValue", "1", "testValue='1'"},
        {"cbRunExcel", {}, "runExcel='1'"},
        {"cbExcelHack", {}, "excelHack='0'"},
    });
    // The last rbSheetNumber row stored sheetMode='0', so this holds only if a later edit, such as
    // choosing a sheet by name, took it out again.
    EXPECT_THAT(savedElement(), testing::Not(HasSubstr("sheetMode")));
    EXPECT_EQ(ui.propertyChanges, 1);

    EXPECT_TRUE(widget<QLineEdit>("leDateFormat")->isReadOnly());
    // Going back to the first entry must bring back the typed format, not leave the field with
    // what the read-only choice showed.
    edit("cbDateFormat", 0);
    EXPECT_EQ(widget<QLineEdit>("leDateFormat")->text(), "yy");
}

TEST_F(WriteExcelPanel, OpeningItChangesNothing)
{
    // Some values are idle beside others, such as a sheetName under sheetMode='0'; opening the
    // panel must not tidy them away.
    const QString attributes = "mode='1' fileNameDestination='b.xlsx' floatToString='%.1f' sheetMode='0' sheetName='S' "
                               "dateFormatType='2' dateFormat='yy' dateFormatExcel='99'";
    open(attributes);
    EXPECT_EQ(savedElement(), "<writeExcel " + attributes.toStdString() + "/>\n");
    EXPECT_EQ(ui.modifications, 0);
}

TEST_F(WriteExcelPanel, ShowsWhatTheModeNeeds)
{
    // No row of shownByMode names lblDownload, so it must stay hidden in all five modes here.
    const QStringList optional{"cbIgnoreError", "leFilenameSource", "groupBoxRow",
                               "lblOpen",       "lblOpen2",         "lblDownload"};
    const QStringList shownByMode[] = {
        {"lblOpen"},
        {"cbIgnoreError", "lblOpen"},
        {"cbIgnoreError", "groupBoxRow", "lblOpen"},
        {"cbIgnoreError", "leFilenameSource", "lblOpen2"},
        {"cbIgnoreError", "leFilenameSource", "groupBoxRow", "lblOpen2"},
    };
    // Starting from mode 4 makes the loop's first step, to mode 0, a real change of the combo box.
    open("mode='4'");
    for (int mode = 0; mode < std::ssize(shownByMode); ++mode) {
        edit("cmbMode", mode);
        for (const QString& name : optional)
            EXPECT_EQ(isShown(name), shownByMode[mode].contains(name)) << mode << name.toStdString();
        EXPECT_EQ(widget("leSheetNumber")->isEnabled(), isShown("groupBoxRow"));
    }
    // The loop ended in mode 4, so this is the text for that mode.
    EXPECT_THAT(widget<QCheckBox>("cbIgnoreError")->text().toStdString(), HasSubstr("the Sheet to replace"));
}

TEST_F(WriteExcelPanel, OffersTheSheetsOfTheWorkbookThatWillBeUpdated)
{
    // The first run leaves one sheet in in.xlsx, the second copies it and adds another in
    // out.xlsx. The number of names offered then tells which file was read.
    run({table("a\n1\n"), "<writeExcel fileNameDestination='in.xlsx' sheetName='First'/>"});
    run({table("a\n1\n"),
         "<writeExcel mode='3' fileNameSource='in.xlsx' fileNameDestination='out.xlsx' sheetName='Second'/>"});
    open("mode='2' fileNameSource='in.xlsx' fileNameDestination='missing.xlsx' sheetName='Mine'");
    EXPECT_THAT(sheetsOfferedAfterAPress(), ElementsAre());

    ui.fileAnswer = path("out.xlsx");
    click("pbBrowseDestination");
    EXPECT_THAT(sheetsOfferedAfterAPress(), ElementsAre("First", "Second"));

    // Mode 4 updates a copy of the source, so the names now come from in.xlsx, although the
    // destination exists too.
    edit("cmbMode", 4);
    EXPECT_THAT(sheetsOfferedAfterAPress(), ElementsAre("First"));
    EXPECT_THAT(savedElement(), HasSubstr("fileNameDestination='out.xlsx' sheetName='Mine'"));
}

TEST_F(WriteExcelPanel, LinksOpenTheWorkbooksAndTheirFolders)
{
    ui.webOn = true;
    open("mode='3' fileNameSource='a/in.xlsx' fileNameDestination='b/out.xlsx'");
    for (const QString link : {"#1", "#2", "#3", "#4"})
        activateLink("lblOpen2", link);
    activateLink("lblDownload", "#1");
    edit("cmbMode", 0);
    for (const QString link : {"#1", "#3"})
        activateLink("lblOpen", link);

    // In lblOpen2 the links are source, destination, source folder and destination folder; lblOpen
    // knows only the destination, as #1 and #3.
    EXPECT_THAT(desktop.opened, ElementsAre(path("a/in.xlsx"), path("b/out.xlsx"), path("a"), path("b"),
                                            path("b/out.xlsx"), path("b")));
    EXPECT_THAT(ui.downloads, ElementsAre(path("b/out.xlsx")));
}

} // namespace
