#include "workbook_test.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

using testing::HasSubstr;

namespace {

class ExcelPanel : public WorkbookTest {
protected:
    /// What the list of sheet names offers after a press on it.
    QStringList pressSheetNames()
    {
        auto* combo = widget<QComboBox>("cmbSheetName");
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 5, combo->height() / 2));
        combo->hidePopup();
        QStringList names;
        for (int item = 0; item < combo->count(); ++item)
            names.append(combo->itemText(item));
        return names;
    }

    bool isChecked(const QString& button) const { return widget<QAbstractButton>(button)->isChecked(); }
};

/// The parameter is the type name of the action.
class BothReaderPanels : public ExcelPanel, public testing::WithParamInterface<const char*> {
protected:
    QString reader(const QString& attributes = {}) const { return QString("<%1 %2/>").arg(GetParam(), attributes); }
    QString file(const QString& stem) const { return stem + (GetParam() == QString("readExcel") ? ".xlsx" : ".xls"); }
};

INSTANTIATE_TEST_SUITE_P(, BothReaderPanels, testing::Values("readExcel", "readExcelOld"),
                         [](const auto& test) { return std::string(test.param); });

TEST_P(BothReaderPanels, StoreEveryEditAndChooseTheModeOfAnEditedField)
{
    openPanel({reader()});
    expectEdits({
        {"leFilename", "in/*", "fileName='in/*'"},
        {"cbColNameOnFirstLine", {}, "firstLineContainsColumnNames='0'"},
        {"cmbSheetName", "Data", "sheetMode='1' sheetName='Data'"},
        {"leSheetNumber", "${n}", "Names='0' sheetIdx='${n}'"},
        {"rbSheetName", {}, "sheetMode='1'"},
        {"rbSheetNumber", {}, "!sheetMode"},
        {"leColumnStart1", "B", "columnMode='1'"},
        {"leColumnStart2", "C", "columnMode='2'"},
        {"leColumnEnd", "D", "columnMode='1'"},
        {"sbNColumn", 5, "columnMode='2'"},
        {"rbFixedColumnRange", {}, "columnMode='1'"},
        {"rbFixedColumnNumber", {}, "columnMode='2'"},
        {"rbAutoColumn", {}, "!columnMode"},
        {"sbRowStart1", 6, "rowMode='1'"},
        {"sbRowStart2", 7, "rowMode='2'"},
        {"sbRowStart3", 8, "rowMode='3'"},
        {"sbRowEnd", 9, "rowMode='2'"},
        {"rbSemiAutoRow", {}, "rowMode='1'"},
        {"rbFixedRowRange", {}, "rowMode='2'"},
        {"rbFixedRowNumber", {}, "rowMode='3'"},
        {"rbAutoRow", {}, "!rowMode"},
        {"sbNRow", 10, "rowMode='3'"},
        {"cbByName", {}, "mergeByName='1'"},
        {"cbOutputFilenames", {}, "outputFilenames='1'"},
        {"cbAbortMissing", {}, "abortIfMissing='0'"},
        {"cmbErrorCells", "#N/A (same as MS-Excel)", "ecc='4'"},
        {"leTimeOut", -1, "timeOut='-1'"},
    });
    EXPECT_THAT(savedElement(), HasSubstr("columnStart1='B' columnStart2='C' columnEnd='D' columnNumber='5' "
                                          "rowStart1='6' rowStart2='7' rowStart3='8' rowEnd='9' rowNumber='10'"));
    EXPECT_TRUE(isChecked("rbFixedRowNumber"));
    EXPECT_FALSE(isChecked("rbAutoRow"));

    const std::string edited = savedElement();
    openPanel({QString::fromStdString(edited)});
    EXPECT_EQ(savedElement(), edited);
    EXPECT_EQ(ui.modifications, 0);
    for (const char* button : {"rbSheetNumber", "rbAutoColumn", "rbFixedRowNumber", "cbByName", "cbOutputFilenames"})
        EXPECT_TRUE(isChecked(button)) << button;
}

TEST_P(BothReaderPanels, OfferThePinOnlyWhenFileNamesComeFromIt)
{
    openPanel({table("file,sheet\na,b\n"), reader("fileNameFromPin='1'")});
    EXPECT_EQ(ui.invalidations, 0);
    EXPECT_FALSE(isShown("leFilename"));
    expectEdits({
        {"pbFileCol", "file", "colFile='file'"},
        {"pbSheetCol", "sheet", "colSheet='sheet'"},
        {"rbSheetCol", {}, "sheetMode='2'"},
        {"cmbFileName", 0, "!sheetMode"},
    });
    EXPECT_EQ(ui.lastColumnOffer.names, QStringList({"file", "sheet"}));
    EXPECT_EQ(action().inputPinCount(), 0);
    EXPECT_TRUE(isShown("lblOpen") && isChecked("rbSheetNumber"));
    EXPECT_FALSE(isShown("rbSheetCol"));

    expectEdits({{"cmbFileName", 1, "fileNameFromPin='1'"}});
    EXPECT_EQ(action().inputPinCount(), 1);
    EXPECT_EQ(ui.invalidations, 2);
}

