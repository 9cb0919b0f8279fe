/*
 * Builds DBF tables and memo files byte by byte, reads them through the ReadXBF action, and checks
 * the rows, columns, type letters and warnings or errors that come out. A test joins raw field
 * bytes into records with `active` or `deleted`, wraps them with `dbfTable`, writes the file, and
 * calls `read`, which runs a graph of that single action. Tests of memo texts go through
 * `writeMemoTable` and `expectMemos`, which agree on a fixed layout of three columns. Many tests
 * write `t.dbf` again and again, so a `read` sees the table written last before it, and the order
 * of the statements matters.
 */
#include "dbf_fixture.h"
#include "tests/support/action_test.h"

#include <bit>

using namespace dbf_fixture;
using testing::HasSubstr;

namespace {

// The version byte changes how the same field bytes are read: an eight-byte 'B' field is a double
// under 0x30, while a 'B' field under 0x03 is left out. In 0x83, 0x8B and 0xF5, bit 7 is set; in
// 0x30 it is clear although such a table may have memo fields too.
constexpr std::uint8_t dbase3 = 0x03;
constexpr std::uint8_t dbase3WithMemo = 0x83;
constexpr std::uint8_t dbase4WithMemo = 0x8B;
constexpr std::uint8_t visualFoxPro = 0x30;
constexpr std::uint8_t foxPro2WithMemo = 0xF5;
constexpr std::uint8_t level7 = 0x04;

constexpr std::uint32_t julianDay2000 = 2'451'545; // 2000-01-01
constexpr std::uint32_t msTo123456 = 45'296'789;   // 12:34:56.789

// Copies the bytes in the host's own order, so the default result is little-endian, and the
// reversed one big-endian, only on a little-endian host.
std::string float64(double value, bool isBigEndian = false)
{
    std::string result(sizeof value, '\0');
    std::memcpy(result.data(), &value, sizeof value);
    return isBigEndian ? std::string(result.rbegin(), result.rend()) : result;
}

/// As level 7 stores it: sorting as the numbers do.
std::string level7Double(double value)
{
    constexpr std::uint64_t signBit = std::uint64_t{1} << 63;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // A positive number gets its sign bit flipped, a negative one all its bits, so that comparing
    // the stored bytes from the left orders the numbers. 1.0 goes from 0x3FF0000000000000 to
    // 0xBFF0000000000000, and -2.5 from 0xC004000000000000 to 0x3FFBFFFFFFFFFFFF, which sorts
    // below it. Eight zero bytes could only come from a NaN with all bits set, which leaves them
    // free to mean a missing value.
    const std::uint64_t stored = (bits & signBit) != 0 ? ~bits : bits ^ signBit;
    return bigEndian(static_cast<std::uint32_t>(stored >> 32), 4) + bigEndian(static_cast<std::uint32_t>(stored), 4);
}

class ReadXbf : public ActionTest {
protected:
    // The attributes go into the XML as they stand, so they must come with their own quotes, as in
    // "level7='1'", and already escaped.
    RunResult read(const QString& attributes = {}, const QString& file = "t.dbf")
    {
        return run({QString("<ReadXBF fileName='%1' %2/>").arg(file, attributes)});
    }

    /// A table with one memo field, "id" before it and "after" behind it, whose memo fields hold `references`.
    void writeMemoTable(std::uint8_t version, int memoWidth, const std::vector<std::string>& references,
                        const QString& name = "t.dbf")
    {
        std::vector<std::string> records;
        // The id is the index of the reference and its field is one byte wide, so ten references
        // at most fit. An eleventh would get the id "10" and push the memo field one byte out of
        // place.
        for (std::size_t number = 0; number < references.size(); ++number)
            records.push_back(active(std::to_string(number) + padded(references[number], memoWidth) + "z"));
        writeFile(name, dbfTable(version, {{"id", 'N', 1}, {"memo", 'M', memoWidth}, {"after", 'C', 1}}, records));
    }

