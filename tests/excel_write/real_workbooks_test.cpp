/*
 * Runs the writer over a corpus of real workbooks, once for each mode given at the end, and checks
 * that the new row arrives while the rest of the package stays byte for byte the same. Each source
 * is first copied to book.xlsx, then updated, then compared with its original by a Python script
 * that prints nothing when all is well. Damaged workbooks go the same way, but need only be
 * updated or left untouched. Without the corpus the tests are skipped.
 */
#include "workbook_test.h"

namespace {

/// Prints what is wrong with "book.xlsx", given its source and the name of the sheet that was written.
const QString verification = R"(
import re, sys, warnings, zipfile, openpyxl
warnings.simplefilter('ignore')
source, title = sys.argv[1:]
old, new = zipfile.ZipFile(source), zipfile.ZipFile('book.xlsx')
ours = r'\[Content_Types\].xml|xl/(workbook.xml|_rels/workbook.xml.rels|styles.xml|calcChain.xml)'
changed = [name for name in old.namelist() if not re.fullmatch(ours, name)
           and (name not in new.namelist() or old.read(name) != new.read(name))]
if len({name.rpartition('/')[2].split('.')[0] for name in changed}) > (title != 'Added'): print('changed:', changed)

if b'purl.oclc.org' not in old.read('xl/workbook.xml'):  # openpyxl does not know the strict dialect
    book = openpyxl.load_workbook('book.xlsx')
    (name, cells), = book.defined_names['Written'].destinations
    (number, day, link), = book[name][cells]
    found = number.value, str(day.value), link.value, link.hyperlink.target
    if found != (7, '2024-02-29 00:00:00', 'label', 'http://example.org/'): print('found:', found)
)";

// The parameter is the beginning of the attribute list: a mode and, where rows go into an existing
// sheet, a startRow.
class RealWorkbooks : public WorkbookTest, public testing::WithParamInterface<const char*> {
protected:
    RunResult update(const QString& source)
    {
        // Modes 1 and 2 update book.xlsx itself while 3 and 4 start from fileNameSource; with the
        // same bytes in both, one comparison serves them all.
        writeFile("book.xlsx", readFile(source));
        return write("n,day,link\n7,20240229,\"URL(\"\"label\"\",\"\"http://example.org/\"\")\"\n", "KUU",
                     QString("%1 fileNameSource='%2' sheetName='Added' sheetMode='0' sheetIdx='%3' urlTag='1' "
                             "dateFormat='yyyyMMdd' namedRange='Written'")
                         .arg(GetParam(), source, firstSheetId(source)),
                     "<ToDate><c>day</c></ToDate>");
    }

    // Takes the id of the first sheet in the workbook part, which need not be 1. A file that is no
    // zip gives an empty string, so damaged sources still reach the writer.
    QString firstSheetId(const QString& file) const
    {
        return QString::fromStdString(python(R"py(
import re, sys, zipfile
try: print(re.search(b'sheetId="(.*?)"', zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml'))[1].decode(), end='')
except zipfile.BadZipFile: pass)py",
                                             {file}));
    }
};

TEST_P(RealWorkbooks, TakeTheRowsAndKeepEverythingElse)
{
    SKIP_WITHOUT_CORPUS();
    const bool overwrites = QString(GetParam()).contains("startRow");
    for (const QString& source : corpusFiles("xlsx")) {
        SCOPED_TRACE(source.toStdString());
        const RunResult result = update(source);
        ASSERT_EQ(result.exitCode, 0) << result;
        // Writing into a sheet may change one part, adding a sheet none beyond those in the
        // script's own list. Names are compared up to their first dot, so sheet1.xml and
        // sheet1.xml.rels count as one.
        EXPECT_EQ(python(verification, {source, overwrites ? "" : "Added"}), "");
        expectNoOfficeFaults(source);
    }
}

TEST_P(RealWorkbooks, AreUpdatedOrLeftAloneWhenDamaged)
{
    SKIP_WITHOUT_CORPUS();
    for (const QString& source : corpusFiles("xlsx/damaged")) {
        const RunResult result = update(source);
        // The equality works both ways: a failed run must leave the bytes alone, and a run that
        // reports success must have changed them.
        EXPECT_EQ(result.exitCode != 0, readFile("book.xlsx") == readFile(source)) << source.toStdString() << result;
    }
}

// A startRow of 0 appends, 1 replaces the sheet from its top and 3 keeps its first two rows.
INSTANTIATE_TEST_SUITE_P(InEveryMode, RealWorkbooks,
                         testing::Values("mode='1'", "mode='2' startRow='0'", "mode='2' startRow='1'", "mode='3'",
                                         "mode='4' startRow='3'"));

} // namespace
