/*
 * Drives the panels of two reader actions as a user would and checks the XML each panel would
 * save. A test opens a panel on an element, changes widgets found by object name, then looks at
 * the saved text, the visible widgets and the counters in `ui`. Edits within a test pile up on one
 * panel, so the order of the steps matters.
 */
#include "tests/support/panel_test.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

using ReadXbfPanel = PanelTest;
using ReadStatPanel = PanelTest;

// The alias makes `ReadXbfPanel` the suite name in reports while the fixture stays `PanelTest`.
TEST_F(ReadXbfPanel, OpeningChangesNothing)
{
    // The comparison is of exact text: attribute order, quotes, the escaped `&amp;`, the line
    // break at the end and even a '0' must survive loading and saving.
    const QString element =
        "<ReadXBF bufferSize='5' encoding='2' useDBT='0' dbtInRam='1' level7='1' fileName='a&amp;b.dbf'/>\n";
    openPanel({element});
    EXPECT_EQ(savedElement(), element.toStdString());
    // Filling widgets makes Qt send change signals, and none of them may count as an edit by the
    // user.
    EXPECT_EQ(ui.modifications + ui.propertyChanges + ui.invalidations, 0);
    EXPECT_EQ(widget<QComboBox>("cbCharEncoding")->currentText(), "Use UTF-8");
    EXPECT_EQ(widget<QSpinBox>("sbBufferSize")->value(), 5);
    EXPECT_EQ(widget<QSpinBox>("sbBufferSize")->minimum(), 1);
    EXPECT_EQ(widget<QSpinBox>("sbBufferSize")->maximum(), 999);
}

TEST_F(ReadXbfPanel, EditsReachTheSavedElement)
{
    openPanel({"<ReadXBF/>"});
    // Each step gives a widget, what to enter and what the saved element must then contain, or
    // must lack after a '!'. Empty braces click, a number picks by index and a string by text.
    // Clicking `cbIsLevel7` twice sets the attribute and drops it again, and encoding 0 is saved
    // by leaving the attribute out.
    expectEdits({
        {"leFilename", "data/t.dbf", "fileName='data/t.dbf'"},
        {"cbCharEncoding", 1, "encoding='1'"},
        {"cbCharEncoding", "Use UTF-8", "encoding='2'"},
        {"cbIsLevel7", {}, "level7='1'"},
        {"cbIsLevel7", {}, "!level7"},
        {"cbDBTInRam", {}, "dbtInRam='1'"},
        {"sbBufferSize", 12, "bufferSize='12'"},
        {"cbCharEncoding", 0, "!encoding"},
    });
    // Only what changes the columns tells the application so.
    const int propertyChanges = ui.propertyChanges;
    // `cbDBTInRam` was ticked in the list above, so this click unticks it. Both edits reach the
    // element while the count stays put.
    expectEdits({{"sbBufferSize", 13, "bufferSize='13'"}, {"cbDBTInRam", {}, "!dbtInRam"}});
    EXPECT_EQ(ui.propertyChanges, propertyChanges);

    // The dialog answers with what `path` returns, but the element stores only `in/new.dbf`.
    ui.fileAnswer = path("in/new.dbf");
    expectEdits({{"pbBrowse", {}, "fileName='in/new.dbf'"}});
    // An empty answer is what a cancelled Qt file dialog gives, and it must not wipe the name
    // already there.
    ui.fileAnswer.clear();
    click("pbBrowse");
    EXPECT_EQ(widget<QLineEdit>("leFilename")->text(), "in/new.dbf");
}

TEST_F(ReadStatPanel, OpeningShowsTheChoicesOfTheFormat)
{
    for (const QString format : {"0", "1", "3"}) {
        SCOPED_TRACE(format.toStdString());
        // The element has both `encoding` and `columnNamefromLabel`, though each format hides the
        // widget of one of them. A hidden setting must still be saved as it was.
        const QString element = "<readStat fileFormat='" + format +
                                "' fileNameFromPin='1' outputFilenames='1' columnNamefromLabel='1' extractLabels='1' "
                                "bufferSize='7' encoding='ISO-8859-16' fileName='s.sav'/>\n";
        openPanel({table("file\ns.sav\n"), element});
        EXPECT_EQ(savedElement(), element.toStdString());
        EXPECT_EQ(ui.modifications + ui.propertyChanges + ui.invalidations, 0);
        EXPECT_EQ(isShown("cbCharEncoding"), format == "0");
        EXPECT_EQ(isShown("labelCE"), format == "0");
        EXPECT_EQ(isShown("rbCNFromVariableLabel"), format != "0");
        // With the name coming from the input, neither typing nor browsing may be possible.
        EXPECT_FALSE(widget("leFilename")->isEnabled() || widget("pbBrowse")->isEnabled());
    }
}

TEST_F(ReadStatPanel, EditsReachTheSavedElement)
{
    openPanel({"<readStat/>"});
    // `findText` gives -1 for a missing entry, so the test stops here rather than choose an index
    // that does not exist.
    const int windows1251 = widget<QComboBox>("cbCharEncoding")->findText("WINDOWS-1251");
    ASSERT_GE(windows1251, 0);
    // The steps build on each other. `.DTA` in capitals gives format 3, and by the third name the
    // format is 1. The label buttons are clicked while it is 1, because format 0 hides them, and
    // the encoding is chosen only after the switch to 0. Taking the name from the pin comes last,
    // as it disables the name field.
    expectEdits({
        {"leFilename", "data/A.DTA", "fileFormat='3'"},
        {"leFilename", "data/a.sav", "fileName='data/a.sav'"},
        {"leFilename", "data/a.txt", "fileFormat='1'"},
        {"rbCNFromVariableLabel", {}, "columnNamefromLabel='1'"},
        {"rbCNFromVariableName", {}, "!columnNamefromLabel"},
        {"cmbFileFormat", "SAS File (.sas7bdat)", "fileFormat='0'"},
        {"cbCharEncoding", "ISO-8859-16", "encoding='ISO-8859-16'"},
        {"cbCharEncoding", windows1251, "encoding='WINDOWS-1251'"},
        {"sbBufferSize", 9, "bufferSize='9'"},
        {"cbExtractLabels", {}, "extractLabels='1'"},
        {"cbOutputFilenames", {}, "outputFilenames='1'"},
        {"cmbFileName", "From input pin", "fileNameFromPin='1'"},
    });
    EXPECT_EQ(widget<QComboBox>("cbCharEncoding")->currentText(), "WINDOWS-1251");
    EXPECT_EQ(action().inputPinCount(), 1);
    EXPECT_FALSE(widget("leFilename")->isEnabled());
    // A single invalidation is allowed for the whole list above.
    EXPECT_EQ(ui.invalidations, 1);

    expectEdits({{"cmbFileName", "Constant Filename:", "!fileNameFromPin"}});
    EXPECT_EQ(action().inputPinCount(), 0);
    ui.fileAnswer = path("in/s.por");
    // The name ending in `.por` moves the format to 2, which hides the encoding again. A buffer
    // size of 2, the minimum, is saved by leaving the attribute out.
    expectEdits({{"pbBrowse", {}, "fileName='in/s.por'"}, {"sbBufferSize", 2, "!bufferSize"}});
    EXPECT_EQ(widget<QSpinBox>("sbBufferSize")->minimum(), 2);
    EXPECT_THAT(savedElement(), testing::HasSubstr("fileFormat='2'"));
    EXPECT_FALSE(isShown("cbCharEncoding"));
}

} // namespace
