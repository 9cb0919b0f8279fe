/*
 * Checks updates of existing workbooks: where rows land, what is kept or dropped around them, and
 * which input is refused. A test usually builds book.xlsx with makeBook, reshapes its parts as
 * text with editParts, runs the writer, and reads the result back through openpyxl or as raw XML.
 * Where the first state is needed again, as a source or for comparison, it is saved as source.xlsx
 * before the write. Refusals are checked by comparing the bytes of the workbook and the list of
 * files in the folder.
 */
#include "workbook_test.h"

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// A header and one value, so it fills two rows, or one where firstLineContainsColumnNames='0'.
const std::string oneRow = "n\n7\n";
const QString dateColumn = "<ToDate><c>day</c></ToDate>";

class WorkbookUpdate : public WorkbookTest {
protected:
    // Writes into 'Data', the name of the sheet that makeBook starts with. Other attributes
    // follow, so a test adds only what it is about.
    RunResult overwrite(const QString& attributes)
    {
        return write(oneRow, "K", "mode='2' sheetName='Data' " + attributes);
    }

    /// Expects an update with these attributes to fail with that message, and to leave no trace.
    void expectRefused(const QString& attributes, const std::string& message)
    {
        const std::string before = readFile("book.xlsx");
        EXPECT_THAT(write(oneRow, "K", attributes), FailedWith(message));
        // Compared inside EXPECT_TRUE, so that a mismatch does not print two zip files.
        EXPECT_TRUE(readFile("book.xlsx") == before);
        // The listing also catches a temporary file left behind by the failed run.
        EXPECT_THAT(files(), ElementsAre("book.xlsx"));
    }
};

TEST_F(WorkbookUpdate, AddsSheetsUnderUnusedNames)
{
    // 31 characters is the longest sheet name Excel takes. The name is already in use, so room for
    // a suffix has to be cut from it: 29 letters and "_2" make 31 again.
    const QString longName(31, 'n');
    makeBook("sheet['A1'] = 'old'; book.create_sheet('DATA_2'); book.create_sheet('" + longName + "')");

    // Excel compares sheet names without case, so 'data' clashes with 'Data' and 'data_2' with
    // 'DATA_2'; the first free name is 'data_3'.
    EXPECT_THAT(write(oneRow, "K", "mode='1' sheetName='data'"), Succeeded());
    EXPECT_THAT(write(oneRow, "K", "mode='1' sheetName='" + longName + "'"), WarnedWith("truncating at 31 chars"));
    // Mode 2 finds no sheet of this name and adds one. Its rows begin at the top, since startRow
    // has no old rows to keep there.
    EXPECT_THAT(write(oneRow, "K", "mode='2' sheetName='New' startRow='5'"), Succeeded());

    EXPECT_EQ(inspect("book.sheetnames[3:], values(sheet), values(book['data_3']), values(book['New'])"),
              "['data_3', '" + std::string(29, 'n') + "_2', 'New'] [['old']] [['n'], [7]] [['n'], [7]]");
    EXPECT_THAT(files(), ElementsAre("book.xlsx"));
}

TEST_F(WorkbookUpdate, OverwritesFromTheStartRowOrAppends)
{
    // With values in rows 1, 2 and 6, a start of 2 keeps row 1 only, and 9 keeps all three and
    // leaves 7 and 8 empty. 4.9 counts as 4. Text that is no number counts as 0, which appends:
    // the last value is in row 6, so the header goes to row 7. A start of 1 replaces the whole
    // sheet, and the column width falls from 40 back to 13.
    const std::pair<QString, std::string> cases[] = {
        {"1", "{1: 'n', 2: 7} 13.0"},
        {"2", "{1: 'a', 2: 'n', 3: 7} 40.0"},
        {"4.9", "{1: 'a', 2: 'b', 4: 'n', 5: 7} 40.0"},
        {"9", "{1: 'a', 2: 'b', 6: 'c', 9: 'n', 10: 7} 40.0"},
        {"0", "{1: 'a', 2: 'b', 6: 'c', 7: 'n', 8: 7} 40.0"},
        {"abc", "{1: 'a', 2: 'b', 6: 'c', 7: 'n', 8: 7} 40.0"},
    };
    // Python deals the string 'abc' out to the three cells. The gap before row 6 tells the last
    // row apart from the number of rows.
    makeBook("sheet['A1'], sheet['A2'], sheet['A6'] = 'abc'; sheet.column_dimensions['A'].width = 40");
    // Mode 4 starts from this copy, so no case sees the rows that the case before it wrote.
    writeFile("source.xlsx", readFile("book.xlsx"));

    for (const auto& [startRow, expected] : cases) {
        SCOPED_TRACE(startRow.toStdString());
        ASSERT_THAT(
            write(oneRow, "K", "mode='4' fileNameSource='source.xlsx' sheetMode='0' startRow='" + startRow + "'"),
            Succeeded());
        EXPECT_EQ(inspect("{c.row: c.value for c in sheet['A'] if c.value}, float(sheet.column_dimensions['A'].width)"),
                  expected);
        // The dimension element states the range of used cells, which new rows can make wrong.
        EXPECT_THAT(sheetXml(), Not(HasSubstr("<dimension")));
    }
}

