/*
 * Drives the settings panels of readParquet and writeParquet as a user would and checks the XML
 * element they save. A test opens a panel on an element, edits widgets by name, and looks at the
 * saved text, the input pins or the counters in `ui`, which also supplies the answers of file and
 * column choosers. Opening must leave the element untouched; edits must show up in it.
 */
#include "tests/support/panel_test.h"

#include <QLineEdit>

using testing::HasSubstr;

namespace {

const std::string people = "id,town,height,age\n1,Oslo,1.5,30\n2,Bern,2,40\n";

using ReadParquetPanel = PanelTest;
using WriteParquetPanel = PanelTest;

TEST_F(ReadParquetPanel, OpeningChangesNothing)
{
    // The upper-case extension and the order of the attributes must survive, so the text is
    // compared as a whole.
    const QString element = "<readParquet fileNameFromPin='1' abortIfMissing='0' int64ToKey='0' columnSelection='2' "
                            "outputFilenames='1' fileName='a.PARQUET'/>\n";
    openPanel({element});
    EXPECT_EQ(savedElement(), element.toStdString());
    EXPECT_EQ(ui.modifications + ui.invalidations, 0);
    // With the name coming from the input pin, the field for a constant name and its browse button
    // are both disabled.
    EXPECT_FALSE(widget("leFilename")->isEnabled() || widget("pbBrowse")->isEnabled());
}

TEST_F(ReadParquetPanel, EditsReachTheSavedElement)
{
    openPanel({"<readParquet/>"});
    // A name is trimmed and gets the extension even though `sales.v2` has a dot. One that starts
    // with `>` gets none and is escaped for XML, and an empty one stays empty.
    expectEdits({
        {"leFilename", " sales.v2 ", "fileName='sales.v2.parquet'"},
        {"leFilename", ">name", "fileName='&gt;name'"},
        {"leFilename", "", "fileName=''"},
        {"cmbInt64ToKey", "Float", "int64ToKey='0'"},
        {"cbAbortMissing", {}, "abortIfMissing='0'"},
        {"cbOutputFilenames", {}, "outputFilenames='1'"},
        {"rbCustomColumns", {}, "columnSelection='1'"},
        {"rbFromSecondPin", {}, "columnSelection='2'"},
        {"rbReallAllColumns", {}, "!columnSelection"},
        {"cmbFileName", "From input pin", "fileNameFromPin='1'"},
        {"cmbFileName", "Constant Filename:", "!fileNameFromPin"},
    });

    // The chooser answers with a full path, but the element keeps it relative.
    ui.fileAnswer = path("data/in.parquet");
    expectEdits({{"pbBrowse", {}, "fileName='data/in.parquet'"}});
}

TEST_F(ReadParquetPanel, PinsFollowTheSources)
{
    openPanel({"<readParquet/>"});
    // Columns from the second pin need two pins even when the file name is constant, so going back
    // to index 0 in the third step leaves the count at 2. Choosing custom columns then removes
    // both.
    const std::tuple<QString, QVariant, int> steps[] = {
        {"cmbFileName", 1, 1}, {"rbFromSecondPin", {}, 2}, {"cmbFileName", 0, 2}, {"rbCustomColumns", {}, 0}};
    for (const auto& [name, input, pins] : steps) {
        edit(name, input);
        EXPECT_EQ(action().inputPinCount(), pins) << name.toStdString();
    }
    // One invalidation per step, also for the third, which does not change the number of pins.
    EXPECT_EQ(ui.invalidations, std::ssize(steps));
}

TEST_F(ReadParquetPanel, ColumnsAreChosenFromTheFirstFileAndRemoved)
{
    ASSERT_THAT(run({table(people, "KUFK"), "<writeParquet file='in1.parquet'/>"}), Succeeded());
    openPanel({"<readParquet fileName='in*.parquet' int64ToKey='0'/>"});

    // No choice was prepared, so this click counts as cancelled, yet the offer has been recorded
    // and can be examined.
    click("pbAddColumns");
    EXPECT_EQ(ui.modifications, 0) << "the choice was cancelled";
    const QStringList all = {"id", "town", "height", "age"};
    EXPECT_EQ(ui.lastColumnOffer.names, all);
    // `id` and `age` were written as keys. int64ToKey='0' turns them into floats, and the offer
    // has to show the types that reading will give.
    EXPECT_EQ(ui.lastColumnOffer.types, (QList{MetaType::Float, MetaType::Text, MetaType::Float, MetaType::Float}));

    expectEdits({{"pbAddColumns", all, "columnSelection='1'"}});
    // Rows 1 and 3 are town and age; the control key adds the second to the selection. Running the
    // saved element shows that the removal reached it and not just the table.
    clickCell("tableView", 1, 0);
    clickCell("tableView", 3, 0, Qt::ControlModifier);
    click("pbRemoveColumns");
    EXPECT_EQ(cellsOf("tableView"), (Rows{{"id"}, {"height"}}));
    EXPECT_EQ(runSaved().csv(), "id,height\n1,1.5\n2,2\n");
}

TEST_F(ReadParquetPanel, ColumnsNeedAFileToComeFrom)
{
    writeFile("in.parquet", "something else");
    for (const char* element : {"<readParquet fileName='in.parquet'/>", "<readParquet fileNameFromPin='1'/>"}) {
        openPanel({element});
        // Has to come before the click that opens the box. The messages of both rounds are
        // collected and compared after the loop.
        expectMessageBox();
        click("pbAddColumns");
        EXPECT_EQ(ui.modifications, 0);
    }
    EXPECT_EQ(messageBoxes, (QStringList{"Error reading the .parquet file.",
                                         "Invalid .parquet filename: Filename comes from the input pin."}));
}

TEST_F(WriteParquetPanel, OpeningChangesNothing)
{
    const QString element = "<writeParquet keyStorage='0' writeAllColumns='0' createDir='1' split='1' splitVar='s' "
                            "writeAllRows='0' testCol='t' testValue='v' file='a.parquet'><c>a</c></writeParquet>\n";
    openPanel({element});
    EXPECT_EQ(savedElement(), element.toStdString());
    EXPECT_EQ(ui.modifications, 0);
    // The button is hidden here, where `webOn` is not set; the download test below sets it first.
    EXPECT_FALSE(isShown("pbDownload"));
}

TEST_F(WriteParquetPanel, EditsReachTheSavedElement)
{
    // The table in front supplies the columns that the buttons for columns, test and split offer.
    openPanel({table(people, "KUFK"), "<writeParquet/>"});
    // The entries build on one another: a radio button comes before the settings that belong to
    // it. Chosen columns are saved in the order of choice, age before id. The last entry says
    // `split=` with its sign, because `split` alone would also be found in splitVar.
    expectEdits({
        {"leFilename", " out ", "file='out.parquet'"},
        {"sbPageSize", 32, "pageSize='32'"},
        {"sbRowGroupSize", 7, "rowGroupSize='7'"},
        {"cmbKeyStorage", 0, "keyStorage='0'"},
        {"cbCheckNameCollision", {}, "checkNameCollision='0'"},
        {"cbCreateDir", {}, "createDir='1'"},
        {"rbProcessSelectedColumns", {}, "writeAllColumns='0'"},
        {"pbColumnSelectionList", QStringList{"age", "id"}, "<c>age</c><c>id</c>"},
        {"rbProcessAllColumns", {}, "!writeAllColumns"},
        {"rbWriteSelectedRows", {}, "writeAllRows='0'"},
        {"pbTestVar", "town", "testCol='town'"},
        {"leEqualValue", "Oslo", "testValue='Oslo'"},
        {"rbWriteAllRows", {}, "!writeAllRows"},
        {"rbSplitOnVariable", {}, "split='2'"},
        {"pbSplitVariable", "age", "splitVar='age'"},
        {"rbOneFile", {}, "!split="},
    });
    // The field itself takes on the trimmed name with its extension.
    EXPECT_EQ(widget<QLineEdit>("leFilename")->text(), "out.parquet");
    EXPECT_EQ(ui.propertyChanges, 0);
}

TEST_F(WriteParquetPanel, FileIsBrowsedForAndDownloaded)
{
    ui.webOn = true;
    ui.fileAnswer = path("out/new.parquet");
    openPanel({"<writeParquet/>"});
    click("pbBrowse");
    EXPECT_THAT(savedElement(), HasSubstr("file='out/new.parquet'"));
    click("pbDownload");
    // The download gets the full path, although the element stores the relative one.
    EXPECT_EQ(ui.downloads, QStringList{ui.fileAnswer});
}

} // namespace
