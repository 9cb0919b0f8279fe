/*
 * Checks readExcel, which reads .xlsx packages, from cell values, formulas, dates and links to
 * ranges of rows and columns, odd part names and damage. A test builds the XML parts of a package
 * as a map, adds or replaces some, writes them as book.xlsx and compares the resulting rows, CSV
 * text or log. Parts that the helpers cannot spell, such as a wrong checksum, are made in Python
 * afterwards. Rows count from 1 here, and rowNumber leaves the header out, both unlike
 * readExcelOld.
 */
#include "tests/support/peak_memory.h"
#include "workbook_test.h"

using testing::EndsWith;
using testing::HasSubstr;

namespace {

class ReadExcel : public WorkbookTest {
protected:
    /// The values of a sheet with one row of these cells, and whatever else `parts` holds.
    QStringList readCells(const QString& cells, const QString& attributes = {}, const Parts& parts = {},
                          const QString& children = {})
    {
        // The given parts are inserted last and replace parts of the same name, so a test may
        // bring a whole worksheet of its own and pass no cells. The row is read as data, without a
        // header.
        Parts all = partsWithRows("<row>" + cells + "</row>");
        all.insert(parts);
        const RunResult result = readPackage(all, "firstLineContainsColumnNames='0' " + attributes, children);
        EXPECT_THAT(result, Succeeded());
        return result.rows.value(0);
    }

