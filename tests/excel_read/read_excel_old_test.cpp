/*
 * Runs readExcelOld over .xls workbooks made on the spot and compares the rows, the CSV text or
 * the log. A workbook comes from xlwt, from the fixture's table helper, or byte by byte from
 * Python. Where xlwt cannot produce a case, bytes of a finished file are altered in place, so
 * those tests depend on how it lays out records and sectors. A new book.xls replaces the one
 * before, so reads and writes must keep their order.
 */
#include "workbook_test.h"

using namespace std::string_literals;

namespace {

// Ties read() to book.xls, so a test writes its workbook under that name first. Tests with other
// file names call run() themselves.
class ReadExcelOld : public WorkbookTest {
protected:
    RunResult read(const QString& attributes = {})
    {
        return run({"<readExcelOld fileName='book.xls' " + attributes + "/>"});
    }
};

// The format code decides between date, time and both; seconds appear although no code asks for
// them. 45292 is 2024-01-01, and .25 of a day adds six hours.
TEST_F(ReadExcelOld, SpellsNumbersAndDates)
{
    writeXls("book.xls", R"(
sheet = book.add_sheet('Data')
for column, (value, code) in enumerate([(-42, '0'), (0.1, '0.0'), (1e300, '0'), (1 / 3, '0'), (45292, 'yyyy-mm-dd'),
                                        (45292.25, 'yyyy-mm-dd hh:mm'), (0.5, 'hh:mm')]):
    sheet.write(0, column, value, xlwt.easyxf(num_format_str=code)))");
    EXPECT_EQ(read("firstLineContainsColumnNames='0'").rows,
              Rows({{"-42", "0.1", "1e+300", "0.3333333333333333", "2024-01-01", "2024-01-01 06:00:00", "12:00:00"}}));
}

TEST_F(ReadExcelOld, SpellsDatesAsReadExcelCountsThem)
{
    // Days before 1900 count back from 1899-12-30, Excel's 29 February 1900 is as Excel shows it, and a time that
    // rounds up to midnight belongs to the next day. Side by side, the first three are one record of several numbers.
    const QString cells = R"(
for column, (value, code) in enumerate([(-18260, 'yyyy-mm-dd'), (-1, 'yyyy-mm-dd'), (60, 'yyyy-mm-dd'),
                                        (0.999999, 'hh:mm:ss'), (36161 + 86399.6 / 86400, 'yyyy-mm-dd hh:mm'),
                                        (73110, 'yyyy-mm-dd'), (61, 'yyyy-mm-dd'), (7, '0')]):
    sheet.write(0, column, value, xlwt.easyxf(num_format_str=code)))";
    writeXls("book.xls", "sheet = book.add_sheet('Data')" + cells);
    // 36161 is 1999-01-01, and 86399.6 / 86400 is 23:59:59.6, which rounds up and carries into
    // 1999-01-02. The bare time 0.999999 is 86399.9 seconds: it has no day to carry into and wraps
    // to 00:00:00.
    EXPECT_EQ(read("firstLineContainsColumnNames='0'").rows,
              Rows({{"1850-01-01", "1899-12-29", "1900-02-29", "00:00:00", "1999-01-02 00:00:00", "2100-03-01",
                     "1900-03-01", "7"}}));
    writeXls("book.xls", "book.dates_1904 = True\nsheet = book.add_sheet('Data')" + cells);
    // Serial 0 is now 1904-01-01, so -1 is the day before. 1904 is a real leap year: 31 and 29
    // days bring 60 to 1 March, with no invented day between.
    EXPECT_EQ(read("firstLineContainsColumnNames='0'").rows.value(0).mid(0, 3),
              QStringList({"1854-01-02", "1903-12-31", "1904-03-01"}));
}