TEST_F(WorkbookUpdate, DropsTheCalculationChainOfASheetItWritesInto)
{
    // The chain lists the cells with formulas. openpyxl writes none, so the test adds one by hand
    // in the three places that belong together: the part, its relationship and its content type.
    makeBook("sheet['B1'] = '=1+1'");
    editParts(R"(
parts['xl/calcChain.xml'] = '<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'\
    '<c r="B1" i="1"/></calcChain>'
change('xl/_rels/workbook.xml.rels', '</Relationships>', '<Relationship Id="rIdChain" Target="/xl/calcChain.xml" '
    'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain"/></Relationships>')
change('[Content_Types].xml', '</Types>', '<Override PartName="/xl/calcChain.xml" ContentType='
    '"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>'))");
    writeFile("source.xlsx", readFile("book.xlsx"));
    const QString chained = "import zipfile; print('xl/calcChain.xml' in zipfile.ZipFile('book.xlsx').namelist())";

    for (const QString mode : {"mode='2' startRow='1'", "mode='2' startRow='0'", "mode='4' startRow='2'"}) {
        SCOPED_TRACE(mode.toStdString());
        // Each pass needs the chain back, as the pass before it has removed it from book.xlsx.
        writeFile("book.xlsx", readFile("source.xlsx"));
        ASSERT_THAT(write(oneRow, "K", mode + " fileNameSource='source.xlsx' sheetName='Data'"), Succeeded());
        EXPECT_EQ(python(chained), "False\n");
        // A relationship or content type left behind would point to a part that is gone.
        EXPECT_THAT(part("xl/_rels/workbook.xml.rels") + part("[Content_Types].xml"), Not(HasSubstr("calcChain")));
        expectNoOfficeFaults("source.xlsx");
    }
    // A new sheet leaves the formulas of the others where they were, so here the chain still fits
    // and must survive.
    writeFile("book.xlsx", readFile("source.xlsx"));
    ASSERT_THAT(write(oneRow, "K", "mode='1' sheetName='New'"), Succeeded());
    EXPECT_EQ(python(chained), "True\n");
    expectNoOfficeFaults("source.xlsx");
}

TEST_F(WorkbookUpdate, AppendsToASheetOfManyBlocks)
{
    std::string csv = "n\n";
    for (int row = 0; row < 20000; ++row)
        csv += std::to_string(row) + '\n';
    // The workbook does not exist yet, so this write creates it: a header and 20000 values, 20001
    // rows in all.
    ASSERT_THAT(write(csv, "K", "sheetName='Data'"), Succeeded());

    ASSERT_THAT(overwrite("startRow='0' firstLineContainsColumnNames='0'"), Succeeded());
    // The append before put its 7 into row 20002. This start keeps rows 1 to 12001, the header and
    // the values 0 to 11999, and must drop the rest, that 7 included.
    ASSERT_THAT(overwrite("startRow='12002' firstLineContainsColumnNames='0'"), Succeeded());
    EXPECT_EQ(inspect("[row[0] for row in sheet.values] == ['n', *range(12000), 7]"), "True");

    // Row 1048576 is the last one a sheet can have. The header would take it, and the value would
    // need a row more.
    EXPECT_THAT(overwrite("startRow='1048576'"), WarnedWith("too large (nRows>1048576)"));
}

TEST_F(WorkbookUpdate, AppendsAfterTheLastValueNotAfterRowsOfFormats)
{
    // As LibreOffice and gnumeric save a sheet with formatted rows: down to its last row.
    makeBook(R"(
from openpyxl.styles import Font
sheet['A1'], sheet['A2'], sheet['B4'] = 'a', '=1+1', 'b'
sheet['A3'].font = sheet['C6'].font = sheet['A1048576'].font = Font(bold=True)
sheet.row_dimensions[7].height = 30)");
    // The last value is in B4, and the formula in A2 counts as a value too. Rows 6, 7 and 1048576
    // hold only formats or a height, so the new rows go to 5 and 6. Appending after the last row
    // element instead would leave no room at all.
    ASSERT_THAT(overwrite("startRow='0'"), Succeeded());
    // A largest row of 6 shows that the bare formats below were dropped, while A3, above the new
    // rows, keeps its bold font.
    EXPECT_EQ(inspect("[(c.coordinate, c.value) for row in sheet.iter_rows() for c in row if c.value], sheet.max_row, "
                      "sheet['A3'].font.b"),
              "[('A1', 'a'), ('A2', '=1+1'), ('B4', 'b'), ('A5', 'n'), ('A6', 7)] 6 True");

    // Out of order, no row can be told to come last.
    editParts(R"(change('xl/worksheets/sheet1.xml', '<row r="1"', '<row r="9"'))");
    // The first row element now claims to be row 9 and stands before row 2. The highest number
    // decides, not the last element, so the header lands in row 10.
    ASSERT_THAT(overwrite("startRow='0'"), Succeeded());
    EXPECT_EQ(inspect("sheet['A10'].value, sheet['A11'].value"), "n 7");
}