TEST_P(BothReaderPanels, BrowseForAWorkbookListItsSheetsAndOpenIt)
{
    writeWorkbook(file("a"), {{"Data", "n\n1"}, {"Summary", "n\n2"}});
    openPanel({reader()});
    EXPECT_EQ(pressSheetNames(), QStringList());
    EXPECT_EQ(ui.takeLog().starts_with("W Could not open file"), GetParam() == QString("readExcel"));

    ui.fileAnswer = path(file("a"));
    click("pbBrowse");
    EXPECT_EQ(pressSheetNames(), QStringList({"Data", "Summary"}));
    EXPECT_THAT(savedElement(), testing::Not(HasSubstr("sheetName")));
    edit("cmbSheetName", 1);
    EXPECT_EQ(runSaved().csv(), "n\n2\n");

    activateLink("lblOpen", "#1");
    activateLink("lblOpen", "#2");
    EXPECT_THAT(desktop.opened, testing::ElementsAre(path(file("a")), testing::Truly([this](const QString& folder) {
                                                         return QDir(folder) == QDir(path({}));
                                                     })));
}

TEST_F(ExcelPanel, OpeningOneAndCommittingItsEditsChangesNothing)
{
    const struct {
        QString element;
        QString version;
    } cases[] = {
        {"<readExcel/>"},
        {"<readExcel/>", "2.80"},
        {"<readExcel fileNameFromPin='1' colFile='f' sheetMode='2' columnMode='7' rowMode='2' rowEnd='5' ecc='9' "
         "autoDate='0' dateFormat='dd MM' bufferSize='3' timeOut='-1'><ColDates><c>B</c></ColDates></readExcel>"},
        {"<readExcel sheetName='' sheetIdx='' columnStart1='' columnEnd='' rowStart3='9'/>"},
        {"<readExcelOld/>"},
        {"<readExcelOld fileNameFromPin='1' sheetMode='2' columnMode='1' columnEnd='AB' rowNumber='3' ecc='4'/>"},
        {"<readExcelSheets/>"},
        {"<readExcelSheets fileNameFromPin='1' fileName='a b.xls'/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element.toStdString() + " " + c.version.toStdString());
        const QStringList elements = {table("f,SheetNames\na,b\n"), c.element};
        const std::string before = saved(c.element, {.version = c.version});
        openPanel(elements, {.version = c.version});
        EXPECT_EQ(savedElement(), before);
        EXPECT_EQ(ui.modifications, 0);
    }
}

TEST_F(ExcelPanel, OfReadExcelStoresItsOwnOptions)
{
    openPanel({"<readExcel/>"});
    EXPECT_FALSE(isShown("pbColDates"));
    expectEdits({
        {"cbAllisDT", {}, "allisDT='1'"},
        {"cbAutoDate", {}, "autoDate='0'"},
        {"pbColDates", QStringList{"C", "AA", "B"}, "<ColDates><c>AA</c><c>B</c><c>C</c></ColDates>"},
        {"leDateFormat", " dd/MM ", "dateFormat='dd/MM'"},
        {"cbFormula", {}, "readFormulas='1'"},
        {"cbExtractURL", {}, "extractURL='1'"},
        {"cbDropEmptyRows", {}, "dropEmptyLine='1'"},
        {"cbExcelHack", {}, "excelHack='0'"},
        {"sbBufferSize", 8, "bufferSize='8'"},
    });
    EXPECT_FALSE(isShown("cbAllisDT"));
    EXPECT_EQ(ui.lastColumnOffer.names.last(), "XFD");

    const std::string edited = savedElement();
    openPanel({QString::fromStdString(edited)});
    edit("pbColDates", QStringList{"AA", "B", "C"});
    EXPECT_EQ(savedElement(), edited);
    EXPECT_EQ(ui.modifications, 0);
}

TEST_F(ExcelPanel, OfReadExcelSheetsChoosesBetweenANameAndThePin)
{
    openPanel({"<readExcelSheets/>"});
    ui.fileAnswer = path("b.xls");
    expectEdits({
        {"leFilename", "*.xlsx", "fileName='*.xlsx'"},
        {"pbBrowse", {}, "fileName='b.xls'"},
        {"cmbFileName", "From input pin", "fileNameFromPin='1'"},
    });
    EXPECT_EQ(action().inputPinCount(), 1);

    openPanel({"<readExcelSheets fileNameFromPin='1'/>"});
    EXPECT_FALSE(widget("leFilename")->isEnabled() || widget("pbBrowse")->isEnabled());
    EXPECT_EQ(ui.modifications, 0);
}

} // namespace