// 2958465 is 9999-12-31, and its fraction rounds into the year 10000; -693593 would be 0001-01-01,
// one day above the last value. Formats with a date then give the number, while a time alone needs
// no day and is still spelled.
TEST_F(ReadExcelOld, RoundsOntoExcelsLeapDayAndGivesTheNumberOutsideTheCalendar)
{
    // A time that rounds up onto 29 February 1900, or off it, moves with the day. After 9999-12-31 23:59:59, where
    // 23:59:59.997 rounds to, and before year 1, there is no date to spell.
    writeXls("book.xls", R"(
sheet = book.add_sheet('Data')
for row, value in enumerate([59.99999999, 60.5, 60.99999999, 2958465.999999965, -693594]):
    for column, code in enumerate(['yyyy-mm-dd', 'yyyy-mm-dd hh:mm:ss', 'hh:mm:ss']):
        sheet.write(row, column, value, xlwt.easyxf(num_format_str=code)))");
    EXPECT_EQ(read("firstLineContainsColumnNames='0'").rows,
              Rows({{"1900-02-29", "1900-02-29 00:00:00", "00:00:00"},
                    {"1900-02-29", "1900-02-29 12:00:00", "12:00:00"},
                    {"1900-03-01", "1900-03-01 00:00:00", "00:00:00"},
                    {"2958465.999999965", "2958465.999999965", "00:00:00"},
                    {"-693594", "-693594", "00:00:00"}}));
}

// Hours are the serial times 24: 1.5 gives 36, -1.25 gives -30 and 100 / 3 gives 800. Without
// square brackets whole days are dropped, so the same 1.5 under h:mm is 12:00:00.
TEST_F(ReadExcelOld, GivesDurationsWithAllTheirHours)
{
    // Apart, the values are RK and number records; side by side, neighbouring RK values share one record.
    // [h]:mm:ss is a built-in format, which the workbook does not spell out.
    writeXls("book.xls", R"(
sheet = book.add_sheet('Data')
for column, (value, code) in enumerate([(1.5, '[h]:mm'), (-1.25, '[mm]:ss'), (100 / 3, '[h]:mm:ss'), (1.5, 'h:mm')]):
    sheet.write(0, 2 * column, value, xlwt.easyxf(num_format_str=code))
    sheet.write(1, column, value, xlwt.easyxf(num_format_str=code)))");
    EXPECT_EQ(read("firstLineContainsColumnNames='0'").csv(),
              "C0,C1,C2,C3,C4,C5,C6\n36:00:00,,-30:00:00,,800:00:00,,12:00:00\n"
              "36:00:00,-30:00:00,800:00:00,12:00:00,,,\n");
}

TEST_F(ReadExcelOld, CountsRowsFromZero)
{
    writeWorkbook("book.xls", {{"Data", "a\nb\nc\n\nd"}});
    // Both rowStart2 and rowEnd are included, and rowNumber counts the header: two rows from 1 are
    // the header b and the row c. A blank header row names its column C0. '@' is the character
    // before 'A', so the last range starts one column before the sheet, and that column is filled
    // with the error replacement, header included.
    const std::pair<QString, std::string> cases[] = {
        {"rowMode='1' rowStart1='1'", "b\nc\n\nd\n"},
        {"rowMode='2' rowStart2='0' rowEnd='2'", "a\nb\nc\n"},
        {"rowMode='2' rowStart2='2' rowEnd='99'", "c\n\nd\n"},
        {"rowMode='3' rowStart3='1' rowNumber='2'", "b\nc\n"},
        {"rowMode='1' rowStart1='3'", "C0\nd\n"},
        {"rowMode='1' rowStart1='3' firstLineContainsColumnNames='0'", "C0\n\nd\n"},
        {"columnMode='2' columnNumber='9' ecc='4'", "a\nb\nc\n\nd\n"},
        {"columnMode='1' columnStart1='@' rowMode='3' rowNumber='2' ecc='4'", "#N/A,b\n#N/A,c\n"},
    };
    for (const auto& [attributes, csv] : cases)
        EXPECT_EQ(read(attributes).csv(), csv) << attributes.toStdString();
    // A range past the last row, or one that runs backwards, is no error: the result is a table
    // without columns.
    for (const QString attributes : {"rowMode='1' rowStart1='5'", "columnMode='1' columnStart1='B' columnEnd='A'"}) {
        const RunResult result = read(attributes);
        EXPECT_THAT(result, Succeeded());
        EXPECT_EQ(result.columns, QStringList());
    }
    EXPECT_THAT(read("sheetIdx='0'"), WarnedWith("Could not find the sheet number 0"));
}