TEST_F(WorkbookUpdate, AppendsToAnEmptySheetAndKeepsWhatElseItHas)
{
    makeBook("sheet.merge_cells('D1:E1')");
    // The self-closing form has no end tag to insert rows before, so the writer has to open the
    // element itself.
    editParts("change('xl/worksheets/sheet1.xml', '<sheetData.*</sheetData>', '<sheetData/>')");

    ASSERT_THAT(overwrite("startRow='0'"), Succeeded());
    // Without a value in the sheet, appending starts at row 1. The merged D1:E1 lies outside the
    // written column and stays.
    EXPECT_EQ(inspect("sheet['A1'].value, sheet['A2'].value, sheet.merged_cells"), "n 7 D1:E1");
}

TEST_F(WorkbookUpdate, UnderstandsPrefixesOddIdsAndRowsWithoutNumbers)
{
    makeBook("sheet.append(['a']); sheet.append(['b'])");
    // Without r attributes, the place of a row or cell follows only from counting. The
    // relationship id no longer has the usual form, and the elements carry a namespace prefix that
    // the inserted ones have to match.
    editParts(R"(
change('xl/worksheets/sheet1.xml', r' r="\w+"', '')
for name in ('xl/workbook.xml', 'xl/_rels/workbook.xml.rels'): change(name, 'rId1', 'R9f')
for name in ('xl/workbook.xml', 'xl/styles.xml', 'xl/worksheets/sheet1.xml'):
    change(name, r'<(/?)(\w)', r'<\1x:\2')
    change(name, 'xmlns=', 'xmlns:x='))");
    writeFile("source.xlsx", readFile("book.xlsx"));

    // The first pass appends to 'Data', with its header in row 3 and its values in row 4. The
    // second finds that name taken and adds 'Data_2'.
    for (const QString mode : {"mode='2'", "mode='1'"}) {
        ASSERT_THAT(write("day,link\n2000,URL( x)\n", "UU",
                          mode + " sheetName='Data' startRow='0' urlTag='1' dateFormat='yyyy' namedRange='Rng'",
                          dateColumn),
                    Succeeded());
    }
    // Both passes define 'Rng', and the later one wins. Its range is row 2 alone, as the title row
    // is left out by default. The slice skips the row with 'a'.
    EXPECT_EQ(inspect("values(sheet)[1:], sheet['B4'].hyperlink.target, book.defined_names['Rng'].attr_text"),
              "[['b', None], ['day', 'link'], ['2000-01-01 00:00:00', 'x']] x 'Data_2'!$A$2:$B$2");
    expectNoOfficeFaults("source.xlsx");
}

/// Every part in UTF-16 of the byte order %1, declared so in the place of its own declaration.
const QString inUtf16 = R"(for name in parts: parts[name] = re.sub(r'^(<\?xml[^>]*\?>)?', '<?xml version="1.0" '
    'encoding="UTF-16"?>', parts[name], count=1).encode('utf-16-%1'))";

/// Part names in other case than their relationships give, parts in UTF-16, a workbook part at the top.
TEST_F(WorkbookUpdate, UpdatesPackagesAsOtherProgramsWriteThem)
{
    // Moves 'old' from an inline string into a shared string table. The relationship names the
    // target sharedStrings.xml whatever %1 is, so a part name in other case can be found only by a
    // lookup that ignores case.
    const QString sharedStrings = R"(
main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
parts['%1'] = f'<sst xmlns="{main}" count="1" uniqueCount="1"><si><t>old</t></si></sst>'
change('xl/worksheets/sheet1.xml', '<c r="A1" t="inlineStr"><is><t>old</t></is></c>', '<c r="A1" t="s"><v>0</v></c>')
change('xl/_rels/workbook.xml.rels', '</Relationships>', '<Relationship Id="rId9" Type="http://schemas.'
       'openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
change('[Content_Types].xml', '</Types>', '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
       'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
)";
    // The encodings used for UTF-16 put no byte order mark in front, so the order must be told
    // from the bytes themselves. In the last shape the workbook part moves to the root, and its
    // relative targets get 'xl/' in front, while absolute ones are left alone.
    const QString cases[] = {
        sharedStrings.arg("xl/SharedStrings.xml") +
            "parts['XL/Worksheets/Sheet1.xml'] = parts.pop('xl/worksheets/sheet1.xml')\n"
            "parts['xl/Styles.xml'] = parts.pop('xl/styles.xml')",
        sharedStrings.arg("xl/sharedStrings.xml") + inUtf16.arg("be"),
        R"(
parts['workbook.xml'] = parts.pop('xl/workbook.xml')
parts['_rels/workbook.xml.rels'] = re.sub('Target="(?!/)', 'Target="xl/', parts.pop('xl/_rels/workbook.xml.rels'))
change('_rels/.rels', '"xl/workbook.xml"', '"/workbook.xml"')
change('[Content_Types].xml', '"/xl/workbook.xml"', '"/workbook.xml"')
)",
    };
    for (const QString& shape : cases) {
        SCOPED_TRACE(shape.toStdString());
        makeBook("sheet['A1'] = 'old'; sheet['B1'] = 5");
        editParts(shape);
        writeFile("source.xlsx", readFile("book.xlsx"));
        // Two updates follow each other, so the second has to cope with what the first one wrote
        // into the odd package.
        ASSERT_THAT(write("day\n2024-01-31\n", "U", "mode='2' sheetName='Data' startRow='0' dateFormat='yyyy-MM-dd'",
                          dateColumn),
                    Succeeded());
        ASSERT_THAT(write(oneRow, "K", "mode='1' sheetName='New'"), Succeeded());
        // Reading with readExcel covers the first shape too, which openpyxl cannot open. The date
        // comes back as 20240131, and the empty cells in the second column leave the trailing
        // commas.
        const RunResult data =
            run({"<readExcel fileName='book.xlsx' firstLineContainsColumnNames='0' sheetMode='1' sheetName='Data'/>"});
        EXPECT_EQ(data.csv(), "C0,C1\nold,5\nday,\n20240131,\n");
        EXPECT_EQ(run({"<readExcel fileName='book.xlsx' sheetMode='1' sheetName='New'/>"}).csv(), "n\n7\n");
        // Each part is stored once, under its name in the source.
        EXPECT_EQ(python("import zipfile\nnames = zipfile.ZipFile('book.xlsx').namelist()\n"
                         "print(len(names) == len({n.lower() for n in names}), 'xl/worksheets/sheet2.xml' in names or "
                         "'worksheets/sheet2.xml' in names)"),
                  "True True\n");
        // openpyxl looks parts up with case.
        if (!shape.contains("XL/")) {
            EXPECT_EQ(inspect("book.sheetnames, values(book['Data']), values(book['New'])"),
                      "['Data', 'New'] [['old', 5], ['day', None], ['2024-01-31 00:00:00', None]] [['n'], [7]]");
        }
        expectNoOfficeFaults("source.xlsx");
    }
}

