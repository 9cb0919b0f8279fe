/*
 * Checks reading and writing of Parquet against a second implementation. Queries go through a node
 * script that runs DuckDB and answers in JSON, which `ask` turns into rows of texts. Files travel
 * both ways: DuckDB examines what writeParquet wrote, and `expectAgreementOn` compares cell by
 * cell what both find in a file, whether written here, by DuckDB or taken from a corpus. The
 * fixture skips its tests where DuckDB is not installed.
 */
#include "tests/support/action_test.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <random>

namespace {

/// Compares with DuckDB, which `./dev test` installs.
class ParquetAndDuckDb : public ActionTest {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so nothing calls node without
        // the module.
        if (!QFileInfo::exists(module_))
            GTEST_SKIP() << "DuckDB is not installed: run ./dev setup";
    }

    // A query starts a node process of its own, so files on disk are what one query can leave for
    // the next.
    Rows query(const QString& sql) const { return ask("query", sql); }

    /// Expects readParquet to find in the file what DuckDB finds, and answers its result.
    RunResult expectAgreementOn(const QString& file)
    {
        SCOPED_TRACE(file.toStdString());
        const RunResult ours = run({QString("<readParquet int64ToKey='0' fileName='%1'/>").arg(file)});
        EXPECT_EQ(ours.exitCode, 0) << ours.log;
        // The first row of the answer holds the column names. It has to be taken off before the
        // values are compared, or the row counts would differ by one.
        Rows theirs = ask("stored", file);
        EXPECT_EQ(ours.columns, theirs.takeFirst());
        expectSameValues(ours, theirs);
        return ours;
    }

private:
    Rows ask(const QString& command, const QString& argument) const
    {
        // A failed query throws and so ends the test, rather than passing for an empty answer.
        const auto answer = runProgram("node", {sourcePath("tests/parquet/duckdb.cjs"), module_, command, argument});
        if (answer.exitCode != 0)
            throw std::runtime_error(answer.errors);
        Rows rows;
        for (const QJsonValue& row : QJsonDocument::fromJson(QByteArray::fromStdString(answer.output)).array()) {
            QStringList& values = rows.emplace_back();
            // A null QString stands for a missing value and an empty one for an empty text. The
            // `""` in front keeps an empty text from turning into a null string. Numbers must
            // arrive as JSON strings, since `toString` gives nothing for other kinds.
            for (const QJsonValue& value : row.toArray())
                values << (value.isNull() ? QString() : "" + value.toString());
        }
        return rows;
    }

    // ASSERT leaves the function at the first difference, which needs a void return type and
    // avoids a flood of messages. The size check comes first because the loops index our rows by
    // DuckDB's count.
    static void expectSameValues(const RunResult& ours, const Rows& theirs)
    {
        ASSERT_EQ(ours.rows.size(), theirs.size());
        for (qsizetype row = 0; row < theirs.size(); ++row) {
            for (qsizetype column = 0; column < theirs[row].size(); ++column) {
                const QString& our = ours.rows[row].at(column);
                const QString& their = theirs[row][column];
                // The same number may be written in different ways, so float columns are compared
                // as numbers. A missing cell converts to 0 and would equal a real 0, hence the
                // comparison of `isNull` as well.
                const bool same = ours.types[column] == 'F' ? our.toDouble() == their.toDouble() : our == their;
                ASSERT_TRUE(same && our.isNull() == their.isNull())
                    << "row " << row << ", column " << column << ": " << our.toStdString()
                    << " != " << their.toStdString();
            }
        }
    }

    const QString module_ = sourcePath("build/duckdb/node_modules/@duckdb/node-api");
};

/// A key, a float and a text column for each way in which missing values can be spread.
std::string tableWithGaps(int rowCount)
{
    // The default seed makes the table the same in each run, so a failure can be repeated.
    std::mt19937 random;
    // Levels are packed in groups of eight: blocks of 8 rows fill whole groups, while blocks of
    // 701 change in the middle of one. The last two patterns leave out about one row in 50 and
    // keep about one in 50.
    const std::vector<std::function<bool(int)>> patterns = {
        [](int) { return true; },
        [](int) { return false; },
        [](int row) { return row % 2 == 0; },
        [](int row) { return row / 8 % 2 == 0; },
        [](int row) { return row / 701 % 2 == 0; },
        [&](int) { return random() % 50 != 0; },
        [&](int) { return random() % 50 == 0; },
    };
    std::ostringstream csv;
    csv << "id";
    for (std::size_t pattern = 0; pattern < patterns.size(); ++pattern)
        csv << ",k" << pattern << ",f" << pattern << ",t" << pattern;
    for (int row = 0; row < rowCount; ++row) {
        csv << '\n' << row;
        for (const auto& isPresent : patterns) {
            // Halving keeps keys at or below 2147483647. Quarters such as -3.25 are exact in
            // binary, so floats come back unchanged. Each ninth row has a quoted empty text, which
            // must stay distinct from a missing one.
            if (isPresent(row))
                csv << ',' << random() / 2 << ",-" << row << ".25,"
                    << (row % 9 == 0 ? "\"\"" : "é王😀" + std::to_string(row));
            else
                csv << ",,,";
        }
    }
    csv << '\n';
    return csv.str();
}