// The formatted cell is in row 999, the last value in row 3. Modes without an end stop at row 3,
// so a start at row 4 gives nothing.
TEST_F(ReadExcelOld, EndsWithTheLastRowThatHoldsAValue)
{
    // A cell of formats alone, as programs write them far below the values, often down to the last row of the sheet,
    // stretches the sheet's dimensions.
    writeXls("book.xls", R"(
sheet = book.add_sheet('Data')
for row, value in [(0, 'a'), (1, 'b'), (3, 'c')]:
    sheet.write(row, 0, value)
sheet.write(999, 0, '', xlwt.easyxf('font: bold on')))");
    const std::pair<QString, std::string> cases[] = {
        {"", "a\nb\n\nc\n"},
        {"rowMode='1' rowStart1='1'", "b\n\nc\n"},
        {"rowMode='1' rowStart1='2' firstLineContainsColumnNames='0'", "C0\n\nc\n"},
        {"rowMode='1' rowStart1='4'", ""},
        // An explicit last row is still filled up to.
        {"rowMode='2' rowStart2='1' rowEnd='5'", "b\n\nc\n\n\n"},
        {"rowMode='3' rowStart3='3' rowNumber='3'", "c\n\n\n"},
    };
    for (const auto& [attributes, csv] : cases)
        EXPECT_EQ(read(attributes).csv(), csv) << attributes.toStdString();
}

// give() finds a formula record by its type 6, row and column, and overwrites the 8 bytes of its
// result, 10 bytes in: 4 of record header, then row, column and format. special() builds results
// that are no numbers, marked by 0xFFFF at the end: kind 0 is text, 1 a truth value, 2 an error, 3
// blank. The STRING record takes 4 + 2 + 1 + 11 = 18 bytes, as many as the number record it
// replaces, so nothing behind it moves.
TEST_F(ReadExcelOld, GivesWhatFormulasGaveAndErrorValues)
{
    // xlwt stores 0 as every result: the records get the results that Excel would store, and a text result the STRING
    // record that follows its formula, in the place of the number record after it.
    python(R"(
import re, struct, sys, xlwt
book = xlwt.Workbook()
book.add_sheet('Other').write(5, 5, xlwt.Formula('1+1'))
sheet = book.add_sheet('Data')
for column, name in enumerate(['number', 'truth', 'error', 'blank', 'text']):
    sheet.write(0, column, name)
    sheet.write(1, column, xlwt.Formula('1+1'))
sheet.write(1, 5, 1 / 3)
sheet.row(2).set_cell_error(0, '#DIV/0!')
sheet.write(2, 1, True)
book.save(sys.argv[1])

data = bytearray(open(sys.argv[1], 'rb').read())
def give(row, column, result):
    start = re.search(b'\\x06\\0..' + re.escape(struct.pack('<HH', row, column)), data, re.DOTALL).start() + 10
    data[start:start + 8] = result
special = lambda kind, value: bytes([kind, 0, value, 0, 0, 0, 0xFF, 0xFF])
give(5, 5, struct.pack('<d', 99))
give(1, 0, struct.pack('<d', 2.5))
give(1, 1, special(1, 1))
give(1, 2, special(2, 7))
give(1, 3, special(3, 0))
give(1, 4, special(0, 0))
number = data.find(struct.pack('<HHHH', 0x203, 14, 1, 5))
data[number:number + 18] = struct.pack('<HHHB', 0x207, 14, 11, 0) + 'Café crèmes'.encode('latin-1')
open(sys.argv[1], 'wb').write(data))",
           {"book.xls"});
    EXPECT_EQ(read("sheetIdx='2'").csv(), "number,truth,error,blank,text\n2.5,1,,\"\",Café crèmes\n,1,,,\n");
    // The replacement applies to the #DIV/0! cell alone; cells without content stay missing. Index
    // 1 is sheet row 2, as the header is not among the rows.
    EXPECT_EQ(read("sheetIdx='2' ecc='4'").rows.value(1), QStringList({"#N/A", "1", {}, {}, {}}));
    // The one cell of this sheet is F6. The blank rows and columns before it are not given, so it
    // becomes the first row of C0.
    EXPECT_EQ(read("firstLineContainsColumnNames='0'").csv(), "C0\n99\n");
}