    /// Expects the memo texts, in memory and block by block alike.
    void expectMemos(const QStringList& texts, const QString& file = "t.dbf")
    {
        // Both settings must give the same rows, so every memo test covers the two ways of
        // reaching the memo file. The trace tells which one failed.
        for (const QString inRam : {"0", "1"}) {
            SCOPED_TRACE("dbtInRam=" + inRam.toStdString());
            const RunResult result = read("dbtInRam='" + inRam + "'", file);
            EXPECT_THAT(result, Succeeded());
            Rows expected;
            // Rebuilds the id and the "z" that `writeMemoTable` put around the memo. A memo field
            // read with the wrong width would spoil the "z" behind it, even where the text itself
            // came out right.
            for (qsizetype number = 0; number < texts.size(); ++number)
                expected.append({QString::number(number), texts[number], "z"});
            EXPECT_EQ(result.rows, expected);
        }
    }
};

TEST_F(ReadXbf, SavesWhatDiffersFromTheDefaults)
{
    // Every attribute given here has its default value and vanishes when saved, while the file
    // name is written even when empty.
    EXPECT_EQ(saved("<ReadXBF bufferSize='1' encoding='0' useDBT='1' dbtInRam='0' level7='0'/>"),
              "<ReadXBF fileName=''/>\n");
    // No value here is a default, and the attributes stand in the order in which they are saved,
    // so one string serves as both input and expectation. The ampersand must be unescaped on
    // loading and escaped again on saving.
    const std::string everything =
        "<ReadXBF bufferSize='5' encoding='2' useDBT='0' dbtInRam='1' level7='1' fileName='a&amp;b.dbf'/>\n";
    EXPECT_EQ(saved(QString::fromStdString(everything)), everything);
}

TEST_F(ReadXbf, EachTypeOfFieldHasItsCell)
{
    // 'B' is a double to FoxPro, and 'Y' a currency; pictures, null flags and unknown types are left out, and still
    // take their room in the record.
    const std::vector<Field> fields = {
        {"text", 'C', 6}, {"number", 'N', 6},  {"date", 'D', 8},       {"flag", 'L', 1},   {"picture", 'P', 4},
        {"int", 'I', 4},  {"counter", '+', 4}, {"real", 'O', 8},       {"binary", 'B', 8}, {"money", 'Y', 8},
        {"when", 'T', 8}, {"odd", 'X', 2},     {"_NullFlags", '0', 1}, {"last", 'C', 2}};
    // The bytes of number, date, flag, picture and int, in the order of the fields. The int is -1,
    // to be compared with the counter that follows it.
    const std::string common = "  12.5"
                               "20240229"
                               "T"
                               "\1\2\3\4" +
                               littleEndian(0xFFFFFFFF, 4);
    // Covers the fields from real to last. The currency is written as two halves, the low one
    // first: 123456 and then 0xFFFFFFFF, which together make the 64-bit number -2^32 + 123456 =
    // -4294843840, or -429484.384 after division by 10000.
    const std::string rest = float64(-2.5) + float64(1e300) + littleEndian(123456, 4) + littleEndian(0xFFFFFFFF, 4) +
                             littleEndian(julianDay2000, 4) + littleEndian(msTo123456, 4) + "??" +
                             std::string(1, '\0') + "ok";
    // The records differ in their text and counter. The deleted one must not appear, and the
    // counter of the last one is 0xFFFFFFFF, which gives a missing value, whereas the same bytes
    // in the int field give -1.
    writeFile("t.dbf", dbfTable(visualFoxPro, fields,
                                {active(padded("  AB", 6) + common + littleEndian(7, 4) + rest),
                                 deleted(padded("gone", 6) + common + littleEndian(7, 4) + rest),
                                 active(padded("", 6) + common + littleEndian(0xFFFFFFFF, 4) + rest)}));
    const RunResult result = read();
    EXPECT_THAT(result, WarnedWith("has fields that cannot be read, and are left out: picture (P), odd (X)\n"));
    EXPECT_EQ(result.columns, (QStringList{"text", "number", "date", "flag", "int", "counter", "real", "binary",
                                           "money", "when", "last"}));
    // One letter for each column that is kept, in order. The 'N' field and the date arrive as text
    // (U), the flag and the counter as K, and the int, the doubles and the currency as F.
    EXPECT_EQ(result.types, "UUUKFKFFFUU");
    const QString money = "-429484.384"; // -2^32 + 123456 ten-thousandths
    EXPECT_EQ(result.rows,
              (Rows{{"AB", "12.5", "20240229", "1", "-1", "7", "-2.5", "1e+300", money, "20000101 12:34:56", "ok"},
                    {"", "12.5", "20240229", "1", "-1", {}, "-2.5", "1e+300", money, "20000101 12:34:56", "ok"}}));

    // To dBase, 'B' is a binary memo.
    writeFile("t.dbf", dbfTable(dbase3, {{"binary", 'B', 10}, {"last", 'C', 2}}, {active("0000000001ok")}));
    EXPECT_EQ(read().csv(), "last\nok\n");
}

TEST_F(ReadXbf, VisualFoxProVarcharsCurrenciesAndDoubles)
{
    // A varchar that holds less than its width says so in a bit of the null flags, and keeps its length in its last
    // byte. The bits go to the fields in turn: the length bit of a varchar first, then the bit of a field that may be
    // null.
    constexpr std::uint8_t withVarchars = 0x32;
    constexpr char nullable = 0x02;
    // Taken in turn, bit 0 is the length bit of name, bit 1 its null bit, and bit 2 the length bit
    // of code, which cannot be null.
    const std::vector<Field> fields = {{"name", 'V', 6, nullable}, {"code", 'V', 4},  {"price", 'Y', 8},
                                       {"ratio", 'B', 8},          {"photo", 'G', 4}, {"_NullFlags", '0', 1, 0x05}};
    // Splits the count of ten-thousandths into two halves, the low one first. The shift keeps the
    // sign: -15000 becomes 0xFFFFC568 and 0xFFFFFFFF.
    const auto currency = [](std::int64_t units) {
        return littleEndian(static_cast<std::uint32_t>(units), 4) +
               littleEndian(static_cast<std::uint32_t>(units >> 32), 4);
    };
    const std::string noPhoto(4, '\0');
    // Flags of 0x01 say that name is short: its last byte is 3, so "Ann" counts and "zz" is left
    // over. Flags of 0x04 say the same of code, whose last byte 2 leaves "xy", while "Carlos"
    // fills its six bytes. "abcd" is a string of its own because the escape \x03 would otherwise
    // take its letters as further hex digits.
    writeFile(
        "t.dbf",
        dbfTable(withVarchars, fields,
                 {active("Annzz\x03" + std::string("abcd") + currency(19'990'000) + float64(0.25) + noPhoto + "\x01"),
                  active("Carlos" + std::string("xy\0\x02", 4) + currency(-15'000) + float64(-2) + noPhoto + "\x04")}));
    const RunResult result = read();
    EXPECT_THAT(result, WarnedWith("Warning: DBF file '" + path("t.dbf").toStdString() +
                                   "' has fields that cannot be read, and are left out: photo (G)\n"));
    EXPECT_EQ(result.types, "UUFF");
    EXPECT_EQ(result.csv(), "name,code,price,ratio\nAnn,abcd,1999,0.25\nCarlos,xy,-1.5,-2\n");
}

TEST_F(ReadXbf, LogicalLettersAndTextPadding)
{
    // Seven letters for true, five for false, and two that give a missing value. "P" and "p" count
    // as true.
    const std::string letters = "TtYyPp1FfNn0? ";
    std::vector<std::string> records;
    for (const char letter : letters)
        records.push_back(active(std::string(1, letter) + padded("", 5)));
    // White space goes from both ends, tabs and line ends included, and a text stops at its first
    // zero byte, so "AB\0CD" gives "AB" and "\0xy" nothing. The lengths are given because a string
    // made from a bare literal would itself stop at that byte.
    for (const std::string& text : {std::string(" \tAB\r\n"), std::string("AB\0CD", 5), std::string("\0xy", 3)})
        records.push_back(active("T" + padded(text, 5)));
    writeFile("t.dbf", dbfTable(dbase3, {{"flag", 'L', 1}, {"text", 'C', 5}}, records));

    const RunResult result = read();
    ASSERT_THAT(result, Succeeded());
    QStringList flags, texts;
    for (const QStringList& row : result.rows) {
        flags.append(row[0].isNull() ? "-" : row[0]);
        texts.append(row[1]);
    }
    // The last three flags are the "T" of the records with texts; the 14 before them follow
    // `letters`.
    EXPECT_EQ(flags.join(""), "111111100000--111");
    EXPECT_EQ(texts.mid(letters.size()), (QStringList{"AB", "AB", ""}));
    // Qt holds a null string equal to an empty one, so a comparison could not show that a blank
    // text is empty rather than missing.
    EXPECT_FALSE(texts[0].isNull());
}

TEST_F(ReadXbf, DateTimesWrapAtMidnightAndZerosAreMissing)
{
    // A time beyond a day wraps without moving the date: 131,696,789 ms gives 12:34:56 on the same
    // day, and -1000 ms gives 23:59:59, not the evening before. Eight zero bytes and eight blanks
    // both stand for no value.
    const std::vector<std::string> records = {
        active(littleEndian(julianDay2000, 4) + littleEndian(msTo123456 + 86'400'000, 4)),
        active(littleEndian(julianDay2000, 4) + littleEndian(static_cast<std::uint32_t>(-1000), 4)),
        active(std::string(8, '\0')), active(std::string(8, ' '))};
    writeFile("t.dbf", dbfTable(visualFoxPro, {{"when", 'T', 8}}, records));
    // The 789 milliseconds are dropped, not rounded up to 12:34:57.
    EXPECT_EQ(read().rows, (Rows{{"20000101 12:34:56"}, {"20000101 23:59:59"}, {QString()}, {QString()}}));
}

TEST_F(ReadXbf, EncodingsOfNamesAndTexts)
{
    // Latin-1 data, but names in code page 1252.
    writeFile("t.dbf", dbfTable(dbase3, {{"\x80uro", 'C', 3}}, {active("\x80\xE9x")}));
    EXPECT_EQ(read().columns, QStringList{"\u20ACuro"});
    // The byte 0x80 is the euro sign in the name, but the control character U+0080 in the data,
    // which shows that the two are decoded apart.
    EXPECT_EQ(read().rows, (Rows{{"\u0080\u00E9x"}}));

    // The first text is valid UTF-8. The second begins with 0xA9, which cannot start a character
    // in UTF-8; it comes out as U+00A9 with the rest of its text intact, and brings the warning.
    // The literals are split so that the hex escapes do not swallow the letters after them.
    writeFile("t.dbf", dbfTable(dbase3, {{"\xC3\xA9t\xC3\xA9", 'C', 6}},
                                {active("\xF0\x9F\x98\x80"
                                        "ab"),
                                 active("\xA9"
                                        "abcde")}));
    const RunResult utf8 = read("encoding='2'");
    EXPECT_EQ(utf8.columns, QStringList{"\u00E9t\u00E9"});
    EXPECT_EQ(utf8.rows, (Rows{{"\U0001F600ab"}, {"\u00A9abcde"}}));
    EXPECT_THAT(utf8, WarnedWith("holds text that is not valid in the chosen encoding"));

    writeFile("t.dbf", dbfTable(dbase3, {{"name", 'C', 2}}, {active("\xC0\xE1")}));
    // With encoding 1, the code page comes from this variable: in Windows-1251, 0xC0 and 0xE1 are
    // Cyrillic letters.
    qputenv("VARNOQUE_CODE_PAGE", "WINDOWS-1251");
    EXPECT_EQ(read("encoding='1'").rows, (Rows{{"\u0410\u0431"}}));
    // The environment belongs to the whole process, so a value left behind would change what later
    // tests read. A failed EXPECT does not leave the test, so this line is still reached.
    qunsetenv("VARNOQUE_CODE_PAGE");
}

TEST_F(ReadXbf, Level7StoresNumbersSoThatTheySort)
{
    // Days are counted so that 0001-01-01 is day 1, which makes 2000-01-01 day 730120. The stamp
    // is therefore 730120 * 86,400,000 + 45,296,789 = 63,082,413,296,789 ms.
    const double milliseconds = (julianDay2000 - 1'721'425.0) * 86'400'000 + msTo123456;
    // The integers are big-endian with the sign bit flipped: 0x80000007 is 7 and 0x7FFFFFFF is -1.
    // The stamp is a plain big-endian double, without the change that `level7Double` makes.
    const std::string values =
        bigEndian(0x80000007, 4) + bigEndian(0x7FFFFFFF, 4) + level7Double(-2.5) + float64(milliseconds, true);
    // The second record is all zero bytes, which mean a missing value in each of the four types
    // and not the lowest number.
    writeFile(
        "t.dbf",
        dbfTable(level7,
                 {{"a_name_longer_than_eleven_bytes", '+', 4}, {"int", 'I', 4}, {"real", 'O', 8}, {"stamp", '@', 8}},
                 {active(values), active(std::string(24, '\0'))}, Layout::Level7));
    const RunResult result = read("level7='1'");
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.columns, (QStringList{"a_name_longer_than_eleven_bytes", "int", "real", "stamp"}));
    EXPECT_EQ(result.types, "KFFU");
    EXPECT_EQ(result.rows, (Rows{{"7", "-1", "-2.5", "20000101 12:34:56"}, {{}, {}, {}, {}}}));

    std::vector<std::string> records;
    // Takes numbers through both branches of the encoding, including the two zeros, which are
    // stored differently: 0.0 as 0x8000000000000000 and -0.0 as 0x7FFFFFFFFFFFFFFF.
    for (const double value : {-199.99, -74.62, 43.65, 150.48, 0.0, -0.0, -1e300})
        records.push_back(active(level7Double(value)));
    writeFile("t.dbf", dbfTable(level7, {{"real", 'O', 8}}, records, Layout::Level7));
    EXPECT_EQ(read("level7='1'").csv(), "real\n-199.99\n-74.62\n43.65\n150.48\n0\n-0\n-1e+300\n");

    // The table on disk is still the one of level 7. Without the attribute the action must refuse
    // it rather than read its header by the older layout.
    EXPECT_THAT(read(), FailedWith("not that of a dBase table below level 7"));
}

TEST_F(ReadXbf, FoxProMemosCountAllOfTheirLength)
{
    // The length is 0x00010004, more than 16 bits can hold. A reader that took only the low half
    // would give four letters.
    const std::string longText(65'540, 'x');
    // Block numbers count from the start of the file, header included, so with blocks of 64 bytes,
    // block 8 begins at byte 512.
    writeFile(
        "t.fpt",
        memoFile(fptHeader(64), 64,
                 {{8, fptBlock(" kept whole\r\n")}, {9, fptBlock(std::string("a\0b", 3))}, {10, fptBlock(longText)}}));
    // A reference of 0 points to no text and needs no block. The others are binary numbers of four
    // bytes.
    writeMemoTable(visualFoxPro, 4, {littleEndian(8, 4), littleEndian(0, 4), littleEndian(9, 4), littleEndian(10, 4)});
    // FoxPro texts come out untouched, with their leading blank, their line end and a zero byte in
    // the middle.
    expectMemos({" kept whole\r\n", "", QString::fromLatin1("a\0b", 3), QString::fromStdString(longText)});

    // FoxPro 2 spells the block number in a field of ten.
    writeMemoTable(foxPro2WithMemo, 10, {"         8", "          ", "9"});
    expectMemos({" kept whole\r\n", "", QString::fromLatin1("a\0b", 3)});
}

TEST_F(ReadXbf, DbaseMemosEndAtTheirMarksOrTheirLength)
{
    // The first end mark is the last byte of block 4 and the second the first byte of block 5. The
    // text must stop at the first, without the mark and without the "n"s behind it.
    const std::string twoBlocks = std::string(511, 'y') + "\x1A" + "\x1A" + std::string(511, 'n');
    // The 700 letters run from block 2 into block 3, and `twoBlocks` fills blocks 4 and 5, so the
    // next texts begin at 4 and 6.
    writeFile("t.dbt", memoFile(dbase3Header(), 512,
                                {{1, dbase3Block("  Hello world \r\n")},
                                 {2, dbase3Block(std::string(700, 'x'))},
                                 {4, twoBlocks},
                                 {6, dbase3Block("b")}}));
    // The numbers may stand at either end of their field. A blank field and a 0 refer to no text.
    writeMemoTable(dbase3WithMemo, 10, {"         1", "2", "4", "6", "", "  0"});
    // Unlike those of FoxPro, dBase texts lose the white space around them.
    expectMemos({"Hello world", QString(700, 'x'), QString(511, 'y'), "b", "", {}});

    writeFile("t.dbt", memoFile(dbase4Header(64), 64, {{1, dbase4Block("First\r\n")}, {2, dbase4Block("x")}}));
    writeMemoTable(dbase4WithMemo, 10, {"1", "2"});
    expectMemos({"First", "x"});
}

TEST_F(ReadXbf, MemoFilesAreFoundWhateverTheirCaseAndPacking)
{
    writeMemoTable(visualFoxPro, 4, {littleEndian(8, 4)}, "calls.dbf");
    writeFile("calls.FPT", memoFile(fptHeader(64), 64, {{8, fptBlock("found")}}));
    expectMemos({"found"}, "calls.dbf");

    // A packed file is read through to its end, though it is shorter packed than unpacked.
    const std::string text(5000, 'a');
    writeFile("p.fpt", memoFile(fptHeader(64), 64, {{8, fptBlock(text)}}));
    writeMemoTable(visualFoxPro, 4, {littleEndian(8, 4)}, "p.dbf");
    // gzip replaces both files with packed ones, so the table and its memo file can only be read
    // unpacked. Without them the check below would mean nothing, hence the ASSERT.
    ASSERT_EQ(runProgram("gzip", {"p.dbf", "p.fpt"}).exitCode, 0);
    expectMemos({QString::fromStdString(text)}, "p.dbf.gz");

    // The first file of a package, behind its folders.
    writeMemoTable(visualFoxPro, 4, {littleEndian(8, 4)}, "z.dbf");
    python("import zipfile\nwith zipfile.ZipFile('z.zip', 'w') as z:\n    z.mkdir('export')\n    z.write('z.dbf', "
           "'export/z.dbf')");
    // The package holds no memo file, so the row arrives with its memo missing.
    EXPECT_EQ(read({}, "z.zip").rows, (Rows{{"0", {}, "z"}}));

    // A memo file of less than two blocks still holds a text.
    writeFile("s.fpt", memoFile(fptHeader(512), 512, {{1, fptBlock("short")}}));
    writeMemoTable(visualFoxPro, 4, {littleEndian(1, 4)}, "s.dbf");
    expectMemos({"short"}, "s.dbf");
}

TEST_F(ReadXbf, MissingMemoFileGivesMissingTextsAndAWarning)
{
    writeMemoTable(dbase3WithMemo, 10, {"1"});
    const RunResult result = read();
    EXPECT_THAT(result, WarnedWith("Warning: cannot open memo file\nDBF file '" + path("t.dbf").toStdString()));
    EXPECT_EQ(result.rows, (Rows{{"0", {}, "z"}}));

    // Visual FoxPro leaves bit 7 clear, but a table with memo fields needs its memo file all the same.
    writeMemoTable(visualFoxPro, 4, {littleEndian(1, 4)});
    EXPECT_THAT(read(), WarnedWith("Warning: cannot open memo file\n"));
    // A table without memo fields must not ask for a memo file.
    writeFile("t.dbf", dbfTable(dbase3, {{"id", 'N', 1}}, {active("1")}));
    EXPECT_THAT(read(), Succeeded());

    writeFile("t.dbt", memoFile(dbase3Header(), 512, {{1, dbase3Block("x")}}));
    // Block 9 lies beyond the only text in the memo file, which is a different case from a missing
    // file and has its own warning.
    writeMemoTable(dbase3WithMemo, 10, {"1", "9"});
    EXPECT_THAT(read(), WarnedWith("lacks texts that its table refers to"));
}

TEST_F(ReadXbf, RecordsAreReadUntilTheDataEnds)
{
    // The third record has the end mark where its deletion flag belongs. Reading passes over it
    // and goes on, since "for" behind it is still expected.
    std::string file = dbfTable(dbase3, {{"a", 'C', 3}},
                                {active("one"), deleted("two"),
                                 "\x1A"
                                 "xxx",
                                 active("for")});
    file.pop_back(); // the end mark
    // Three bytes of a record that takes four: the flag and two letters. They give a warning and
    // no row.
    writeFile("t.dbf", file + " fi");
    const RunResult result = read("bufferSize='1'");
    EXPECT_THAT(result, WarnedWith("the last record of DBF file '" + path("t.dbf").toStdString() + "' is cut short"));
    EXPECT_EQ(result.csv(), "a\none\nfor\n");

    // A file of no bytes counts as an empty table, without a warning.
    writeFile("t.dbf", "");
    EXPECT_THAT(read(), Succeeded());
    writeFile("t.dbf", dbfTable(dbase3, {}, {active(""), active("")}));
    EXPECT_THAT(read(), WarnedWith("has no field that can be read"));
    // Records are still counted when no column is left to show them.
    EXPECT_EQ(read().rows.size(), 2);
    writeFile("t.dbf", dbfTable(dbase3, {{"d", 'D', 8}}, {active("NotAYear")}));
    EXPECT_THAT(read(), WarnedWith("holds dates that are not of the form yyyyMMdd"));
}

TEST_F(ReadXbf, EmptyTableOfAGisProgramGivesNoRows)
{
    // 33 bytes: no records, a header of 33 bytes, records of no bytes, and no field before the end mark.
    const std::string empty = std::string("\x03\x7D\x01\x02", 4) + littleEndian(0, 4) + littleEndian(33, 2) +
                              littleEndian(0, 2) + std::string(20, '\0') + '\x0D';
    // Makes sure that the pieces add up to the 33 bytes that the header itself claims: 4 + 4 + 2 +
    // 2 + 20 + 1.
    ASSERT_EQ(empty.size(), 33);
    writeFile("u.dbf", dbfTable(dbase3, {{"a", 'C', 3}}, {active("one")}));
    for (const std::string& file : {empty, empty + '\x1A'}) {
        writeFile("t.dbf", file);
        const RunResult result = read();
        EXPECT_THAT(result, WarnedWith("Warning: DBF file '" + path("t.dbf").toStdString() +
                                       "' has no field that can be read\n"));
        EXPECT_TRUE(result.columns.isEmpty());
        EXPECT_TRUE(result.rows.isEmpty());
        // The run goes on.
        EXPECT_EQ(run({"<ReadXBF fileName='t.dbf'/>", "<ReadXBF fileName='u.dbf'/>"}).csv(), "a\none\n");
    }

    // With fields, records of no bytes are a damaged header.
    std::string withField = dbfTable(dbase3, {{"a", 'C', 3}}, {});
    // Bytes 10 and 11 hold the record length, after the first four bytes, the record count and the
    // header length.
    withField.replace(10, 2, littleEndian(0, 2));
    writeFile("t.dbf", withField);
    EXPECT_THAT(read(), FailedWith("Its header is damaged"));
}

TEST_F(ReadXbf, TableWithFewerRecordsThanItsHeaderCountsIsWorthAWarning)
{
    const std::vector<std::string> records = {active("one"), deleted("two"), active("thr")};
    writeFile("t.dbf", dbfTable(dbase3, {{"a", 'C', 3}}, records, Layout::Standard, 45));
    const RunResult cut = read();
    // The deleted record is among the 3 held, though it gives no row.
    EXPECT_THAT(cut, WarnedWith("Warning: DBF file '" + path("t.dbf").toStdString() +
                                "' holds 3 of the 45 records that its header counts: it may be cut short\n"));
    EXPECT_EQ(cut.csv(), "a\none\nthr\n");

    // A count that is too small is common, and every record is read all the same.
    writeFile("t.dbf", dbfTable(dbase3, {{"a", 'C', 3}}, records, Layout::Standard, 1));
    const RunResult more = read();
    EXPECT_THAT(more, Succeeded());
    EXPECT_EQ(more.csv(), "a\none\nthr\n");
}

TEST_F(ReadXbf, DbaseTwoTablesEndAtTheirRecordCount)
{
    // The leading part takes 8 bytes: version, a count of two bytes, three more bytes, and the
    // record length of 6, made up of the flag and the fields of 3 and 2.
    std::string header = std::string(1, '\x02') + littleEndian(2, 2) + "\x52\x0C\x1F" + littleEndian(1 + 3 + 2, 2);
    for (const Field& field : std::vector<Field>{{"NAME", 'C', 3}, {"N", 'N', 2}})
        header += padded(field.name, 11, '\0') + field.type + static_cast<char>(field.width) + std::string(3, '\0');
    header += '\x0D';
    // The records begin at byte 521 however many fields there are: 8 bytes, room for 32 fields of
    // 16 bytes, and the end mark.
    header.resize(521, '\0');
    // The header counts two records, and the deleted one is among them, so "old 3" stays unread.
    // Tables of the later versions are instead read beyond their count.
    writeFile("t.dbf", header + active("Ann 1") + deleted("Bob 2") + "\x1A" + active("old 3"));
    const RunResult result = read();
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.csv(), "NAME,N\nAnn,1\n");
}

TEST_F(ReadXbf, PatternReadsEachTableWhoseColumnsMatch)
{
    const std::vector<Field> fields = {{"id", 'N', 1}, {"name", 'C', 3}};
    writeFile("a1.dbf", dbfTable(dbase3, fields, {active("1Ann")}));
    writeFile("a2.dbf", "not a table");
    // Only the widths differ from those of the first table. Names and types match, so its rows
    // follow on.
    writeFile("a3.dbf", dbfTable(dbase3, {{"id", 'N', 2}, {"name", 'C', 1}}, {active("22B")}));
    const RunResult result = read({}, "a*.dbf");
    EXPECT_THAT(result, WarnedWith("Warning: cannot open DBF file '" + path("a2.dbf").toStdString()));
    EXPECT_EQ(result.csv(), "id,name\n1,Ann\n22,B\n");

    // The first that opens gives the columns.
    writeFile("a1.dbf", "");
    EXPECT_EQ(read({}, "a*.dbf").csv(), "id,name\n22,B\n");

    const QString opening = "An error occurred while initializing the 'ReadXBF' Action \n";
    // Each case breaks one rule against the first table: the number of columns, their names, where
    // case matters, and their types.
    const struct {
        std::vector<Field> fields;
        std::string message;
    } mismatches[] = {
        {{{"id", 'N', 1}},
         "Error: The DBF file '" + path("a3.dbf").toStdString() + "' does have the right number of columns (2!=1)"},
        {{{"ID", 'N', 1}, {"name", 'C', 3}},
         "The name of the column 0 do not match in first file and file '" + path("a3.dbf").toStdString() +
             "' ('id'!='ID'"},
        {{{"id", 'N', 1}, {"name", 'L', 1}},
         "The Meta-type of the column 'name' do not match in first file and file '" + path("a3.dbf").toStdString() +
             "' (type: K!=U)"},
    };
    writeFile("a1.dbf", dbfTable(dbase3, fields, {active("1Ann")}));
    writeFile("a2.dbf", dbfTable(dbase3, fields, {active("2Bob")}));
    for (const auto& [otherFields, message] : mismatches) {
        // The record need not suit the fields, because the columns are compared before any row of
        // this file is given.
        writeFile("a3.dbf", dbfTable(dbase3, otherFields, {active(std::string(4, 'T'))}));
        const RunResult mismatch = read({}, "a*.dbf");
        EXPECT_THAT(mismatch, FailedWith(message));
        // The rows of the tables before the mismatch have already been passed on and stay.
        EXPECT_EQ(mismatch.csv(), "id,name\n1,Ann\n2,Bob\n");
    }
    EXPECT_THAT(read({}, "none*.dbf"), WarnedWith("Warning: The DBF file '" + path("none*.dbf").toStdString() + "'"));
}

TEST_F(ReadXbf, SecondRunGivesTheSameRows)
{
    writeFile("t.fpt", memoFile(fptHeader(64), 64, {{8, fptBlock("memo")}}));
    writeMemoTable(visualFoxPro, 4, {littleEndian(8, 4), littleEndian(8, 4)});
    // One graph is run twice, so whatever the action keeps from the first run, such as its place
    // in the table or the memo file, must not affect the second.
    const std::unique_ptr<VarnoqueGraph> graph = load({"<ReadXBF fileName='t.dbf'/>"});
    const RunResult first = run(*graph);
    // Without this check, two empty results would pass as equal.
    EXPECT_EQ(first.rows.size(), 2);
    EXPECT_EQ(run(*graph).rows, first.rows);
}

} // namespace