TEST_F(WorkbookUpdate, SplitsASheetInUtf16OfManyBlocks)
{
    // In little-endian UTF-16 the character 漢, U+6F22, begins with the byte 22, which is a double
    // quote in ASCII, so a search by single bytes could mistake it for markup.
    makeBook("for i in range(20000): sheet.append([f'漢字{i}', i])");
    editParts(inUtf16.arg("le"));
    ASSERT_THAT(write(oneRow, "K", "mode='2' sheetName='Data' startRow='0'"), Succeeded());
    // Index 19999 is the last of the old rows; the header and the 7 follow as rows 20001 and
    // 20002.
    EXPECT_EQ(inspect("sheet.max_row, values(sheet)[19999], values(sheet)[20000:]"),
              "20002 ['漢字19999', 19999] [['n', None], [7, None]]");
    // Now the split comes near the beginning: two rows stay, and the other 20000 have to go.
    ASSERT_THAT(write(oneRow, "K", "mode='2' sheetName='Data' startRow='3'"), Succeeded());
    EXPECT_EQ(inspect("values(sheet)"), "[['漢字0', 0], ['漢字1', 1], ['n', None], [7, None]]");
}

TEST_F(WorkbookUpdate, ReplacesADefinedNameAndAsksForACalculation)
{
    makeBook("");
    // The old entry is 'RANGE' and the new one 'Range'. Excel ignores case in defined names, so
    // keeping both would be a clash.
    editParts(R"(change('xl/workbook.xml', '<definedNames ?/>.*</workbook>', '''<definedNames>
<definedName name="Other">1</definedName><definedName hidden="0" name="RANGE">2</definedName></definedNames>
<calcPr fullCalcOnLoad="0" refMode="A1" calcId="5" calcMode="manual"/></workbook>'''))");

    // The header goes to row 3 and the value to row 4, so the name covers $A$4:$A$4. As no
    // calculation is asked for, calcId stays 5.
    ASSERT_THAT(overwrite("startRow='3' namedRange='Range' forceRecompute='0'"), Succeeded());
    EXPECT_THAT(
        part("xl/workbook.xml"),
        AllOf(HasSubstr(R"(>1</definedName><definedName name="Range">'Data'!$A$4:$A$4</definedName></definedNames>)"),
              HasSubstr(R"(calcId="5")")));

    // Here forceRecompute keeps its default. The calculation settings must hold fullCalcOnLoad
    // once, with the old 0 replaced and the manual mode gone, or Excel would not calculate on
    // opening; refMode is kept.
    ASSERT_THAT(overwrite("namedRange='Größe'"), Succeeded());
    EXPECT_THAT(part("xl/workbook.xml"), AllOf(HasSubstr(R"(</definedName><definedName name="Größe">)"),
                                               HasSubstr(R"(<calcPr refMode="A1" calcId="0" fullCalcOnLoad="1"/>)")));
}

TEST_F(WorkbookUpdate, AddsItsStylesOnceAndLeavesEarlierDatesTheirFormat)
{
    makeBook("");
    // Each call adds a sheet with one date and returns the style sheet as it then is, so two calls
    // can be compared.
    const auto addDate = [&](const QString& format) {
        EXPECT_THAT(
            write("day\n2000\n", "U", "mode='1' dateFormat='yyyy' dateFormatExcel='" + format + "'", dateColumn),
            Succeeded());
        return part("xl/styles.xml");
    };
    const std::string once = addDate("0");
    // The second date finds the format of the first and must reuse it; otherwise the styles would
    // grow with every run.
    EXPECT_EQ(addDate("0"), once);
    addDate("1");
    addDate("7");

    // The slice skips the sheet that was there before. The first two dates keep their format
    // although later runs added others.
    EXPECT_EQ(inspect("*(s['A2'].number_format for s in book.worksheets[1:]), sep='|'"),
              "yyyy/mm/dd|yyyy/mm/dd|yyyy/mm/dd\\ h:mm|mmm-yy");
}

TEST_F(WorkbookUpdate, CopesWithMissingStyles)
{
    const auto addDate = [&] { return write("day\n2000\n", "U", "mode='1' dateFormat='yyyy'", dateColumn); };
    // Without fonts or cell formats there is nothing to build a date style on. The date is then
    // written with style 0 as its bare serial number: 36526 is 2000-01-01.
    for (const auto& [element, warning] : {std::pair("fonts", "Cell Styles (1)"), {"cellXfs", "Cell Styles (2)"}}) {
        makeBook("");
        editParts(QString("change('xl/styles.xml', '<%1.*</%1>', '')").arg(element));
        EXPECT_THAT(addDate(), WarnedWith(warning));
        EXPECT_THAT(part("xl/worksheets/sheet2.xml"), HasSubstr(R"(s="0"><v>36526<)"));
    }

    // Goes on with the workbook of the last pass and takes away the style sheet along with
    // everything that refers to it. Unlike a defective one, a style sheet that is not there at all
    // is replaced by a new one, so the date gets its format.
    editParts(
        "del parts['xl/styles.xml']\n"
        "for name in ('[Content_Types].xml', 'xl/_rels/workbook.xml.rels'): change(name, '<[^<]*styles[^>]*>', '')");
    EXPECT_THAT(addDate(), Succeeded());
    EXPECT_EQ(inspect("values(book.worksheets[-1])[1]"), "['2000-01-01 00:00:00']");
    // A new part is found only if both the relationships and the content types name it.
    EXPECT_THAT(part("xl/_rels/workbook.xml.rels"), HasSubstr("styles.xml"));
    EXPECT_THAT(part("[Content_Types].xml"), HasSubstr("styles.xml"));
}

TEST_F(WorkbookUpdate, CountsDatesFrom1904WhereTheWorkbookDoes)
{
    // In this calendar 2000-01-01 has the serial number 35064, which is 1462 less than usual. A
    // date in 1903 lies before its start and has no number, so it is written as text.
    makeBook("book.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904");
    ASSERT_THAT(write("day\n2000\n1903\n", "U", "mode='2' sheetName='Data' dateFormat='yyyy'", dateColumn),
                Succeeded());
    EXPECT_EQ(inspect("values(sheet)"), "[['day'], ['2000-01-01 00:00:00'], ['1903']]");
}

TEST_F(WorkbookUpdate, NewLinksJoinTheOldOnesOrGoWhereTheSchemaHasThem)
{
    // Writes a single row, without a header, into row 2, so just A2 gets a link.
    const auto addLink = [&] {
        return write("link\nURL( new)\n", "U",
                     "mode='2' sheetName='Data' startRow='2' urlTag='1' firstLineContainsColumnNames='0'");
    };
    // The write replaces row 2, so the link of A2 must go with it, or the cell would have two. The
    // new link takes the next id, rId3, rather than one that was in use.
    makeBook("sheet['A1'].hyperlink = 'kept'; sheet['A2'].hyperlink = 'stale'");
    ASSERT_THAT(addLink(), Succeeded());
    EXPECT_EQ(inspect("[c.hyperlink.target for c in sheet['A']]"), "['kept', 'new']");
    EXPECT_THAT(sheetXml(),
                AllOf(HasSubstr(R"(<hyperlink ref="A2" r:id="rId3"/></hyperlinks>)"), Not(HasSubstr("rId2"))));

    // This sheet has no links yet. The schema fixes the order of the elements in a worksheet, so
    // the new one must stand after the merged cells and before the print options.
    makeBook("sheet.merge_cells('D1:E1'); sheet.print_options.gridLines = True");
    ASSERT_THAT(addLink(), Succeeded());
    EXPECT_THAT(sheetXml(), AllOf(HasSubstr("</mergeCells><hyperlinks>"), HasSubstr("</hyperlinks><printOptions")));
    EXPECT_EQ(inspect("sheet['A2'].hyperlink.target"), "new");
}

TEST_F(WorkbookUpdate, ATableStaysAsLongAsItsHeaderDoes)
{
    makeBook("sheet['A2'] = 'n'; sheet['A3'] = 1\n"
             "sheet.add_table(openpyxl.worksheet.table.Table(displayName='T', ref='A2:A3'))");

    // The header of the table is 'n' in A2. A start of 3 does not touch it, and a start of 2
    // writes the same 'n' over it, so the table stays both times.
    EXPECT_THAT(overwrite("startRow='3'"), Succeeded());
    EXPECT_THAT(overwrite("startRow='2'"), Succeeded());
    EXPECT_EQ(inspect("list(sheet.tables)"), "['T']");
    // Without the column names the 7 lands in A2. A table whose header cell does not hold its
    // column name makes a damaged workbook, so the table is dropped with a warning and the cells
    // stay plain.
    EXPECT_THAT(overwrite("startRow='2' firstLineContainsColumnNames='0'"), WarnedWith("header of the table 'T'"));
    EXPECT_THAT(sheetXml(), Not(HasSubstr("tablePart")));
}

TEST_F(WorkbookUpdate, OnlyMergedCellsThatWouldHideNewValuesAreSplit)
{
    // The new values go into A3 and A4. A3 would be hidden under A2, so A2:A3 is split. A4 is the
    // top left cell of its range and shows its value, so A4:B4 stays, as do the ranges above,
    // below and beside the new cells.
    makeBook("for cells in ('A1:B1', 'A2:A3', 'A4:B4', 'C3:D3', 'A5:A6'): sheet.merge_cells(cells)");
    ASSERT_THAT(overwrite("startRow='3'"), Succeeded());
    EXPECT_EQ(inspect("sheet['A3'].value, sorted(map(str, sheet.merged_cells))"),
              "n ['A1:B1', 'A4:B4', 'A5:A6', 'C3:D3']");
}

TEST_F(WorkbookUpdate, AMissingSheetIsAnErrorUnlessItMayBeAdded)
{
    const QString strictly = "mode='2' createIfNotExists='0' ";
    const std::string inFile = "' inside the file '" + path("book.xlsx").toStdString() + "'";
    makeBook("");
    // Looking up a sheet to write into respects case, unlike the search for an unused name: 'data'
    // does not find 'Data'.
    expectRefused(strictly + "sheetName='data'", "named 'data" + inFile + ". The only sheet is named 'Data'.");
    expectRefused(strictly + "sheetMode='0' sheetIdx='3'",
                  "number '3" + inFile + " (The only sheet has the index '1').");

    makeBook("book.create_sheet('A&B'); book.create_chartsheet('Chart')");
    // The ids are now 1, 2 and 5. The index is matched with these ids and not with the position,
    // so 3 is refused although there are three sheets and 3 lies within the stated range.
    editParts(R"(change('xl/workbook.xml', 'sheetId="3"', 'sheetId="5"'))");
    expectRefused(strictly + "sheetName='x'",
                  "The 3 available sheets have the following names: 'Data', 'A&B', 'Chart'.");
    expectRefused(strictly + "sheetMode='0' sheetIdx='3'", "(The valid range of sheet indexes is from 1 to 5).");
    // The sheet exists, but a chart sheet has no rows to write into.
    expectRefused(strictly + "sheetName='Chart'", "the sheet 'Chart' is not a worksheet");
    // The attribute is XML, so the ampersand is escaped here and must be unescaped before the
    // names are compared.
    EXPECT_THAT(write(oneRow, "K", strictly + "sheetName='A&amp;B'"), Succeeded());
}

TEST_F(WorkbookUpdate, AMissingWorkbookIsCreatedButAnUnreadableOneStays)
{
    EXPECT_THAT(write(oneRow, "K", "mode='1' createIfNotExists='0'"), FailedWith("W ERROR Reading Excel file"));
    // With creation allowed, the same missing file is just a warning. The rows start at the top of
    // the new sheet, whatever startRow says.
    EXPECT_THAT(overwrite("startRow='5'"), WarnedWith("Warning Cannot read Excel file"));
    EXPECT_EQ(inspect("sheet.title, values(sheet)"), "Data [['n'], [7]]");

    writeFile("book.xlsx", "encrypted, say");
    // Mode 3 names the destination as its source, spelled with a leading './'. In each mode a file
    // that exists but cannot be read must not be replaced by a new workbook.
    for (const QString mode : {"mode='1'", "mode='2'", "mode='3' fileNameSource='./book.xlsx'"})
        expectRefused(mode, "ERROR Reading Excel file");
}

/// A copy is to hold the sheets of its source: only a source that is not there gives way to a new workbook.
TEST_F(WorkbookUpdate, ACopyOfASourceThatCannotBeReadIsRefused)
{
    makeBook("");
    const std::string book = readFile("book.xlsx");
    // The signature and 504 zeros make 512 bytes, the size of a compound file's header.
    const std::string compoundFile = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0');
    const QString stream = "EncryptedPackage";
    // Compound files store the names of their streams in UTF-16, so the length in bytes is twice
    // the number of characters: 16 become 32.
    const std::string encrypted =
        compoundFile + std::string(reinterpret_cast<const char*>(stream.utf16()), stream.size() * sizeof(char16_t));
    // An .xls workbook of Excel 2007 and later keeps its theme as a small zip package, which a search from the end
    // of the file finds.
    const std::string xlsWithTheme = compoundFile + book + std::string(64, '\0');
    // Half of a zip package still begins like one but has lost the directory at its end, so it is
    // told apart from a file that never was a zip. The file with the theme must be judged by its
    // beginning, before any search for a zip finds the workbook inside.
    const std::pair<std::string, std::string> cases[] = {
        {book.substr(0, book.size() / 2), "it is a zip package, but a damaged one: cut short, say."},
        {xlsWithTheme, "it is a compound file, as .xls workbooks are, and no .xlsx workbook."},
        {encrypted, "it is encrypted with a password."},
        {compoundFile, "it is a compound file, as .xls workbooks are, and no .xlsx workbook."},
        {"id,name\n", "it is no zip package, and so no .xlsx workbook."},
        {"", "it is empty."},
    };
    const std::string error = "ERROR Reading Excel file '" + path("source.xlsx").toStdString() + "'\nReason: ";
    for (const auto& [content, reason] : cases) {
        for (const QString mode : {"mode='3'", "mode='4' sheetName='Data'"}) {
            SCOPED_TRACE(reason + ' ' + mode.toStdString());
            writeFile("source.xlsx", content);
            EXPECT_THAT(write(oneRow, "K", mode + " fileNameSource='source.xlsx'"), FailedWith(error + reason));
            EXPECT_TRUE(readFile("book.xlsx") == book);
            EXPECT_THAT(files(), ElementsAre("book.xlsx", "source.xlsx"));
        }
    }

    // A name that the system cannot look up, as in a folder that may not be entered, may well be a workbook.
    QFile::remove(path("source.xlsx"));
    // A link to itself makes the lookup fail with an error other than "not there", so it must
    // count as unreadable, not as missing.
    ASSERT_TRUE(QFile::link("source.xlsx", path("source.xlsx")));
    EXPECT_THAT(write(oneRow, "K", "mode='3' fileNameSource='source.xlsx'"), FailedWith(error + "it cannot be read."));
    EXPECT_TRUE(readFile("book.xlsx") == book);

    // Now there is really no source, so a new workbook takes the place of book.xlsx; its old sheet
    // 'Data' is not carried over.
    QFile::remove(path("source.xlsx"));
    EXPECT_THAT(write(oneRow, "K", "mode='4' sheetName='New' fileNameSource='source.xlsx'"),
                WarnedWith("Warning Cannot read Excel file '" + path("source.xlsx").toStdString() + "'"));
    EXPECT_EQ(inspect("book.sheetnames, values(sheet)"), "['New'] [['n'], [7]]");
}

TEST_F(WorkbookUpdate, ADamagedWorkbookIsRefused)
{
    // Damage is reported for the part where it shows: an id changed in the workbook part is missed
    // in the relationships, so those are named. Renaming the sheets element leaves well-formed XML
    // without any sheets, which must be refused as well.
    const std::pair<QString, std::string> cases[] = {
        {"del parts['xl/workbook.xml']", "'xl/workbook.xml' is missing or damaged"},
        {"change('xl/workbook.xml', 'sheets>', 'other>')", "'xl/workbook.xml' is missing or damaged"},
        {"change('[Content_Types].xml', '</Types>', '')", "'[Content_Types].xml' is missing or damaged"},
        {"change('xl/workbook.xml', 'rId1', 'rId9')", "'xl/_rels/workbook.xml.rels' is missing or damaged"},
        {"change('xl/worksheets/sheet1.xml', '</worksheet>', '')", "'xl/worksheets/sheet1.xml' is missing or damaged"},
        // Parts that are edited as text, with damage that the edits would pass on.
        {"change('xl/workbook.xml', '</workbook>', '</workbook><x/>')", "'xl/workbook.xml' is missing or damaged"},
        {"change('xl/worksheets/sheet1.xml', '<worksheet ', '<worksheet a=\"1\" a=\"2\" ')",
         "'xl/worksheets/sheet1.xml' is missing or damaged"},
        {"change('xl/styles.xml', '</styleSheet>', '</styleSheet>\\x01')", "'xl/styles.xml' is missing or damaged"},
    };
    for (const auto& [damage, message] : cases) {
        makeBook("");
        editParts(damage);
        // Appending a row to 'Data' makes the writer use each of the parts damaged above.
        expectRefused("mode='2' sheetName='Data' startRow='0'", message);
    }

    makeBook("");
    editParts("parts['other.bin'] = 'intact'");
    // The new word is as long as the old one, so sizes and offsets in the zip still fit and only
    // the checksum is wrong. This relies on the part being stored uncompressed, as its text would
    // not be found otherwise.
    writeFile("book.xlsx", QByteArray::fromStdString(readFile("book.xlsx")).replace("intact", "broken").toStdString());
    expectRefused("mode='1'", "cannot open file 'other.bin' in the zipfile for read");
}

/// The parts that are read stop every mode before anything is written; a damaged part that is only copied is passed
/// on as it is, with a word.
TEST_F(WorkbookUpdate, ADamagedPartIsRefusedWhereItIsReadAndNamedWhereItIsCopied)
{
    const QString modes[] = {"mode='1'", "mode='3' fileNameSource='./book.xlsx'",
                             "mode='4' sheetName='Data' startRow='0' fileNameSource='./book.xlsx'"};
    for (const QString part : {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "[Content_Types].xml"}) {
        for (const QString& mode : modes) {
            SCOPED_TRACE((part + ' ' + mode).toStdString());
            makeBook("");
            // The junk goes behind the XML declaration, or to the very beginning where there is
            // none. Four backslashes here are two in the Python string and one in the regular
            // expression.
            editParts(QString("change('%1', '^(<\\\\?xml[^>]*>)?', r'\\1junk')").arg(part));
            expectRefused(mode, "its part '" + part.toStdString() + "' is missing or damaged");
        }
    }

    const std::string copied = "xl/worksheets/sheet2.xml";
    for (const QString& mode : modes) {
        SCOPED_TRACE(mode.toStdString());
        makeBook("book.create_sheet('Other')['A1'] = 'kept'");
        // 'Other' is the second sheet and no mode writes into it, so its part is copied without
        // being needed.
        editParts("change('xl/worksheets/sheet2.xml', '<worksheet', 'junk<worksheet')");
        // Read before the write, so that the copy can be compared with it afterwards.
        const std::string damaged = part(QString::fromStdString(copied));
        // Checked in two pieces because the folder of the workbook stands between them.
        EXPECT_THAT(write(oneRow, "K", mode),
                    AllOf(WarnedWith("WARNING: the part '" + copied + "' of the Excel file '"),
                          WarnedWith("book.xlsx' is damaged (text outside the root element, line 1, column 4): it is "
                                     "copied as it stands, and Office will repair the workbook when it opens it.")));
        EXPECT_EQ(part(QString::fromStdString(copied)), damaged);
    }

    // A copied part in UTF-16 is judged too; a sound one passes without a word
    // (UpdatesPackagesAsOtherProgramsWriteThem).
    makeBook("book.create_sheet('Other')['A1'] = 'kept'");
    // The junk is added before the encoding, so the part is sound UTF-16 and only its XML is
    // wrong.
    editParts("parts['xl/worksheets/sheet2.xml'] = ('junk' + parts['xl/worksheets/sheet2.xml']).encode('utf-16-be')");
    EXPECT_THAT(write(oneRow, "K", modes[0]), WarnedWith("WARNING: the part '" + copied + "' of the Excel file '"));
}

TEST_F(WorkbookUpdate, ACopyOntoItsOwnSourceWorks)
{
    makeBook("sheet['A1'] = 'old'");
    // Source and destination are one file here, so the old sheet must be carried over before the
    // file is replaced.
    EXPECT_THAT(write(oneRow, "K", "mode='3' fileNameSource='book.xlsx'"), Succeeded());
    EXPECT_EQ(inspect("[values(s) for s in book]"), "[[['old']], [['n'], [7]]]");
}

TEST_F(WorkbookUpdate, NeverUndoesWhatWasSavedDuringTheRun)
{
    makeBook("");
    // Both writers update the same workbook in one run. Once the first has saved sheet 'A', a save
    // by the second could lose it, so the second has to fail and 'B' never appears.
    EXPECT_THAT(run({table(oneRow), writeExcel("mode='1' sheetName='A'"), writeExcel("mode='1' sheetName='B'")}),
                FailedWith("it was changed during the run"));
    EXPECT_EQ(inspect("book.sheetnames"), "['Data', 'A']");
}

TEST_F(WorkbookUpdate, ARenameThatKeepsFailingIsAnErrorAndLeavesTheNewWorkbook)
{
    // The second writer puts a folder where the first one's workbook is to go.
    const RunResult result =
        run({table(oneRow), writeExcel(), "<writeExcel fileNameDestination='book.xlsx/inner.xlsx' createDir='1'/>"});

    EXPECT_THAT(result, FailedWith("ERROR: impossible to rename"));
    // The rename is tried again before the run gives up, with one warning for each of the five
    // failures.
    EXPECT_EQ(QString::fromStdString(result.log).count("W WARNING: failed attempt to rename"), 5);
    // Here the temporary file must stay, unlike after a refused update: it holds the finished
    // workbook, which would otherwise be lost.
    EXPECT_THAT(files(), testing::Contains(
                             testing::Truly([](const QString& name) { return name.startsWith("book.xlsx_tmp_2_"); })));
}

TEST_F(WorkbookUpdate, AFailedWriteAStopOrAnEmptyInputLeavesTheWorkbookAsItWas)
{
    makeBook("sheet['A1'].hyperlink = 'old'");
    const std::string before = readFile("book.xlsx");
    // Used after each run, and handed to failEveryWrite as well, so all the ways to fail are held
    // to the same outcome.
    const auto expectUntouched = [&] {
        EXPECT_TRUE(readFile("book.xlsx") == before);
        EXPECT_THAT(files(), ElementsAre("book.xlsx"));
    };
    const QString append = writeExcel("mode='2' sheetName='Data' startRow='0' urlTag='1'");

    // The run ends after the first of two rows, when the writer has begun but not finished.
    run({table("a\n1\n2\n"), append}, {.stopAfterRows = 1});
    expectUntouched();
    // Input with a header but no rows is a success, yet not even the header is appended.
    EXPECT_THAT(run({table("a\n"), append}), Succeeded());
    expectUntouched();
    // The link makes the writer change the sheet's relationships too, which gives more writes that
    // can fail. The count must be above 0, or the check would pass without a single failure having
    // been tried.
    EXPECT_GT(failEveryWrite({table("a\nURL( x)\n"), append}, {}, expectUntouched), 0);
}

} // namespace