// The container has its allocation table in sector 0, the directory in sector 1 and the stream
// from sector 2 on. The globals are built twice: the sheet's offset is their length, which does
// not depend on the offset written into them, so a pass with 0 measures it. Sixteen format records
// are there because cells refer to format 15. xlrd reads the files back first, so a mistake in the
// builder fails there.
TEST_F(ReadExcelOld, ReadsTextsInRichText)
{
    // Neither xlwt nor FreeXL knows cells of formatted text: the records are written here, into the least container
    // that holds them. Before BIFF8, texts are in the workbook's code page.
    python(R"(
import struct, sys, xlrd

def record(kind, body=b''):
    return struct.pack('<HH', kind, len(body)) + body

def compound_file(name, stream):
    """Sectors of 512 bytes: the allocation table, the directory, then the stream."""
    end, free = 0xFFFFFFFE, 0xFFFFFFFF
    stream += bytes(max(4096 - len(stream), -len(stream) % 512))  # a shorter one would belong in the mini stream
    table = [0xFFFFFFFD, end] + list(range(3, 2 + len(stream) // 512)) + [end]
    header = (b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + bytes(16) + struct.pack('<5H6x9I', 0x3E, 3, 0xFFFE, 9, 6, 0, 1, 1,
              0, 4096, end, 0, end, 0) + struct.pack('<I', 0) + b'\xFF' * 4 * 108)
    def entry(name, kind, child, start, size):
        encoded = (name + '\0').encode('utf-16-le') if name else b''
        return encoded.ljust(64, b'\0') + struct.pack('<HBB3I36xIII', len(encoded), kind, 1, free, free, child, start,
                                                      size, 0)
    directory = entry('Root Entry', 5, 1, end, 0) + entry(name, 2, free, 2, len(stream)) + entry('', 0, free, 0, 0) * 2
    return header + struct.pack('<128I', *(table + [free] * (128 - len(table)))) + directory + stream

def workbook(biff8, rows):
    """One sheet, Data, in code page 1251: column A in rich text, B in plain text."""
    def text(value):
        if biff8:
            return struct.pack('<HB', len(value), 1) + value.encode('utf-16-le')
        data = value.encode('cp1251')
        return struct.pack('<H', len(data)) + data
    runs = struct.pack('<H8x', 2) if biff8 else struct.pack('<B4x', 2)
    cells = b''
    for row, (rich, plain) in enumerate(rows):
        cells += record(0xD6, struct.pack('<3H', row, 0, 15) + text(rich) + runs)
        if plain:
            cells += record(0x204, struct.pack('<3H', row, 1, 15) + text(plain))
    version = 0x600 if biff8 else 0x500
    bof = lambda kind: record(0x809, struct.pack('<4H', version, kind, 0, 0) + bytes(8 if biff8 else 0))
    dimensions = struct.pack('<2I3H' if biff8 else '<5H', 0, len(rows), 0, 2, 0)
    sheet = bof(0x10) + record(0x200, dimensions) + cells + record(0xA)
    name = (b'\4\0' if biff8 else b'\4') + b'Data'
    globals_ = lambda at: (bof(5) + record(0x42, struct.pack('<H', 1251)) + record(0xE0, bytes(20 if biff8 else 16)) * 16
                           + record(0x85, struct.pack('<I2x', at) + name) + record(0xA))
    return compound_file('Workbook' if biff8 else 'Book', globals_(len(globals_(0))) + sheet)

rows = [('Имя', 'Город'), ('Ёжик в тумане', 'Москва'), ('Борщ № 5', '')]
for path, biff8 in zip(sys.argv[1:], [False, True]):
    open(path, 'wb').write(workbook(biff8, rows))
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    assert [tuple(sheet.row_values(row)) for row in range(sheet.nrows)] == rows, path)",
           {"biff5.xls", "biff8.xls"});
    for (const QString file : {"biff5.xls", "biff8.xls"}) {
        EXPECT_EQ(run({"<readExcelOld fileName='" + file + "'/>"}).csv(),
                  "Имя,Город\nЁжик в тумане,Москва\nБорщ № 5,\n")
            << file.toStdString();
    }
}

TEST_F(ReadExcelOld, FollowsSharedStringsAcrossRecords)
{
    // The strings take over 90 KB, odd rows at two bytes a letter. A record holds at most 8224
    // bytes, so the string table runs on through CONTINUE records.
    writeXls("book.xls", R"(
sheet = book.add_sheet('Data')
for row in range(600):
    sheet.write(row, 0, str(row) + 'aЖ'[row % 2] * 100))");
    const Rows rows = read("firstLineContainsColumnNames='0'").rows;
    // This must stop the test, as last() may not be called on an empty list.
    ASSERT_EQ(rows.size(), 600);
    EXPECT_EQ(rows.last().first(), "599" + QString(100, u'Ж'));
}

TEST_F(ReadExcelOld, TreatsWhatWouldBreakTheLibraryAsUnreadable)
{
    writeWorkbook("book.xls", {{"One", "name\n0.123456"}, {"Two", "n"}});
    const std::string sound = readFile("book.xls");
    // Record type 0x203 and length 14, low byte first. Without the s suffix the string would end
    // at its first zero byte.
    const std::string numberRecord = "\x03\x02\x0E\0"s;
    // In the cases, 0x2F is the record that announces encryption, and the label takes the first
    // bytes of the number as its text length. Among the sector links, 3 becomes 1, which turns the
    // chain back on itself. 0x12 is the 18 bytes of "Workbook" and its final zero in UTF-16.
    const struct {
        std::string what;
        std::string before;
        std::string after;
    } cases[] = {
        {"a record that is too long", numberRecord, "\x03\x02\xFF\0"s},
        {"a record too long for the library", numberRecord, "\x03\x02\xFF\x7F"s},
        {"a label longer than its record", numberRecord, "\x04\x02\x0E\0"s},
        {"second dimensions", numberRecord, "\0\x02\x0E\0"s},
        {"encryption", numberRecord, "\x2F\0\x0E\0"s},
        {"padding in place of rows", numberRecord, "\0\0\0\0"s},
        {"a sheet that never comes", "\x09\x08\x10\0\0\x06\x10\0"s, "\0\0\0\0\0\0\0\0"s},
        {"a loop of sectors", "\x02\0\0\0\x03\0\0\0\x04\0\0\0"s, "\x02\0\0\0\x01\0\0\0\x04\0\0\0"s},
        {"an overlong stream name", "\x12\0\x02\x01"s, "\xFF\xFF\x02\x01"s},
    };
    const std::string damaged = " cannot be read\nReason: it is damaged, or laid out in a way that FreeXL cannot";
    for (const auto& c : cases) {
        // The new bytes are as long as the old, so nothing moves. If the pattern is not found,
        // replace() throws, and the case cannot pass on an unaltered file. A fresh copy keeps
        // damage from adding up.
        writeFile("book.xls", std::string(sound).replace(sound.rfind(c.before), c.after.size(), c.after));
        const std::string reason = c.what == "encryption" ? " cannot be read\nReason: it is encrypted" : damaged;
        EXPECT_THAT(read(), FailedWith("The Excel file " + quotedPath("book.xls") + reason)) << c.what;
    }

    // The first sector and the size in the directory entry of the workbook stream.
    std::string withoutSectors = sound;
    // Counted from the name, with which the entry begins. The eight bytes are the first sector,
    // set to the end-of-chain mark 0xFFFFFFFE, and the size, set to 0.
    constexpr std::size_t firstSectorOfEntry = 0x74;
    withoutSectors.replace(sound.find(std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16)) + firstSectorOfEntry, 8,
                           "\xFE\xFF\xFF\xFF\0\0\0\0"s);
    writeFile("book.xls", withoutSectors);
    EXPECT_THAT(read(), FailedWith("The Excel file " + quotedPath("book.xls") + damaged)) << "a stream without sectors";

    writeXls("book.xls", "book.add_sheet('Data').write(0, 0, 'Ж' * 30000)");
    EXPECT_THAT(read(), FailedWith("The Excel file " + quotedPath("book.xls") + damaged))
        << "a string over three records";
}

