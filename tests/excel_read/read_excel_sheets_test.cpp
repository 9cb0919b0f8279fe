/*
 * Checks readExcelSheets, which gives one row of file name and sheet name for each sheet it finds,
 * for both .xls and .xlsx workbooks. Some tests feed that list into readExcel through its pin, to
 * show that a listed sheet can be read or is passed over with a warning. Unusual packages are made
 * by altering the parts of a plain one before it is written.
 */
#include "excel_read/format/workbook_part.h"
#include "workbook_test.h"

namespace {

using ReadExcelSheets = WorkbookTest;

TEST_F(ReadExcelSheets, ListsOldAndNewWorkbooksAndSkipsUnreadableOnes)
{
    writeWorkbook("a.xlsx", {{"R&D"}, {"Été"}});
    writeWorkbook("b.xls", {{"Old"}});
    writeFile("c.xls", "no workbook");
    writeFile("d.xlsx", "no workbook");
    writeWorkbook("e.XLSX", {{"Capitals"}});
    writeWorkbook("f.xlsm", {{"Macros"}});

    // The pattern takes one-letter names with whatever extension, so what is no workbook is
    // matched too and has to be skipped with a warning, not end the list.
    const RunResult result = run({"<readExcelSheets fileName='?.*'/>"});
    EXPECT_EQ(result.columns, QStringList({"FileNames", "SheetNames"}));
    EXPECT_EQ(result.rows, Rows({{path("a.xlsx"), "R&D"},
                                 {path("a.xlsx"), "Été"},
                                 {path("b.xls"), "Old"},
                                 {path("e.XLSX"), "Capitals"},
                                 {path("f.xlsm"), "Macros"}}));
    EXPECT_THAT(result, WarnedWith("W Could not open file " + quotedPath("c.xls") +
                                   ".\nReason: it is no .xls workbook.\nW Could not open file " + quotedPath("d.xlsx") +
                                   ".\nReason: it is no zip package, and so no .xlsx workbook."));
}

TEST_F(ReadExcelSheets, TakesNamesFromTheFirstColumnOfItsPin)
{
    writeWorkbook("a.xlsx", {{"Data"}});
    const QString reader = "<readExcelSheets fileNameFromPin='1'/>";
    // The column is taken by position: its header may be called anything, and the second column is
    // ignored. A pin without rows is no error.
    EXPECT_EQ(run({table("any,other\na.xlsx,b\n"), reader}).rows, Rows({{path("a.xlsx"), "Data"}}));
    EXPECT_THAT(run({table("any\n"), reader}), Succeeded());
}

TEST_F(ReadExcelSheets, LeadReadExcelPastChartSheets)
{
    Parts parts = partsOf({{"Data", "n\n1"}, {"Chart", ""}, {"More", "n\n2"}});
    parts.remove("xl/worksheets/sheet2.xml");
    parts["xl/chartsheets/sheet1.xml"] = "<chartsheet><sheetViews/><drawing r:id='rId1'/></chartsheet>";
    // The relationship keeps its Id, so the sheet keeps its place in the workbook, but it now
    // leads to a chart. The rows 1, 2 and 3 below show that reading goes on behind it, in the same
    // file and in the next.
    parts["xl/_rels/workbook.xml.rels"].replace(
        "Target='worksheets/sheet2.xml'", "Type='http://x/relationships/chartsheet' Target='chartsheets/sheet1.xml'");
    writePackage("a.xlsx", parts);
    writeWorkbook("b.xlsx", {{"Later", "n\n3"}});

    const RunResult result = run({"<readExcelSheets fileName='?.xlsx'/>",
                                  "<readExcel from='1' fileNameFromPin='1' sheetMode='2' mergeByName='1'/>"});
    EXPECT_EQ(result.csv(), "n\n1\n2\n3\n");
    EXPECT_THAT(result, WarnedWith("Excel File " + quotedPath("a.xlsx") +
                                   ":The sheet 'Chart' is a chart sheet, which holds no cells: it gives no rows."));
}

TEST_F(ReadExcelSheets, LeadReadExcelThroughMacroSheets)
{
    // As Excel writes an Excel 4 macro sheet: its own root element, and cells as in a worksheet.
    Parts parts = partsOf({{"Data", "n\n1"}, {"Macro1", ""}});
    parts.remove("xl/worksheets/sheet2.xml");
    // The root element has a prefix and a name of its own, so the reader cannot insist on a plain
    // worksheet element.
    parts["xl/macrosheets/sheet1.xml"] =
        "<xm:macrosheet xmlns:xm='http://x/excel/2006/main'><dimension ref='A1:A2'/><sheetData>" + rowsOf("n\n2") +
        "<row r='3'><c r='A3' t='str'><f>GET.WORKSPACE(1)</f><v>Windows</v></c></row></sheetData></xm:macrosheet>";
    parts["xl/_rels/workbook.xml.rels"].replace(
        "Target='worksheets/sheet2.xml'", "Type='http://x/relationships/xlMacrosheet' Target='macrosheets/sheet1.xml'");
    writePackage("a.xlsx", parts);

    const QString reader = "<readExcel from='1' fileNameFromPin='1' sheetMode='2' ";
    const RunResult result = run({"<readExcelSheets fileName='a.xlsx'/>", reader + "/>"});
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.csv(), "n\n1\n2\nWindows\n");
    // With readFormulas the formula's text takes the place of its stored result, here "Windows".
    EXPECT_EQ(run({"<readExcelSheets fileName='a.xlsx'/>", reader + "readFormulas='1'/>"}).csv(),
              "n\n1\n2\n=GET.WORKSPACE(1)\n");
}

