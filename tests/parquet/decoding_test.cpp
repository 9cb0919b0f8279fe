/*
 * Builds small Parquet files byte by byte and checks what readParquet makes of them. The helpers
 * put pages into a TestFile, `with` and `changed` bend its footer or a page header, and `read`
 * writes the bytes to disk and runs the action on them. Most tests walk a table of cases and
 * compare types, cells, log and exit code, so a new form or kind of damage needs just another
 * entry. The last test goes below the action and drives a column reader directly on the bytes of
 * one page.
 */
#include "parquet/format/typed_column_readers.h"
#include "test_file.h"
#include "tests/support/action_test.h"

using namespace parquet;
using testing::HasSubstr;

namespace {

constexpr auto optional = FieldRepetitionType::Optional;

// Two little-endian 32-bit integers of four bytes each, so `substr(0, 4)` is the 7 alone and
// `substr(4)` the 8.
const std::string sevenAndEight = fromHex("07000000 08000000");

// `rows` is what the row group claims, independently of the counts in the page headers, so that a
// test can make the two disagree.
TestFile keysFile(std::int64_t rows, const std::vector<TestPage>& pages,
                  CompressionCodec codec = CompressionCodec::Uncompressed)
{
    return TestFile(Type::Int32).addRowGroup(rows, pages, codec);
}

/// Holds the keys 7 and 8.
TestFile soundFile()
{
    return keysFile(2, {dataPage(2, sevenAndEight)});
}

// `count` serves as the row count and as the value count of the single page, so the hex digits
// have to hold that many values unless damage is wanted.
TestFile plainFile(Type type, int count, const char* hexValues)
{
    return TestFile(type).addRowGroup(count, {dataPage(count, fromHex(hexValues))});
}

// Takes the page by value, so a page shared by several cases stays as it was. The body does not
// follow the changed header.
TestPage changed(TestPage page, const std::function<void(PageHeader&)>& change)
{
    change(page.header);
    return page;
}

ColumnMetaData& firstChunk(FileMetaData& metaData)
{
    return *metaData.row_groups.front().columns.front().meta_data;
}

// qCompress puts the unpacked length in four bytes before the zlib stream. They are no part of the
// stream and have to go.
std::string zlibStream(const std::string& bytes)
{
    constexpr int sizeInFront = 4;
    return qCompress(QByteArray::fromStdString(bytes)).mid(sizeInFront).toStdString();
}

class ParquetDecoding : public ActionTest {
protected:
    // Overwrites the same t.parquet at each call, so one test can read many files in turn.
    RunResult read(const std::string& bytes, const QString& attributes = {})
    {
        writeFile("t.parquet", bytes);
        return run({QString("<readParquet fileName='t.parquet' %1/>").arg(attributes)});
    }
};

// The meaning of `expected` depends on the test: column types and CSV, CSV without its header
// line, or a part of the log.
struct Case {
    const char* name;
    TestFile file;
    std::string expected;
};

TEST_F(ParquetDecoding, EveryTypeBecomesItsCell)
{
    // Bits count from the lowest: 05 gives 1,0,1,0,0,0,0,0 and 02 goes on with 0,1. The second
    // double is a NaN and becomes a missing cell, whereas a text of length 0 becomes `""`. Bytes
    // that form no UTF-8 sequence are taken one by one as Latin-1, so FF is ÿ and a lone A9 is ©,
    // while F09F9880 between them is still one emoji. In fixed-length texts the zero bytes at the
    // end are dropped: 410000 is A.
    const Case cases[] = {
        {"booleans", plainFile(Type::Boolean, 10, "05 02"), "K c\n1\n0\n1\n0\n0\n0\n0\n0\n0\n1\n"},
        {"64-bit integers", plainFile(Type::Int64, 2, "05000000 01000000  FEFFFFFF FFFFFFFF"), "F c\n4294967301\n-2\n"},
        {"floats", plainFile(Type::Float, 1, "0000C0BF"), "F c\n-1.5\n"},
        {"doubles", plainFile(Type::Double, 2, "00000000000004C0 FFFFFFFFFFFFFFFF"), "F c\n-2.5\n\n"},
        {"texts", plainFile(Type::ByteArray, 2, "00000000  06000000 C3A9 F09F9880"), "U c\n\"\"\né😀\n"},
        {"bytes that are not UTF-8", plainFile(Type::ByteArray, 2, "07000000 FF 41 F09F9880 A9  03000000 C3A9 E9"),
         "U c\nÿA😀©\néé\n"},
        {"padded texts",
         plainFile(Type::FixedLenByteArray, 2, "410000 000000").with([](auto& f) { f.schema[1].type_length = 3; }),
         "U c\nA\n\"\"\n"},
    };
    for (const auto& [name, file, expected] : cases) {
        // With int64ToKey='0' a 64-bit column becomes a float column. As a key, 4294967301 would
        // lose its high bits and come out as 5.
        const RunResult result = read(file.bytes(), "int64ToKey='0'");
        EXPECT_THAT(result, Succeeded()) << name;
        EXPECT_EQ(result.types + ' ' + result.csv(), expected) << name;
    }
}

TEST_F(ParquetDecoding, RareFormsAreRead)
{
    const TestPage page = dataPage(2, sevenAndEight);
    const TestPage dictionary = dictionaryPage(2, sevenAndEight);
    // Makes the page header itself over 100,000 bytes long, so a reader that fetches a fixed
    // amount for the header would fail here.
    const auto longStatistics = [](PageHeader& h) { h.data_page_header->statistics = {std::string(100'000, 'z')}; };
    const auto bitPacked = [](PageHeader& h) { h.data_page_header->definition_level_encoding = Encoding::BitPacked; };
    const auto uncompressed = [](PageHeader& h) { h.data_page_header_v2->is_compressed = false; };
    // 03 announces one bit-packed group of eight levels, and the lowest bit of 01 is the first
    // level: a value, then a missing one.
    const std::string firstOfTwo = fromHex("03 01");
    const std::string seven = sevenAndEight.substr(0, 4);

    // Index pages start with the bit width. In `08 03 01 00` the width is 8 and 03 promises eight
    // indices, but just 1 and 0 follow, which suffices for two rows: 8, 7. `00 04` is a run of two
    // indices of no bits, so both are entry 0. The old bit-packed levels have no length in front
    // and start at the highest bit: 80 means 1,0,0. In version 2 the levels stay uncompressed
    // before the packed values, and `is_compressed = false` overrides the codec of the chunk.
    const Case cases[] = {
        {"dictionary offset of 0", soundFile().with([](auto& f) { firstChunk(f).dictionary_page_offset = 0; }),
         "7\n8\n"},
        {"dictionary offset behind the data",
         soundFile().with([](auto& f) { firstChunk(f).dictionary_page_offset = 9; }), "7\n8\n"},
        {"long page header", keysFile(2, {changed(page, longStatistics)}), "7\n8\n"},
        {"index page and empty page", keysFile(2, {{{PageType::IndexPage}}, dataPage(0, ""), page}), "7\n8\n"},
        {"empty row groups", keysFile(0, {}).addRowGroup(2, {page}).addRowGroup(0, {}), "7\n8\n"},
        {"several gzip members",
         keysFile(2, {page.storedAs(zlibStream(seven) + zlibStream(sevenAndEight.substr(4)))}, CompressionCodec::Gzip),
         "7\n8\n"},
        {"last run without padding, then plain values",
         keysFile(4, {dictionary, dataPage(2, fromHex("08 03 01 00"), Encoding::RleDictionary), page}), "8\n7\n7\n8\n"},
        {"indices of no bits", keysFile(2, {dictionary, dataPage(2, fromHex("00 04"), Encoding::PlainDictionary)}),
         "7\n7\n"},
        {"bit-packed levels",
         TestFile(Type::Int32, optional).addRowGroup(3, {changed(dataPage(3, "\x80" + seven), bitPacked)}), "7\n\n\n"},
        {"version 2: without value bytes, compressed, and not",
         TestFile(Type::Int32, optional)
             .addRowGroup(5,
                          {dataPageV2(1, fromHex("02 00"), ""),
                           dataPageV2(2, firstOfTwo, seven).storedAs(firstOfTwo + zlibStream(seven)),
                           changed(dataPageV2(2, firstOfTwo, seven), uncompressed)},
                          CompressionCodec::Gzip),
         "\n7\n\n7\n\n"},
    };
    for (const auto& [name, file, expected] : cases) {
        const RunResult result = read(file.bytes());
        EXPECT_THAT(result, Succeeded()) << name;
        EXPECT_EQ(result.csv(), "c\n" + expected) << name;
    }
}

TEST_F(ParquetDecoding, RefusalsGiveTheirReason)
{
    const TestPage page = dataPage(2, sevenAndEight);
    const TestPage dictionary = dictionaryPage(2, sevenAndEight);
    // The first byte is the bit width, the next a run header: 04 is a run of two equal indices, as
    // its lowest bit is 0 and 4 / 2 = 2.
    const auto indices = [](const char* hex) { return dataPage(2, fromHex(hex), Encoding::RleDictionary); };
    // Agrees with the Snappy case below, whose bytes FFFFFFFF07 also state a length of 2147483647.
    // Comparing the two sizes would thus not reveal the damage.
    const auto hugeWhenUnpacked = [](PageHeader& h) { h.uncompressed_page_size = INT32_MAX; };
    const std::string damagedPage = "damaged page in column c";

    // The damaged pages miss their mark narrowly where they can: `02 04 02` asks for entry 2 of a
    // dictionary with entries 0 and 1, `21` is a width of 33 bits, and the levels `02 00` are a
    // run of one where the page has two rows. The gzip page unpacks to four bytes where two
    // integers need eight.
    const Case cases[] = {
        {"codec", keysFile(2, {page}, CompressionCodec{6}), "unsupported codec ZSTD in column c"},
        {"encoding", keysFile(2, {dataPage(2, sevenAndEight, Encoding{5})}), "encoding DELTA_BINARY_PACKED"},
        {"indices marked RLE", keysFile(2, {dictionary, dataPage(2, fromHex("01 04 01"), Encoding::Rle)}),
         "encoding RLE in column c"},
        {"group", soundFile().with([](auto& f) { f.schema[1].num_children = 1; }), "nested column c"},
        {"repeated", TestFile(Type::Int32, FieldRepetitionType::Repeated).addRowGroup(2, {page}), "nested column c"},
        {"booleans in a dictionary", TestFile(Type::Boolean).addRowGroup(2, {dictionary}), "dictionary of booleans"},
        {"type", TestFile(Type{8}).addRowGroup(2, {page}), "unknown type 8 of column c"},
        {"fixed length absent", TestFile(Type::FixedLenByteArray).addRowGroup(2, {page}),
         "damaged footer: no length for the FIXED_LEN_BYTE_ARRAY column c"},
        {"fixed length negative",
         TestFile(Type::FixedLenByteArray).addRowGroup(2, {page}).with([](auto& f) { f.schema[1].type_length = -1; }),
         "damaged footer: no length for the FIXED_LEN_BYTE_ARRAY column c"},

        {"chunk of another type", soundFile().with([](auto& f) { firstChunk(f).type = Type::Float; }),
         "damaged footer"},
        {"chunk beyond the file", soundFile().with([](auto& f) { firstChunk(f).data_page_offset = INT64_MAX; }),
         "damaged footer"},
        {"chunk absent", soundFile().with([](auto& f) { f.row_groups[0].columns.clear(); }), "damaged footer"},
        {"rows without a row group", soundFile().with([](auto& f) { f.row_groups.clear(); }), "damaged footer"},

        {"too few values", keysFile(3, {dataPage(3, sevenAndEight)}), damagedPage},
        {"countless values", keysFile(2, {dataPage(INT32_MAX, sevenAndEight)}), damagedPage},
        {"countless entries", keysFile(2, {dictionaryPage(INT32_MAX, sevenAndEight)}), damagedPage},
        {"negative count", keysFile(2, {dictionaryPage(-1, sevenAndEight)}), damagedPage},
        {"page beyond the file", keysFile(2, {changed(page, [](auto& h) { h.compressed_page_size = INT32_MAX; })}),
         damagedPage},
        {"huge snappy page",
         keysFile(2, {changed(page.storedAs(fromHex("FFFFFFFF07")), hugeWhenUnpacked)}, CompressionCodec::Snappy),
         damagedPage},
        {"short gzip page", keysFile(2, {page.storedAs(zlibStream("1234"))}, CompressionCodec::Gzip), damagedPage},
        {"text beyond the page", plainFile(Type::ByteArray, 1, "FFFFFFFF 41"), damagedPage},
        {"index beyond the dictionary", keysFile(2, {dictionary, indices("02 04 02")}), damagedPage},
        {"indices without a dictionary", keysFile(2, {indices("01 04 00")}), damagedPage},
        {"indices too wide", keysFile(2, {dictionary, indices("21 04 0000000000")}), damagedPage},
        {"too few levels", TestFile(Type::Int32, optional).addRowGroup(2, {dataPage(2, fromHex("02000000 02 00"))}),
         damagedPage},
    };
    // The general error and the specific reason are checked apart, and no row may have been passed
    // on before the refusal.
    for (const auto& [name, file, expected] : cases) {
        const RunResult result = read(file.bytes());
        EXPECT_THAT(result, FailedWith("Error: cannot open Parquet file")) << name;
        EXPECT_THAT(result.log, HasSubstr(expected)) << name;
        EXPECT_TRUE(result.rows.isEmpty()) << name;
    }
}

TEST_F(ParquetDecoding, DamagedEndIsRefused)
{
    EXPECT_THAT(read("PAR1"), FailedWith("not a Parquet file"));
    // The cut removes the end of the file, where the footer length and the closing PAR1 are looked
    // for.
    EXPECT_THAT(read(soundFile().bytes().substr(0, 40)), FailedWith("not a Parquet file"));
    // The footer length is 4294967292. Adding the 8 bytes behind the footer in 32 bits would wrap
    // to 4, which seems to fit into these 12 bytes.
    EXPECT_THAT(read("PAR1\xFC\xFF\xFF\xFFPAR1"), FailedWith("damaged footer"));
    // A footer of one zero byte is a thrift structure that ends before its first field, so the
    // required ones are absent. The file does not start with PAR1, yet the message is about the
    // footer.
    EXPECT_THAT(read(fromHex("00 01000000") + "PAR1"), FailedWith("E Error (1) deserializing thrift meta-data"));
}

TEST_F(ParquetDecoding, FooterTakesNoMoreMemoryThanItsBytesCanNeed)
{
    // Each of these takes three bytes in the file, and forty times as many in memory.
    const auto emptyElements = [](FileMetaData& f) { f.schema.resize(100'000); };
    // The 300,000 bytes for the elements would grow to some 12 million in memory, so deserializing
    // has to stop at a limit that depends on the footer's size.
    EXPECT_THAT(read(soundFile().with(emptyElements).bytes()),
                FailedWith("E Error (1) deserializing thrift meta-data"));

    // Short names and no statistics: of real files, ours need the most memory for the bytes of their footer.
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
    // 50 letters in pairs give 2500 distinct names of two characters.
    QStringList names;
    for (const QChar first : letters) {
        for (const QChar second : letters)
            names << QString(first) + second;
    }
    const std::string csv = (names.join(',') + '\n' + QStringList(names.size(), "1.5").join(',') + '\n').toStdString();
    ASSERT_THAT(run({table(csv, QString(names.size(), 'F')), "<writeParquet file='wide.parquet'/>"}), Succeeded());
    // The counterpart of the refusal above: a limit set too tightly would reject this wide but
    // valid file.
    EXPECT_EQ(run({"<readParquet fileName='wide.parquet'/>"}).csv(), csv);
}

TEST_F(ParquetDecoding, ChunkThatEndsEarlyStopsTheRunAndBorrowsNothingFromTheNext)
{
    // The first row group claims three rows but its page holds two. A reader that simply went on
    // would deliver the 7 of the second group as row 3. The two rows already read stay in the
    // output.
    const TestPage page = dataPage(2, sevenAndEight);
    const RunResult result = read(keysFile(3, {page}).addRowGroup(2, {page}).bytes());
    EXPECT_THAT(result, FailedWith("t.parquet' beyond row 2: damaged page in column c"));
    EXPECT_EQ(result.csv(), "c\n7\n8\n");
}

TEST_F(ParquetDecoding, RowCountsOfTheFooterAreReported)
{
    // The footer's total serves as a check and does not steer the reading: both rows arrive, with
    // a warning.
    const RunResult tooFew = read(soundFile().with([](auto& f) { f.num_rows = 5; }).bytes());
    EXPECT_THAT(tooFew.log, HasSubstr("W Warning in ReadParquet: We read 2 rows instead of 5 rows from the file"));
    EXPECT_EQ(tooFew.csv(), "c\n7\n8\n");

    // Without a row group the log gets an error line but the exit code stays 0, so both are
    // compared.
    const RunResult empty = read(TestFile(Type::Int32).bytes());
    EXPECT_EQ(empty.log, "E Error (2) deserializing thrift meta-data (2,0,0)\n");
    EXPECT_EQ(empty.exitCode, 0);
}

TEST_F(ParquetDecoding, IntegersThatAKeyCannotHoldAreWarnedOf)
{
    const auto asUnsigned = [](FileMetaData& f) { f.schema[1].converted_type = ConvertedType::Uint32; };
    // Keys are unsigned 32-bit numbers, and 4294967295 stands for a missing one, hence the empty
    // cell for FFFFFFFF. The signed -3 becomes 4294967293 with a warning; marked as Uint32, the
    // same bytes bring none. Of 64-bit values the low half is kept: 4294967301 - 4294967296 = 5.
    // 4294967294 comes out unchanged and is warned of all the same.
    const std::tuple<TestFile, std::string, bool> cases[] = {
        {plainFile(Type::Int32, 1, "FFFFFF7F"), "2147483647", false},
        {plainFile(Type::Int32, 1, "FDFFFFFF"), "4294967293", true},
        {plainFile(Type::Int32, 1, "FFFFFFFF"), "", true},
        {plainFile(Type::Int32, 1, "FDFFFFFF").with(asUnsigned), "4294967293", false},
        {plainFile(Type::Int64, 1, "FDFFFFFF 00000000"), "4294967293", false},
        {plainFile(Type::Int64, 1, "FEFFFFFF 00000000"), "4294967294", true},
        {plainFile(Type::Int64, 1, "05000000 01000000"), "5", true},
    };
    for (const auto& [file, key, warned] : cases) {
        const RunResult result = read(file.bytes());
        EXPECT_EQ(result.csv(), "c\n" + key + '\n');
        EXPECT_THAT(result, warned ? WarnedWith("The column 'c'") : Succeeded()) << key;
    }
}

TEST_F(ParquetDecoding, ValuesThatNoOneCanReadAsStoredAreWarnedOfOncePerColumnAndRun)
{
    const auto flba = [](int length) { return [length](FileMetaData& f) { f.schema[1].type_length = length; }; };
    // States the decimal through the older converted type, with precision and scale in the schema
    // element. The `logical` cases state theirs in the logical type, where the scale comes first:
    // `DecimalType{1, 3}` is DECIMAL(3,1).
    const auto decimal = [](FileMetaData& f) {
        f.schema[1].type_length = 2;
        f.schema[1].converted_type = ConvertedType::Decimal;
        f.schema[1].precision = 4;
        f.schema[1].scale = 2;
    };
    const auto logical = [](LogicalType type) { return [type](FileMetaData& f) { f.schema[1].logicalType = type; }; };
    const auto texts = [](FileMetaData& f) { f.schema[1].converted_type = ConvertedType::Utf8; };
    const auto interval = [](FileMetaData& f) { f.schema[1].converted_type = ConvertedType::Interval; };
    // An INT96 is read as one signed little-endian number: 00000080 followed by zeros is
    // 2147483648, and 00000000 followed by ones is -4294967296. The last two cases have nothing to
    // warn of, which their empty text marks.
    const std::tuple<TestFile, std::string, std::string> cases[] = {
        {plainFile(Type::Int96, 3, "FFFFFFFF FFFFFFFFFFFFFFFF  00000080 0000000000000000  00000000 FFFFFFFFFFFFFFFF"),
         "-1\n2147483648\n-4294967296\n",
         "holds INT96 timestamps: they are passed on as they are stored, as the "
         "numbers that their 96 bits make."},
        {plainFile(Type::FixedLenByteArray, 1, "4142").with(decimal), "AB\n",
         "holds DECIMAL(4,2) values in FIXED_LEN_BYTE_ARRAY(2): they are passed on as they are stored, as texts made "
         "of their bytes."},
        {plainFile(Type::ByteArray, 1, "01000000 41").with(logical({.DECIMAL = DecimalType{1, 3}})), "A\n",
         "holds DECIMAL(3,1) values in BYTE_ARRAY"},
        {plainFile(Type::FixedLenByteArray, 1, "41").with(flba(1)).with(logical({.UUID = EmptyType{}})), "A\n",
         "holds UUID values"},
        {plainFile(Type::FixedLenByteArray, 1, "4142").with(flba(2)).with(logical({.FLOAT16 = EmptyType{}})), "AB\n",
         "holds FLOAT16 values"},
        {plainFile(Type::FixedLenByteArray, 1, "41").with(flba(1)).with(interval), "A\n", "holds INTERVAL values"},
        {plainFile(Type::ByteArray, 1, "01000000 41").with(texts), "A\n", ""},
        {plainFile(Type::FixedLenByteArray, 1, "41").with(flba(1)), "A\n", ""},
    };
    for (const auto& [file, values, warning] : cases) {
        writeFile("t1.parquet", file.bytes());
        writeFile("t2.parquet", file.bytes());
        // Two files with the same column, and one loaded graph run twice. The warning has to name
        // t1 and stay silent for t2, then come again in the second run, so what was already warned
        // of must be forgotten between runs.
        const auto graph = load({"<readParquet fileName='t*.parquet' int64ToKey='0'/>"});
        for (int round = 0; round < 2; ++round) {
            const RunResult result = run(*graph);
            EXPECT_EQ(result.csv(), "c\n" + values + values);
            if (warning.empty()) {
                EXPECT_THAT(result, Succeeded());
                continue;
            }
            EXPECT_THAT(result, WarnedWith("W Warning: The column 'c' of the Parquet file '" +
                                           path("t1.parquet").toStdString() + "' " + warning));
            EXPECT_EQ(std::count(result.log.begin(), result.log.end(), '\n'), 1) << result.log;
        }
    }
}

TEST_F(ParquetDecoding, ValuesCanBePrintedForDebugging)
{
    // The levels take two bytes, as their length says: 03 05 is present, missing, present. The
    // value byte 01 then yields 1 and 0 for the two present rows; the missing one uses up no bit.
    const TestPage page = dataPage(3, fromHex("02000000 03 05  01"));
    // The file is a bare page without footer, so the column chunk below starts at 0 and spans the
    // whole file.
    const auto file =
        MyReadFile::newMyReadFile(nullptr, writeFile("page", encoded(page.header) + page.body), true, true);
    // The reader is handed plain pointers to the file and the codecs. Both are declared before it
    // and so outlive it.
    PageCodecs codecs;
    const auto reader = makeColumnReader({.type = Type::Boolean, .repetition_type = optional}, true);
    reader->startColumnChunk({file.get(), 0, file->size(), CompressionCodec::Uncompressed, &codecs});

    testing::internal::CaptureStdout();
    for (int row = 0; row < 3; ++row)
        reader->printNextValue();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "T \tNULL\tF \t");
}

} // namespace