TEST_F(ReadExcelOld, GivesEachCellItsSharedStringWhenManyCellsShowIt)
{
    // Cells of the same shared string take one converted text; those of a string seen once take their own.
    const QString words[] = {"alpha", "Björk", "王", "alpha ", "ǅ"};
    QString values = "word,pair,once";
    // A word recurs every 5 rows and a pair every 10. Row 13 gets "alpha ", then "ǅBjörk" (39 % 5
    // = 4, 13 % 2 = 1), then "once 13".
    for (int row = 0; row < 60; ++row)
        values +=
            QString("\n%1,%2,once %3").arg(words[row % 5], words[row * 3 % 5] + words[row % 2], QString::number(row));
    writeWorkbook("book.xls", {{"Data", values}});
    EXPECT_EQ(QString::fromStdString(read().csv()), values + "\n");
}

TEST_F(ReadExcelOld, FollowsAStreamWhoseSectorsAreOutOfOrder)
{
    writeWorkbook("book.xls", {{"Data", "name\nBjörk\n0.25"}});
    const std::string inOrder = read().csv();
    ASSERT_EQ(inOrder, "name\nBjörk\n0.25\n");

    // Swap the first two sectors of the workbook stream, and their links in the allocation table.
    std::string file = readFile("book.xls");
    constexpr std::size_t sectorBytes = 512;
    // The header fills the first 512 bytes, so sector 0 starts at 512.
    const auto offsetOf = [](std::uint32_t sector) { return (std::size_t{sector} + 1) * sectorBytes; };
    const auto get = [&](std::size_t offset) { return loadUnaligned<std::uint32_t>(file.data() + offset); };
    const auto put = [&](std::size_t offset, std::uint32_t value) { std::memcpy(file.data() + offset, &value, 4); };
    // The header holds the first sector of the allocation table at 0x4C and that of the directory
    // at 0x30. Directory entries take 128 bytes and the root comes first, so the workbook is the
    // second.
    const std::size_t fat = offsetOf(get(0x4C));
    const std::size_t entry = offsetOf(get(0x30)) + 128;
    ASSERT_EQ(file.substr(entry, 16), std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
    const std::uint32_t first = get(entry + 0x74);
    const std::uint32_t second = get(fat + 4 * first);
    const std::uint32_t third = get(fat + 4 * second);
    // The swap takes the bytes from one sector's start to the other's as one sector, which holds
    // only for neighbours.
    ASSERT_EQ(second, first + 1);
    std::swap_ranges(file.begin() + offsetOf(first), file.begin() + offsetOf(second), file.begin() + offsetOf(second));
    // With sectors 0, 1 and 2, the entry now starts at 1, link 1 leads to 0 and link 0 to 2. The
    // old links had to be read before these writes replace them.
    put(entry + 0x74, second);
    put(fat + 4 * second, first);
    put(fat + 4 * first, third);
    writeFile("book.xls", file);
    EXPECT_EQ(read().csv(), inOrder);
}

TEST_F(ReadExcelOld, SaysWhyItCannotReadAFile)
{
    writeWorkbook("book.xlsx", {{"Data", "n"}});
    writeFile("text.xls", "id;name\n");
    writeFile("empty.xls", "");
    const std::pair<QString, std::string> cases[] = {
        {"book.xlsx", "it is a zip package, as .xlsx workbooks are: readExcel reads those."},
        {"text.xls", "it is no .xls workbook."},
        {"empty.xls", "it is empty."},
    };
    for (const auto& [file, reason] : cases) {
        EXPECT_THAT(run({"<readExcelOld fileName='" + file + "'/>"}),
                    FailedWith("Error: The Excel file " + quotedPath(file) + " cannot be read\nReason: " + reason));
    }
    // A file that is not there has no content to judge, so no reason may be given.
    EXPECT_THAT(run({"<readExcelOld fileName='gone.xls'/>"}).log, testing::Not(testing::HasSubstr("Reason")));
}

} // namespace