TEST_F(ReadExcelSheets, ListsPackagesAsOtherProgramsWriteThem)
{
    Parts upperCase = partsOf({{"Upper"}});
    // take() removes the usual entry, so only the name in capitals is left to find.
    upperCase["XL/WORKBOOK.XML"] = upperCase.take("xl/workbook.xml");
    writePackage("a.xlsx", upperCase);
    writePackage("b.xlsx", partsOf({{"Sixteen"}}), PartBytes::Utf16BigEndian);
    // The workbook has another name, found through the package's relationships, and neither
    // relationships of its own nor sheet parts: a list of names needs none of them.
    writePackage("c.xlsx", {{"_rels/.rels", "<Relationships><Relationship Type='x/officeDocument' Target='book.xml'/>"
                                            "</Relationships>"},
                            {"book.xml", "<workbook><sheets><sheet name='Top'/></sheets></workbook>"}});
    const RunResult result = run({"<readExcelSheets fileName='?.xlsx'/>"});
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.rows, Rows({{path("a.xlsx"), "Upper"}, {path("b.xlsx"), "Sixteen"}, {path("c.xlsx"), "Top"}}));
}

TEST_F(ReadExcelSheets, StopsAtADamagedPackage)
{
    // The numbers tell how far reading got: 3 without a workbook part, 4 for a workbook without
    // sheets, 6 when the XML ends inside the list of sheets.
    const std::pair<Parts, std::string> cases[] = {
        {{{"word/document.xml", "<document/>"}}, "(3)"},
        {{{"xl/workbook.xml", "<workbook/>"}}, "(4)"},
        {{{"xl/workbook.xml", "<workbook><sheets><sheet name='a'/>"}}, "(6)"},
    };
    for (const auto& [parts, number] : cases) {
        writePackage("a.xlsx", parts);
        EXPECT_THAT(run({"<readExcelSheets fileName='a.xlsx'/>"}), FailedWith("Structure Error " + number));
    }
}

TEST_F(ReadExcelSheets, ListerGivesWhatItCanReadAndClosesThePackage)
{
    writePackage("a.xlsx", {{"xl/workbook.xml", "<workbook><sheets><sheet name='a'/><sheet/><sheet name='&bad;'/>"}});
    excel_read::ZipEntryInput input;
    ASSERT_EQ(input.openArchive(path("a.xlsx"), nullptr), Status::Ok);
    // The sheet without a name gives an empty one, and the unknown entity ends the list but keeps
    // the names before it. The first call closes the package, so the second finds nothing.
    EXPECT_EQ(xlsxSheetNames(input), QStringList({"a", ""}));
    EXPECT_EQ(xlsxSheetNames(input), QStringList());
}

} // namespace
