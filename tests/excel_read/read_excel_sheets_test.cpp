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

    const RunResult result = run({"<readExcelSheets fileName='?.*'/>"});
    EXPECT_EQ(result.columns, QStringList({"FileNames", "SheetNames"}));
    EXPECT_EQ(result.rows, Rows({{path("a.xlsx"), "R&D"},
                                 {path("a.xlsx"), "Été"},
                                 {path("b.xls"), "Old"},
                                 {path("e.XLSX"), "Capitals"},
                                 {path("f.xlsm"), "Macros"}}));
    EXPECT_THAT(result, WarnedWith("W Could not open file " + quotedPath("c.xls") + ".\nW Could not open file " +
                                   quotedPath("d.xlsx") + "."));
}

TEST_F(ReadExcelSheets, TakesNamesFromTheFirstColumnOfItsPin)
{
    writeWorkbook("a.xlsx", {{"Data"}});
    const QString reader = "<readExcelSheets fileNameFromPin='1'/>";
    EXPECT_EQ(run({table("any,other\na.xlsx,b\n"), reader}).rows, Rows({{path("a.xlsx"), "Data"}}));
    EXPECT_THAT(run({table("any\n"), reader}), Succeeded());
}

TEST_F(ReadExcelSheets, StopsAtADamagedPackage)
{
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
    EXPECT_EQ(xlsxSheetNames(input), QStringList({"a", ""}));
    EXPECT_EQ(xlsxSheetNames(input), QStringList());
}

} // namespace