TEST_F(ParquetAndDuckDb, WrittenTableComesBackAcrossPagesAndRowGroups)
{
    // One key for `id`, then a key, float and text column per pattern. The 7 has to follow the
    // number of patterns in tableWithGaps.
    const QString types = "K" + QString("KFU").repeated(7);
    const RunResult written =
        run({table(tableWithGaps(6001), types), "<writeParquet file='t.parquet' pageSize='2' rowGroupSize='0'/>"});
    ASSERT_THAT(written, Succeeded());

    EXPECT_EQ(run({"<readParquet fileName='t.parquet'/>"}).csv(), written.csv());
    expectAgreementOn("t.parquet");
    // Asks for several row groups, for data right behind the four bytes of the leading PAR1, for
    // as many values per chunk as its group has rows, missing ones included, and for chunks
    // without gaps: 4 plus all sizes is the end of the last chunk.
    EXPECT_EQ(query("SELECT count(DISTINCT row_group_id) > 3, "
                    "       min(data_page_offset) = 4, "
                    "       bool_and(num_values = row_group_num_rows), "
                    "       4 + sum(total_compressed_size) = max(data_page_offset + total_compressed_size) "
                    "FROM parquet_metadata('t.parquet')"),
              (Rows{{"true", "true", "true", "true"}}));
}

TEST_F(ParquetAndDuckDb, KeyStorageDecidesTheType)
{
    // The position in the list is the keyStorage. As a signed 32-bit number the key turns into
    // 4294967294 - 4294967296 = -2.
    const Rows expected = {{"UINTEGER", "4294967294"}, {"INTEGER", "-2"}, {"BIGINT", "4294967294"}};
    for (int storage = 0; storage < expected.size(); ++storage) {
        const QString writer = QString("<writeParquet file='t.parquet' keyStorage='%1'/>").arg(storage);
        ASSERT_THAT(run({table("k\n4294967294\n", "K"), writer}), Succeeded());
        EXPECT_EQ(query("SELECT typeof(k), k FROM 't.parquet'"), Rows{expected[storage]});
    }
}

TEST_F(ParquetAndDuckDb, ItsFilesAreRead)
{
    // `few` and `class` mix repeated values with missing ones, `big` passes 32 bits from i = 2 on,
    // and 7000 rows exceed one row group of 4096.
    const QString select = "SELECT i % 3 = 0 AS flag, nullif(i % 1000, 7)::INTEGER AS few, i * 3000000000 AS big, "
                           "(i / 7)::FLOAT AS single, i / 7 AS double, DATE '2020-01-01' + i::INTEGER AS day, "
                           "nullif('class ' || i % 5, 'class 0') AS class, repeat('é', i % 140) || i AS text "
                           "FROM range(7000) t(i)";
    for (const QString codec : {"uncompressed", "snappy", "gzip"}) {
        query(QString("COPY (%1) TO '%2.parquet' (COMPRESSION %2, ROW_GROUP_SIZE 4096)").arg(select, codec));
        EXPECT_THAT(expectAgreementOn(codec + ".parquet"), Succeeded());
    }
}

TEST_F(ParquetAndDuckDb, LoneSurrogateBecomesTheReplacementCharacter)
{
    writeFile("in.json", R"([{"t": "a\ud800b"}, {"t": "\udc00"}, {"t": "\ud83d\ude00"}])");
    const QString reader = "<readJSON fileName='in.json'><Level initialPath=''><e path='t'/></Level></readJSON>";
    ASSERT_THAT(run({reader, "<writeParquet file='t.parquet'/>"}), Succeeded());
    // UTF-8 cannot hold half of a surrogate pair, so each lone half becomes U+FFFD; the complete
    // pair in the third row stays one character. DuckDB reads the file first, which shows that the
    // replacement happens on writing.
    const Rows expected = {{"a\uFFFDb"}, {"\uFFFD"}, {"\U0001F600"}};
    EXPECT_EQ(query("FROM 't.parquet'"), expected);
    EXPECT_EQ(run({"<readParquet fileName='t.parquet'/>"}).rows, expected);
}

TEST_F(ParquetAndDuckDb, CorpusIsReadAlikeOrRefusedWithTheReason)
{
    SKIP_WITHOUT_CORPUS();
    // File names with a part of the message expected. Corpus files in neither list have to agree
    // with DuckDB, so an added file is compared without any change here.
    const QMap<QString, std::string> refusals = {
        {"byte_stream_split.zstd.parquet", "codec ZSTD"},
        {"delta_encoding_optional_column.parquet", "encoding DELTA_BINARY_PACKED"},
        {"lz4_raw_compressed.parquet", "codec LZ4_RAW"},
        {"nested_lists.snappy.parquet", "nested column a"},
        {"rle_boolean_encoding.parquet", "encoding RLE"},
        {"ARROW-GH-41321.parquet", "nested column"},
        {"ARROW-GH-47662.parquet", "damaged page"},
        {"ARROW-RS-GH-6229-DICTHEADER.parquet", "damaged"},
        {"PARQUET-1481.parquet", "unknown type"},
        {"uniform_encryption.parquet.encrypted", "encryption"},
    };
    // One has no row; the other has a day that overflows DuckDB's timestamps.
    const QStringList beyondComparison = {"empty.parquet", "int96_from_spark.parquet"};
    for (const QString& file : corpusFiles("parquet", {"*.parquet"}) + corpusFiles("parquet/damaged")) {
        const QString name = QFileInfo(file).fileName();
        if (refusals.contains(name)) {
            // The first `arg` fills in the file and leaves %2 open. The same reason must then
            // appear as an error with abortIfMissing='1' and as a warning with '0'.
            const QString reader = QString("<readParquet fileName='%1' abortIfMissing='%2'/>").arg(file);
            EXPECT_THAT(run({reader.arg(1)}), FailedWith(refusals[name]));
            EXPECT_THAT(run({reader.arg(0)}), WarnedWith(refusals[name]));
        } else if (!beyondComparison.contains(name))
            expectAgreementOn(file);
    }
}

} // namespace