    testing::Matcher<const RunResult&> FailedWithStructureError(int number) const
    {
        return FailedWith("Excel File " + quotedPath("book.xlsx") + ":Structure Error (" + std::to_string(number) +
                          "). File is corrupted?");
    }
};

/// Formats 1 to 6 are a date, a time, both, an amount, and two elapsed times.
const Parts dateStyles = {{"xl/styles.xml", R"(<styleSheet>
    <numFmts><numFmt formatCode='d/m/yy h:mm' numFmtId='164'/><numFmt numFmtId='165' formatCode='0;[Red]0'/>
        <numFmt numFmtId='166' formatCode='[h]:mm'/></numFmts>
    <cellStyleXfs><xf numFmtId='14'/></cellStyleXfs>
    <cellXfs><xf/><xf xfId='0' numFmtId='14'><alignment/></xf><xf numFmtId='21'/><xf numFmtId='164'/>
        <xf numFmtId='165'/><xf numFmtId='166'/><xf numFmtId='46'/></cellXfs></styleSheet>)"}};

TEST_F(ReadExcel, GivesValuesAsTheyAreStored)
{
    const QString cells = "<c><v>3.1415926535897931</v></c><c t='b'><v>1</v></c><c s='3'/>"
                          "<c t='str'><f>A1&amp;\"x\"</f><v> a_x000A_b </v></c><c><f t='shared'/><v>7</v></c>"
                          "<c t='inlineStr'><is><t><![CDATA[<i>]]></t></is></c><c t='e'><f>1/0</f><v>#DIV/0!</v></c>";
    // Digits come out as stored, not as a double would print them. A cell with a style but no
    // value is missing, as is an error. The escape _x000A_ becomes a line break, and the blanks
    // around a text are trimmed.
    EXPECT_EQ(readCells(cells), QStringList({"3.1415926535897931", "1", {}, "a\nb", "7", "<i>", {}}));
    // A formula is given as "=" and its text. The shared formula without text falls back to its
    // value 7, and the error cell gives its formula rather than the replacement that ecc asks for.
    EXPECT_EQ(readCells(cells, "readFormulas='1' ecc='4'"),
              QStringList({"3.1415926535897931", "1", {}, "=A1&\"x\"", "7", "<i>", "=1/0"}));
}

TEST_F(ReadExcel, ReadsTheFormulasOfErrorCells)
{
    const QString cells = "<c t='e'><f>1/0</f><v>#DIV/0!</v></c><c t='e'><f>NA()</f><v>#N/A</v></c>"
                          "<c t='e'><v>#REF!</v></c><c t='e'><f t='shared' si='0'/><v>#N/A</v></c><c t='e'/>";
    // Only the first two cells have a formula with text. The others, even the one without a value,
    // get the replacement.
    EXPECT_EQ(readCells(cells, "readFormulas='1' ecc='1'"), QStringList({"=1/0", "=NA()", "nan", "nan", "nan"}));
    EXPECT_EQ(readCells(cells, "ecc='1'"), QStringList(5, "nan"));
}

TEST_F(ReadExcel, ReplacesErrorValues)
{
    const std::string replacements[] = {"", "nan", "\"\"", "0", "#N/A", ""};
    const Parts parts = partsWithRows(rowsOf("n") + "<row><c t='e'><v>#N/A</v></c></row>");
    // The position in the list is the value of ecc. 0 and 5 leave the cell missing, while 2 gives
    // an empty text, which the CSV writes as two quotes.
    for (int ecc = 0; ecc < std::ssize(replacements); ++ecc)
        EXPECT_EQ(readPackage(parts, QString("ecc='%1'").arg(ecc)).csv(), "n\n" + replacements[ecc] + "\n");
}

TEST_F(ReadExcel, JoinsRunsAndTrimsOnlyTheWholeText)
{
    // Phonetic hints in rPh are left out. In the third case the empty run stands for a blank, and
    // _x0041_, split over two runs, becomes A, so escapes are decoded after the runs are joined.
    // The blank between Hello and World stays, as trimming waits for the whole text.
    const std::pair<QString, std::string> cases[] = {
        {"<t> plain </t><rPh><t>hint</t></rPh>", "plain"},
        {"<r><rPr><b/></rPr><t> Hello </t></r>\n<r><t>World </t></r>", "Hello World"},
        {"<r><t>a</t></r><r><t/></r><r><t>b_x00</t></r><r><t>41_</t></r>", "a bA"},
        {"<t/>", ""},
    };
    for (const auto& [item, text] : cases) {
        // One item serves as shared and as inline text, and both have to read alike.
        Parts parts = partsWithRows(rowsOf("shared,inline") + "<row><c t='s'><v>0</v></c><c t='inlineStr'><is>" + item +
                                    "</is></c></row>");
        parts["xl/sharedStrings.xml"] = "<sst>\n<si>" + item + "</si>\n</sst>";
        EXPECT_EQ(readPackage(parts).csv(), "shared,inline\n" + text + ',' + text + '\n');
    }
}

TEST_F(ReadExcel, TellsBlankSharedStringsFromUnknownOnes)
{
    Parts parts = partsWithRows(rowsOf("blank,unknown") + "<row><c t='s'><v>0</v></c><c t='s'><v>1</v></c></row>");
    EXPECT_EQ(readPackage(parts).csv(), "blank,unknown\n,\n");
    parts["xl/sharedStrings.xml"] = "<sst><si><t>  </t></si></sst>";
    // An item of blanks alone is an empty text, quoted in the CSV; index 1 lies past the end of
    // the table and gives a missing value.
    EXPECT_EQ(readPackage(parts).csv(), "blank,unknown\n\"\",\n");
}

TEST_F(ReadExcel, FindsDatesByTheirStyle)
{
    QString cells;
    for (int style = 0; style <= 8; ++style)
        cells += QString("<c s='%1'><v>45292.5</v></c>").arg(style);
    // Style 4 is no date although its code has a d in [Red], and styles 7 and 8 lie past the end
    // of cellXfs, so these stay numbers. Style 1 drops the half day. The elapsed times are 45292.5
    // * 24 = 1087020 hours.
    EXPECT_EQ(readCells(cells, {}, dateStyles),
              QStringList({"45292.5", "20240101", "12:00:00", "20240101 12:00:00", "45292.5", "1087020:00:00",
                           "1087020:00:00", "45292.5", "45292.5"}));
    EXPECT_EQ(readCells(cells, "allisDT='1'", dateStyles).mid(1, 3), QStringList(3, "20240101 12:00:00"));
    EXPECT_EQ(readCells(cells, "autoDate='0'", dateStyles), QStringList(9, "45292.5"));
    // A date style changes numbers alone: text and truth values stay, and so does a number that
    // lies outside the calendar.
    EXPECT_EQ(readCells("<c s='1' t='str'><v>2024-01-31</v></c><c s='1' t='b'><v>1</v></c><c s='1'><v>1e99</v></c>", {},
                        dateStyles),
              QStringList({"2024-01-31", "1", "1e99"}));
}

TEST_F(ReadExcel, FollowsTheDateSystemOfTheWorkbook)
{
    const QString dayOne = "<c s='1'><v>1</v></c>";
    EXPECT_EQ(readCells(dayOne, {}, dateStyles), QStringList("19000101"));
    // Without excelHack, days count from 1899-12-30 throughout, so day 1 is one day earlier. The
    // hack shifts the days before Excel's invented leap day, serial 60, which has no date to give.
    EXPECT_EQ(readCells(dayOne, "excelHack='0'", dateStyles), QStringList("18991231"));
    // Excel counts a 29 February 1900; days before 1900 count back from 1899-12-30 as in the programs that have them.
    const std::pair<QString, QString> early[] = {
        {"-18260", "18500101"}, {"-1", "18991229"}, {"-0.5", "18991229 12:00:00"},
        {"0", "18991231"},      {"59", "19000228"}, {"60", ""},
        {"60.5", ""},           {"61", "19000301"},
    };
    for (const auto& [serial, date] : early) {
        // Half days need style 3, which shows the time; style 1 would cut it off.
        const QString cell = QString("<c s='%1'><v>%2</v></c>").arg(serial.contains('.') ? 3 : 1).arg(serial);
        EXPECT_EQ(readCells(cell, {}, dateStyles).value(0), date) << serial.toStdString();
    }
    // A column named in ColDates is converted without a date style and with autoDate off, and it
    // gets the time as well.
    EXPECT_EQ(readCells("<c><v>-1</v></c>", "autoDate='0'", {}, "<ColDates><c>A</c></ColDates>"),
              QStringList("18991229 00:00:00"));
    Parts parts = dateStyles;
    // "Pr/" is the end of the empty workbookPr element, which gets the attribute. Day 0 is then
    // 1904-01-01, and day 1 the second of January.
    parts["xl/workbook.xml"] = partsWithRows({})["xl/workbook.xml"].replace("Pr/", "Pr date1904='true'/");
    EXPECT_EQ(readCells(dayOne, {}, parts), QStringList("19040102"));
}

TEST_F(ReadExcel, RoundsTimesToTheSecondAndCarriesIntoTheNextDay)
{
    // 0.999999 is 23:59:59.914, and the second serial 1999-01-01 23:59:59.6.
    const QString cells = "<c s='2'><v>0.999999</v></c><c s='3'><v>36161.999995370374</v></c>"
                          "<c s='1'><v>36161.999995370374</v></c><c s='3'><v>36161.99999421</v></c>";
    // The carry reaches the date even where the time is not shown, hence 19990102 in the third
    // cell. The last fraction is 86399.4997 seconds and rounds down to 23:59:59. The first has no
    // day to carry into.
    EXPECT_EQ(readCells(cells, {}, dateStyles),
              QStringList({"00:00:00", "19990102 00:00:00", "19990102", "19990101 23:59:59"}));
    const QString columns = "<ColDates><c>B</c><c>C</c><c>D</c></ColDates>";
    EXPECT_EQ(readCells(cells, "autoDate='0'", {}, columns),
              QStringList({"0.999999", "19990102 00:00:00", "19990102 00:00:00", "19990101 23:59:59"}));
    // A format with milliseconds rounds to those instead, so 59.6 seconds no longer carry into the
    // next day, and 59.4997 becomes 59.500.
    EXPECT_EQ(readCells(cells, "autoDate='0' dateFormat='hh:mm:ss.zzz'", {}, columns).mid(1),
              QStringList({"23:59:59.600", "23:59:59.600", "23:59:59.500"}));
}

TEST_F(ReadExcel, ConvertsDateColumnsWhereverTheirHeaderMoves)
{
    // ColDates names column C, whose header in this file is 7. In the second file the header 7
    // stands in column A, and 45293 there is still converted: the date setting follows the merged
    // column, not the letter. Text such as "soon" stays as it is.
    writeWorkbook("1.xlsx", {{"Data", ",n,7\n,1,45292.249999999993\n,2,soon\n,3,45292.9999999999"}});
    writeWorkbook("2.xlsx", {{"Data", "7,n\n45293,4"}});
    EXPECT_EQ(run({"<readExcel fileName='?.xlsx' autoDate='0' mergeByName='1'>"
                   "<ColDates><c>C</c></ColDates></readExcel>"})
                  .csv(),
              "n,7\n1,20240101 06:00:00\n2,soon\n3,20240102 00:00:00\n4,20240102 00:00:00\n");
}

TEST_F(ReadExcel, MergesColumnsWhoseHeadersAreDates)
{
    Parts parts = partsWithRows("<row><c s='1'><v>45292</v></c></row><row><c><v>5</v></c></row>");
    parts.insert(dateStyles);
    writePackage("1.xlsx", parts);
    writePackage("2.xlsx", parts);
    // Both headers must be spelled as 20240101 before columns are matched by name; they then share
    // one column.
    EXPECT_EQ(run({"<readExcel fileName='?.xlsx' mergeByName='1'/>"}).csv(), "20240101\n5\n5\n");
}

TEST_F(ReadExcel, ExtractsTheLinksOfTexts)
{
    // The %2 in the shared text would be swallowed if text and target were filled into a pattern
    // one after the other.
    const QString row = "<row r='3'><c t='s'><v>0</v></c><c t='inlineStr'><is><t>a\"b</t></is></c><c><v>5</v></c>"
                        "<c t='s'><v>0</v></c></row>";
    const Parts parts = {
        {"xl/sharedStrings.xml", "<sst><si><t>%2 \"x\"</t></si></sst>"},
        {firstWorksheet, worksheetOf(row, "<hyperlinks><hyperlink ref='A3:A9' r:id='Rab'/>"
                                          "<hyperlink ref='B3' r:id='Rcd'/><hyperlink ref='C3' r:id='Rab'/>"
                                          "<hyperlink ref='D3' location='A1'/></hyperlinks>")},
        {"xl/worksheets/_rels/sheet1.xml.rels", "<Relationships><Relationship Id='Rab' Target='http://a/?x&amp;y'/>"
                                                "<Relationship Id='Rcd' Target='b.txt'/></Relationships>"}};
    // A3 gets its link from the range A3:A9. C3 is a number, and D3 has a location but no
    // relationship, so neither becomes a URL. The expected quotes are doubled for the shared text
    // and left single for the inline one.
    EXPECT_EQ(readCells({}, "extractURL='1'", parts),
              QStringList({R"~(URL("%2 ""x""","http://a/?x&y"))~", R"~(URL("a"b","b.txt"))~", "5", "%2 \"x\""}));
}

TEST_F(ReadExcel, PlacesRowsByTheirNumbers)
{
    // Rows 1, 2 and 5 hold a, b and c. The row without a number follows as row 6, with a styled
    // but empty cell, and d is in row 7.
    const Parts parts = partsWithRows(rowsOf("a\nb\n\n\nc") + "<row><c s='1'/></row>" + rowsOf("\n\n\n\n\n\nd"));
    // Rows that are absent from the XML still count and come out blank. An explicit end is filled
    // up to, so 5 to 9 ends in two blank rows, and an end before the start leaves the header
    // alone. With dropEmptyLine, dropped rows do not use up rowNumber: two rows after a are b and
    // c.
    const std::pair<QString, std::string> cases[] = {
        {"", "a\nb\n\n\nc\n\nd\n"},
        {"dropEmptyLine='1'", "a\nb\nc\nd\n"},
        {"rowMode='1' rowStart1='5'", "c\n\nd\n"},
        {"rowMode='1' rowStart1='3'", "C0\n\nc\n\nd\n"},
        {"rowMode='2' rowStart2='5' rowEnd='9'", "c\n\nd\n\n\n"},
        {"rowMode='2' rowStart2='5' rowEnd='9' dropEmptyLine='1'", "c\nd\n"},
        {"rowMode='2' rowStart2='5' rowEnd='2'", "c\n"},
        {"rowMode='3' rowStart3='1' rowNumber='4'", "a\nb\n\n\nc\n"},
        {"rowMode='3' rowStart3='1' rowNumber='2' dropEmptyLine='1'", "a\nb\nc\n"},
        {"rowMode='3' rowStart3='2' rowNumber='2' firstLineContainsColumnNames='0'", "C0\nb\n\n"},
    };
    for (const auto& [attributes, csv] : cases)
        EXPECT_EQ(readPackage(parts, attributes).csv(), csv) << attributes.toStdString();
    EXPECT_THAT(readPackage(parts, "rowMode='1' rowStart1='8'"),
                WarnedWith("No rows to extract inside file " + quotedPath("book.xlsx") + "?"));
}

TEST_F(ReadExcel, EndsTheTableWithItsLastValue)
{
    // As LibreOffice and gnumeric write a sheet with formatted rows and columns: empty cells out to column XFD, and
    // rows of formats down to the last row of the sheet.
    const QString formats = "<c r='B%1' s='1'/><c r='XFD%1' s='1'/>";
    // Only column A has values, so B and XFD must add no columns, and row 6 and row 1048576 no
    // rows. arg() fills in both places of %1.
    const QString rows = "<row r='1' spans='1:16384'><c r='A1' t='inlineStr'><is><t>n</t></is></c>" + formats.arg(1) +
                         "</row><row r='2' spans='1:16384'><c r='A2'><v>1</v></c>" + formats.arg(2) +
                         "</row><row r='3' spans='1:16384'>" + formats.arg(3) +
                         "</row><row r='5'><c r='A5'><v>5</v></c></row><row r='6' spans='1:16384'>" + formats.arg(6) +
                         "</row><row r='1048576' spans='1:16384'>" + formats.arg(1048576) + "</row>";
    const Parts parts = partsWithRows(rows);
    const std::pair<QString, std::string> cases[] = {
        {"", "n\n1\n\n\n5\n"},
        {"dropEmptyLine='1'", "n\n1\n5\n"},
        {"rowMode='2' rowStart2='1' rowEnd='7'", "n\n1\n\n\n5\n\n\n"},
        {"rowMode='1' rowStart1='3' firstLineContainsColumnNames='0'", "C0\n\n\n5\n"},
    };
    for (const auto& [attributes, csv] : cases)
        EXPECT_EQ(readPackage(parts, attributes).csv(), csv) << attributes.toStdString();
}

TEST_F(ReadExcel, PlacesCellsByTheirReferencesOrOneAfterTheOther)
{
    // The cell without a reference follows C2 and so is D2; the last row has no references and
    // starts at A. The spans do not match the cells, and the results show that nothing rests on
    // them. Row 1 is empty, so row 2 gives the header, and 10 and 20 have no column to go to.
    const Parts parts = partsWithRows("<row ht='30'/><row spans='2:3 4:5'><c r='C2'><v>3</v></c><c><v>4</v></c></row>"
                                      "<row><c><v>10</v></c><c><v>20</v></c><c><v>30</v></c><c><v>40</v></c></row>");
    EXPECT_EQ(readPackage(parts).csv(), "3,4\n30,40\n");
    const QString fromRow2 = "rowMode='1' rowStart1='2' ";
    // A last column before the first leaves the first alone. In '>#3' the columns count from 1, so
    // 3 is C.
    EXPECT_EQ(readPackage(parts, fromRow2 + "columnMode='1' columnStart1='D' columnEnd='B'").csv(), "4\n40\n");
    EXPECT_EQ(readPackage(parts, fromRow2 + "columnMode='2' columnStart2='>#3' columnNumber='2'").csv(),
              "3,4\n30,40\n");
}

TEST_F(ReadExcel, TakesColumnLettersInEitherCase)
{
    // Cells, links, date columns and the column range all name their columns by letters.
    const QString rows = "<row r='1'><c r='a1'><v>1</v></c><c r='b1' t='s'><v>0</v></c><c r='c1'><v>45292</v></c></row>"
                         "<row r='2'><c r='A2'><v>2</v></c><c r='b2'><v>3</v></c></row>";
    Parts parts = partsWithRows(rows);
    parts[firstWorksheet] = worksheetOf(rows, "<hyperlinks><hyperlink ref='b1' r:id='R1'/></hyperlinks>");
    parts["xl/sharedStrings.xml"] = "<sst><si><t>x</t></si></sst>";
    parts["xl/worksheets/_rels/sheet1.xml.rels"] = "<Relationships><Relationship Id='R1' Target='t'/></Relationships>";
    const QString noHeader = "firstLineContainsColumnNames='0' ";
    // The last case needs the lowercase link reference b1 and the lowercase date column c at once;
    // its CSV doubles the quotes of URL("x","t").
    const struct {
        QString attributes;
        QString children;
        std::string csv;
    } cases[] = {
        {noHeader, {}, "C0,C1,C2\n1,x,45292\n2,3,\n"},
        {noHeader + "columnMode='1' columnStart1='b' columnEnd='c'", {}, "C0,C1\nx,45292\n3,\n"},
        {noHeader + "columnMode='2' columnStart2='a' columnNumber='2'", {}, "C0,C1\n1,x\n2,3\n"},
        {noHeader + "extractURL='1' autoDate='0' dateFormat='yyyyMMdd'", "<ColDates><c>c</c></ColDates>",
         "C0,C1,C2\n1,\"URL(\"\"x\"\",\"\"t\"\")\",20240101\n2,3,\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readPackage(parts, c.attributes, c.children).csv(), c.csv) << c.attributes.toStdString();
}

TEST_F(ReadExcel, CountsSheetsFromOneButFromZeroInAName)
{
    const Parts parts = partsOf({{"One", "first"}, {"Two", "second"}});
    // An index below 1 gives the first sheet, whereas '>#1' counts from 0 and gives the second.
    EXPECT_EQ(readPackage(parts, "sheetIdx='-3'").csv(), "first\n");
    EXPECT_EQ(readPackage(parts, "sheetMode='1' sheetName='>#1'").csv(), "second\n");
}

TEST_F(ReadExcel, FindsPartsUnderUnusualNames)
{
    // The entry name has a backslash, the elements have a prefix, one target starts at the package
    // root, and the shared strings begin with a byte order mark. Their part is found by its type,
    // as its name S.xml tells nothing.
    const Parts parts = {
        {"xl\\workbook.xml", "<x:workbook><x:sheets><x:sheet name='S' r:id='R1'/></x:sheets></x:workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id='R1' Target='/xl/data.xml'/>"
                                       "<Relationship Id='R2' Type='x/sharedStrings' Target='S.xml'/></Relationships>"},
        {"xl/S.xml", "\uFEFF<?xml version='1.0'?><sst><si><t>found</t></si></sst>"},
        {"xl/data.xml", worksheetOf("<x:row><x:c t='s'><x:v>0</x:v></x:c></x:row>")}};
    EXPECT_EQ(readPackage(parts).csv(), "found\n");
}

/// A workbook as an accounting program exports it: the names of its entries and of its relationships differ in case.
TEST_F(ReadExcel, FindsPartsWhateverTheCaseOfTheirNames)
{
    Parts parts = dateStyles;
    // The relationships below name these parts in other cases than the entries have, so an exact
    // comparison of names would miss them.
    parts["xl/Styles.xml"] = parts.take("xl/styles.xml");
    parts["xl/Workbook.xml"] = "<workbook><sheets><sheet name='Prices' r:id='rId1'/></sheets></workbook>";
    parts["xl/_rels/Workbook.xml.rels"] =
        "<Relationships><Relationship Id='rId1' Type='x/worksheet' Target='worksheets/sheet1.xml'/>"
        "<Relationship Id='rId2' Type='x/sharedStrings' Target='sharedStrings.xml'/>"
        "<Relationship Id='rId3' Type='x/styles' Target='styles.xml'/></Relationships>";
    parts["xl/SharedStrings.xml"] = "<sst><si><t>Widget</t></si></sst>";
    parts["XL/Worksheets/Sheet1.xml"] =
        worksheetOf("<row><c t='s'><v>0</v></c><c s='1'><v>45292</v></c><c><v>9.5</v></c></row>");
    parts["_rels/.rels"] = "<Relationships><Relationship Id='rId1' Type='x/officeDocument' "
                           "Target='xl/workbook.xml'/></Relationships>";
    const RunResult result = readPackage(parts, "firstLineContainsColumnNames='0'");
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.csv(), "C0,C1,C2\nWidget,20240101,9.5\n");
}

TEST_F(ReadExcel, ReadsPartsInEitherFormOfUtf16)
{
    Parts parts = partsWithRows("<row><c t='s'><v>0</v></c><c><v>1</v></c></row>");
    parts["xl/sharedStrings.xml"] = "<sst><si><t>Größe €</t></si></sst>";
    // The declaration names UTF-16 without the byte order, so the forms without a mark have to be
    // told apart by their bytes.
    for (QString& text : parts)
        text.prepend("<?xml version='1.0' encoding='UTF-16' standalone='yes'?>\r\n");
    for (const PartBytes bytes : {PartBytes::Utf16BigEndian, PartBytes::Utf16LittleEndian,
                                  PartBytes::Utf16BigEndianWithMark, PartBytes::Utf16LittleEndianWithMark}) {
        writePackage("book.xlsx", parts, bytes);
        const RunResult result = run({"<readExcel fileName='book.xlsx' firstLineContainsColumnNames='0'/>"});
        EXPECT_THAT(result, Succeeded()) << static_cast<int>(bytes);
        EXPECT_EQ(result.csv(), "C0,C1\nGröße €,1\n") << static_cast<int>(bytes);
    }
}

/// The package names its main part, which names the rest; the usual names count only where nothing is named.
TEST_F(ReadExcel, TakesThePartsThatThePackageNames)
{
    const QString officeDocument = "<Relationships><Relationship Id='rId1' Type='x/officeDocument' Target='%1'/>"
                                   "</Relationships>";
    // The target starts with a slash and so counts from the package root. The other targets are
    // relative to the workbook, which here is at the top as well.
    const Parts atTheTop = {
        {"_rels/.rels", officeDocument.arg("/workbook.xml")},
        {"workbook.xml", "<workbook><sheets><sheet name='Top' r:id='rId1'/></sheets></workbook>"},
        {"_rels/workbook.xml.rels", "<Relationships><Relationship Id='rId1' Type='x/worksheet' Target='sheet.xml'/>"
                                    "<Relationship Id='rId2' Type='x/sharedStrings' Target='texts.xml'/>"
                                    "</Relationships>"},
        {"texts.xml", "<sst><si><t>top</t></si></sst>"},
        {"sheet.xml", worksheetOf("<row><c t='s'><v>0</v></c></row>")},
        // Not named by anything, so not read.
        {"xl/workbook.xml", "<workbook><sheets><sheet name='Other' r:id='rId1'/></sheets></workbook>"},
    };
    EXPECT_EQ(readPackage(atTheTop, "firstLineContainsColumnNames='0'").csv(), "C0\ntop\n");
    EXPECT_EQ(run({"<readExcelSheets fileName='book.xlsx'/>"}).rows, Rows({{path("book.xlsx"), "Top"}}));

    // A named part that is not there leaves the usual one; a document's main part is no workbook.
    Parts elsewhere = partsOf({{"Usual", "usual"}});
    // The part named here does not exist, and the lookup then turns to the usual xl/workbook.xml.
    elsewhere["_rels/.rels"] = officeDocument.arg("xl/gone.xml");
    EXPECT_EQ(readPackage(elsewhere).csv(), "usual\n");
    writePackage("book.xlsx",
                 {{"_rels/.rels", officeDocument.arg("word/document.xml")}, {"word/document.xml", "<document/>"}});
    EXPECT_THAT(run({"<readExcel fileName='book.xlsx'/>"}), FailedWithStructureError(3));
}

TEST_F(ReadExcel, WarnsOfPartsThatTheWorkbookNamesAndThePackageLacks)
{
    // One cell needs the shared strings, the other the styles. Without these parts the first is
    // missing and the second stays a number, but the table is still read.
    Parts parts = partsWithRows("<row><c t='s'><v>0</v></c><c s='1'><v>45292</v></c></row>");
    parts["xl/_rels/workbook.xml.rels"].replace(
        "</Relationships>", "<Relationship Id='rId8' Type='x/sharedStrings' Target='sharedStrings.xml'/>"
                            "<Relationship Id='rId9' Type='x/styles' Target='/xl/styles.xml'/></Relationships>");
    const RunResult result = readPackage(parts, "firstLineContainsColumnNames='0'");
    const std::string file = "W Excel File " + quotedPath("book.xlsx") + ":";
    EXPECT_THAT(result, WarnedWith(file +
                                   "The styles part 'xl/styles.xml' that the workbook names is missing. Dates may be "
                                   "read as numbers.\n" +
                                   file +
                                   "The part 'xl/sharedStrings.xml' that holds the texts of the workbook is missing. "
                                   "Cells that refer to its texts are read as missing values.\n"));
    EXPECT_EQ(result.csv(), "C0,C1\n,45292\n");
}

TEST_F(ReadExcel, WarnsOfWhatItLeavesOut)
{
    const QString isoDate = "<row><c t='d'><v>2024-01-01</v></c></row>";
    const RunResult unsupported = readPackage(partsWithRows(rowsOf("day") + isoDate.repeated(150)));
    EXPECT_EQ(unsupported.rows.size(), 150);
    EXPECT_FALSE(unsupported.warningFlag);
    // The header is row 1, so the hundredth report concerns row 101. The other 50 cells share one
    // closing line, and none of this sets the warning flag.
    EXPECT_THAT(unsupported.log, EndsWith("W Unsupported cell type: 'd' on row 101\n"
                                          "W Some more Unsupported cell type error not reported\n"));

    // The second batch numbers its rows 2 and 3, so row 2 comes twice. The repeated one is left
    // out with its value 2, and reading goes on with row 3.
    Parts parts = partsWithRows(rowsOf("n\n1") + rowsOf("\n2\n3"));
    parts["xl/styles.xml"] = "<styleSheet><cellXfs>";
    const RunResult result = readPackage(parts);
    EXPECT_THAT(result, WarnedWith("Row 2 is out of order"));
    EXPECT_THAT(result.log, HasSubstr("The styles are damaged"));
    EXPECT_EQ(result.csv(), "n\n1\n3\n");
}

TEST_F(ReadExcel, LeavesOutCellsOutsideTheSheet)
{
    // A cell or row outside the sheet does not move the position: the 3 lands in B, after A1, and
    // the row without a number is row 2. XFD is the last column, so the 100 cells after it lie
    // outside too. The first row sets the two columns, so the 5 in XFD2 is not given either.
    const QString rows = "<row r='1'><c r='A1'><v>1</v></c><c r='ZZZZZZ1'><v>2</v></c><c><v>3</v></c></row>"
                         "<row r='99999999999'><c r='A9'><v>4</v></c></row><row><c r='XFD2'><v>5</v></c>" +
                         QString("<c><v>6</v></c>").repeated(100) + "</row>";
    const RunResult result = readPackage(partsWithRows(rows), "firstLineContainsColumnNames='0'");
    EXPECT_EQ(result.csv(), "C0,C1\n1,3\n,\n");
    const std::string file = "W Excel File " + quotedPath("book.xlsx") + ":";
    EXPECT_THAT(result, WarnedWith(file + "Cell ZZZZZZ1 lies outside the sheet and was left out.\n" + file +
                                   "Row 99999999999 lies outside the sheet and was left out.\n" + file +
                                   "A cell of row 2 lies outside the sheet and was left out.\n"));
    EXPECT_THAT(result.log, EndsWith("\nW Some more cells outside the sheet not reported\n"));
}

TEST_F(ReadExcel, SaysWhereAPackageIsDamaged)
{
    const QString relationships = "xl/_rels/workbook.xml.rels";
    const QString cutAfterTwoRows = "<worksheet><sheetData>" + rowsOf("n\n1");
    // The number tells the place of the damage. Error 15, a worksheet that ends too early, is
    // expected even when the wanted rows lie past the cut, so the part is read to its end whatever
    // range is asked for. With extractURL, a missing or broken worksheet gives 16 instead.
    const struct {
        int number;
        QString part;
        QString content; ///< null: the part is missing
        QString attributes;
    } cases[] = {
        {1, "xl/sharedStrings.xml", "<other/>"},
        {2, "xl/sharedStrings.xml", "<sst><si><t>&bomb;</t></si></sst>"},
        {2, "xl/sharedStrings.xml", "<sst><si><t>cut</t></si>"},
        {3, "xl/workbook.xml"},
        {4, "xl/workbook.xml", "<workbook/>"},
        {5, "xl/workbook.xml", "<workbook><sheets><sheet name=1/>"},
        {6, "xl/workbook.xml", "<workbook><sheets><sheet name=1/>", "sheetMode='1'"},
        {7, relationships},
        {8, relationships, "<other/>"},
        {9, relationships, "<Relationships><Relationship Id>"},
        {12, relationships, "<Relationships/>"},
        {12, firstWorksheet, "<chartsheet/>"},
        {14, firstWorksheet, worksheetOf(rowsOf("n") + "<row><c><v>1</c></row>")},
        {15, firstWorksheet, cutAfterTwoRows},
        {15, firstWorksheet, cutAfterTwoRows, "rowMode='1' rowStart1='9'"},
        {15, firstWorksheet, cutAfterTwoRows, "rowMode='2'"},
        {16, firstWorksheet, {}, "extractURL='1'"},
        {16, firstWorksheet, worksheetOf({}, "<hyperlinks><hyperlink ref>"), "extractURL='1'"},
    };
    for (const auto& c : cases) {
        Parts parts = partsWithRows(rowsOf("n\n1"));
        parts[c.part] = c.content;
        // Cases that leave the content out have a null string and lose the part; an empty string
        // would keep it as an empty part.
        if (c.content.isNull())
            parts.remove(c.part);
        EXPECT_THAT(readPackage(parts, c.attributes), FailedWithStructureError(c.number)) << c.content.toStdString();
    }
}

TEST_F(ReadExcel, SaysWhyItCannotReadAFile)
{
    writeWorkbook("book.xlsx", {{"Data", "n"}});
    python("import gzip, sys\nopen(sys.argv[2], 'wb').write(gzip.compress(open(sys.argv[1], 'rb').read()))",
           {"book.xlsx", "packed.xlsx"});
    // As Office encrypts a package: in a compound file, whose directory names the stream that holds it.
    const std::string compoundFile = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(1016, '\0');
    std::u16string stream = u"EncryptedPackage";
    writeFile("locked.xlsx",
              compoundFile + std::string(reinterpret_cast<const char*>(stream.data()), stream.size() * 2));
    writeFile("other.xlsx", compoundFile);
    // The first 100 bytes keep the zip signature, but the directory at the end of the package is
    // lost.
    writeFile("cut.xlsx", readFile("book.xlsx").substr(0, 100));
    writeFile("text.xlsx", "id;name\n");
    const std::pair<QString, std::string> cases[] = {
        {"packed.xlsx", "it is compressed with gzip: unpack it first."},
        {"locked.xlsx", "it is encrypted with a password."},
        {"other.xlsx", "it is a compound file, as .xls workbooks are: readExcelOld reads those."},
        {"cut.xlsx", "it is a zip package, but a damaged one."},
        {"text.xlsx", "it is no zip package, and so no .xlsx workbook."},
    };
    for (const auto& [file, reason] : cases) {
        EXPECT_THAT(run({"<readExcel fileName='" + file + "' abortIfMissing='0'/>"}),
                    WarnedWith("Warning: The Excel file " + quotedPath(file) + " cannot be read\nReason: " + reason));
    }

    // An .xls workbook holds its theme as a zip package, which a small one shows where a package ends.
    writePackage("theme.zip", {{"theme/theme/theme1.xml", "<theme/>"}});
    // This opens as a zip package, since its end is found near the end of the file, and then fails
    // for want of a workbook. The reason has to come from the first bytes, which are those of a
    // compound file.
    writeFile("themed.xlsx", compoundFile + readFile("theme.zip") + std::string(512, '\0'));
    EXPECT_THAT(run({"<readExcel fileName='themed.xlsx'/>"}),
                FailedWith("Structure Error (3). File is corrupted?\nReason: it is a compound file, as .xls workbooks "
                           "are: readExcelOld reads those."));
    // A proper zip package without a workbook gets the same error but no reason, as the kind of
    // file is not what is wrong.
    writePackage("document.xlsx", {{"word/document.xml", "<document/>"}});
    EXPECT_THAT(run({"<readExcel fileName='document.xlsx'/>"}).log, testing::Not(testing::HasSubstr("Reason")));
}

TEST_F(ReadExcel, TestsTheChecksumEvenFarBehindTheLastRow)
{
    Parts parts = partsWithRows({});
    // Four million blanks follow the rows, so the rows are complete long before the end of the
    // part, where the checksum can be tested.
    parts[firstWorksheet] = worksheetOf(rowsOf("n\n1"), QString(4'000'000, ' '));
    writePackage("book.xlsx", parts);
    // One bit of the stored checksum is flipped wherever it occurs, while the data stay intact.
    // The XML is therefore sound to its end, and only the checksum tells that something is wrong.
    python(R"(
import struct, zipfile
checksum = zipfile.ZipFile('book.xlsx').getinfo('xl/worksheets/sheet1.xml').CRC
damaged = open('book.xlsx', 'rb').read().replace(struct.pack('<I', checksum), struct.pack('<I', checksum ^ 1))
open('book.xlsx', 'wb').write(damaged))");
    EXPECT_THAT(run({"<readExcel fileName='book.xlsx'/>"}), FailedWithStructureError(15));
}

TEST_F(ReadExcel, HoldsNoRunOfBlanksInMemory)
{
    // The small package lends its other parts to the large one. A run is 7 bytes repeated 0x200000
    // times, 14 MiB, and one follows each of the 13 pieces, also inside tags, so the worksheet
    // comes to 182 MiB.
    writePackage("small.xlsx", partsWithRows({}));
    python(R"(
import zipfile
sheet = 'xl/worksheets/sheet1.xml'
run = b'  \t\r\n \n' * 0x200000
pieces = [b'<worksheet>', b'<sheetData>', b'<row', b"r='1'>", b"<c t='inlineStr'>", b'<is><t>n</t></is>', b'</c>',
          b'</row>', b'<row><c', b'><v>1</v></c></row>', b'<row><c><v>2</v></c>', b'</row></sheetData>', b'</worksheet>']
with zipfile.ZipFile('small.xlsx') as small, zipfile.ZipFile('book.xlsx', 'w', zipfile.ZIP_DEFLATED) as book:
    for info in small.infolist():
        if info.filename != sheet:
            book.writestr(info.filename, small.read(info))
    with book.open(sheet, 'w', force_zip64=True) as part:
        for piece in pieces:
            part.write(piece)
            part.write(run)
)");
    // Taken after the package is written and just before the read, so that the difference belongs
    // to the read. It has to stay under 32 MiB, far less than the worksheet.
    const std::int64_t before = peakMemoryBytes();
    const RunResult result = run({"<readExcel fileName='book.xlsx'/>"});
    if constexpr (peakMemoryIsMeaningful) {
        EXPECT_LT(peakMemoryBytes() - before, 0x2000000);
    }
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.csv(), "n\n1\n2\n");
}

} // namespace
