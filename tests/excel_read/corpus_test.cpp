#include "tests/support/action_test.h"

namespace {

class ExcelCorpus : public ActionTest {
protected:
    void expectAgreement(const QStringList& workbooks)
    {
        expectComparisonAgrees("tests/excel_read/compare_cells.py", workbooks);
    }
};

TEST_F(ExcelCorpus, PackagesAgreeWithOpenpyxl)
{
    SKIP_WITHOUT_CORPUS();
    expectAgreement(corpusFiles("xlsx"));
}

TEST_F(ExcelCorpus, LegacyWorkbooksAgreeWithXlrd)
{
    SKIP_WITHOUT_CORPUS();
    QStringList workbooks = corpusFiles("xls");
    for (const QString refusedByFreeXL : {"BOOK_in_capitals", "DBCSSheetName", "biff5_write", "utf8-sheet-names"})
        workbooks.removeOne(corpusPath("xls/" + refusedByFreeXL + ".xls"));
    expectAgreement(workbooks);
}

TEST_F(ExcelCorpus, DamagedWorkbooksEndWithAMessage)
{
    SKIP_WITHOUT_CORPUS();
    QStringList workbooks = corpusFiles("xlsx/damaged") + corpusFiles("xls/damaged");
    workbooks.removeOne(corpusPath("xlsx/damaged/xlsx-corrupted.xlsx")); // only in a part that is never read
    for (const QString& file : workbooks) {
        const QString reader = file.endsWith(".xls") ? "<readExcelOld" : "<readExcel";
        const QString source = "fileName='" + file + "'/>";
        const RunResult result = run({"<readExcelSheets " + source, reader + " fileNameFromPin='1' sheetMode='2'/>"});
        EXPECT_THAT(result.log, testing::HasSubstr(file.toStdString()));
        EXPECT_TRUE(result.errorFlag || result.warningFlag) << result;
    }
}

} // namespace
