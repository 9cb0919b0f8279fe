/*
 * Reads dBase tables and statistical data sets from a corpus of files and checks the results
 * against Python scripts, against values written out here, or, for damaged files, for a message.
 * Each test starts with SKIP_WITHOUT_CORPUS(), before it asks for corpus files.
 */
#include "tests/support/action_test.h"

namespace {

class StatCorpus : public ActionTest {
protected:
    void expectAgreement(const QString& script, const QStringList& files)
    {
        expectComparisonAgrees("tests/stat/" + script, files);
    }

    // Runs each file in a graph of its own. The log has to name the file, and either flag will do,
    // so a reader may stop with an error or go on with a warning.
    void expectMessages(const QStringList& files, const QString& action)
    {
        for (const QString& file : files) {
            const RunResult result = run({"<" + action + " fileName='" + file + "'/>"});
            EXPECT_THAT(result.log, testing::HasSubstr(file.toStdString()));
            EXPECT_TRUE(result.errorFlag || result.warningFlag) << result;
        }
    }
};

TEST_F(StatCorpus, TablesAgreeWithDbfread)
{
    SKIP_WITHOUT_CORPUS();
    QStringList tables = corpusFiles("dbf", {"*.dbf"});
    // A dBase II header, which dbfread cannot read either, and the level-7 tables, which it does not know.
    for (const QString other : {"dbase_02", "dBaseVII", "dBaseVII_ts"})
        tables.removeOne(corpusPath("dbf/" + other + ".dbf"));
    expectAgreement("compare_dbf.py", tables);
}

TEST_F(StatCorpus, TablesGiveTheirExpectedValues)
{
    SKIP_WITHOUT_CORPUS();
    const QStringList command = {sourcePath("tests/stat/expected_dbf.py"), buildPath("bin/varnoque"),
                                 corpusPath("dbf")};
    const ProgramResult result = runProgram("/usr/bin/python3", command);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    // Anything the script prints fails the test, even with exit code 0, and appears in the failure
    // message.
    EXPECT_EQ(result.output, "");
}

TEST_F(StatCorpus, Level7TablesGiveTheirValues)
{
    SKIP_WITHOUT_CORPUS();
    const RunResult times = run({"<ReadXBF level7='1' fileName='" + corpusPath("dbf/dBaseVII_ts.dbf") + "'/>"});
    EXPECT_THAT(times, Succeeded());
    EXPECT_EQ(times.rows.size(), 9);
    EXPECT_THAT(times.rows.front(), testing::ElementsAre("19000101 00:00:00"));

    const RunResult table = run({"<ReadXBF level7='1' fileName='" + corpusPath("dbf/dBaseVII.dbf") + "'/>"});
    EXPECT_THAT(table, WarnedWith("cannot be read, and are left out: BLOB (B), DBASE_OLE (G)\n"));
    EXPECT_THAT(table.columns, testing::ElementsAre("NAME", "BIRTHDAY", "IS_MAN", "BIO", "MONEY", "IMAGE", "AUTO_INC",
                                                    "INTEGER", "LARGE_INT", "DATETIME"));
    // One letter for each of the ten columns above, in their order: AUTO_INC is K and INTEGER is
    // F. The two columns left out have none.
    EXPECT_EQ(table.types, "UUKUUUKFUU");
    // Stops the test here if the count is wrong, since rows[2] below needs three rows.
    ASSERT_EQ(table.rows.size(), 3);
    // Big-endian with the sign bit flipped, and milliseconds since the start of year 1.
    const QStringList last = table.rows[2];
    // The columns from AUTO_INC to DATETIME. In a four-byte field 3 is stored as 80 00 00 03;
    // without flipping the sign bit back it would read as -2147483645.
    EXPECT_THAT(last.mid(6), testing::ElementsAre("2", "3", "6", "20200220 20:20:20"));
    EXPECT_THAT(last.mid(0, 3), testing::ElementsAre("Star-Lord", "19760101", "1"));
    EXPECT_TRUE(last[3].startsWith(QString("Star-Lord (Peter Jason Quill)"))) << last[3].toStdString();
    EXPECT_EQ(last[4], "0.0000");
    // A PNG file starts with the byte 0x89, which has to arrive as the character U+0089: the
    // image's bytes become characters one to one.
    EXPECT_TRUE(last[5].startsWith(QString("\u0089PNG"))) << last[5].toStdString();
}

TEST_F(StatCorpus, DamagedTablesEndWithAMessage)
{
    SKIP_WITHOUT_CORPUS();
    expectMessages(corpusFiles("dbf/damaged", {"*.dbf"}), "ReadXBF");
}

TEST_F(StatCorpus, DataSetsAgreeWithPandasAndReadstat)
{
    SKIP_WITHOUT_CORPUS();
    expectAgreement("compare_stat.py", corpusFiles("stat", {"*.sas7bdat", "*.sav", "*.zsav", "*.por", "*.dta"}));
}

/// What tells a damaged SAS file, or one in a character set that cannot be converted, must not fire on sound ones.
TEST_F(StatCorpus, SoundSasDataSetsReadWithoutAWarning)
{
    SKIP_WITHOUT_CORPUS();
    for (const QString& file : corpusFiles("stat", {"*.sas7bdat"})) {
        const RunResult result = run({"<readStat fileName='" + file + "'/>"});
        EXPECT_EQ(result.exitCode, 0) << result;
        EXPECT_FALSE(result.warningFlag || result.errorFlag) << result;
        // Looked for in the log separately, so the text fails the test even if neither flag is
        // set.
        EXPECT_THAT(result.log, testing::Not(testing::HasSubstr("Unknown encoding"))) << result;
        EXPECT_FALSE(result.columns.isEmpty()) << file.toStdString();
    }
}

TEST_F(StatCorpus, DamagedDataSetsEndWithAMessage)
{
    SKIP_WITHOUT_CORPUS();
    expectMessages(corpusFiles("stat/damaged"), "readStat");
}

} // namespace
