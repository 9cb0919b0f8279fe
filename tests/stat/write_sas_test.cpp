#include "sas_writer_test.h"

#include <varnoque/cell.h>

namespace {

constexpr std::size_t pageBytes = 4096;
constexpr std::size_t firstDataPage = 8192 + pageBytes;
constexpr std::size_t firstRow = firstDataPage + 40;

class WriteSas : public SasWriterTest {
protected:
    RunResult write(const std::string& csv, const QString& types, const QString& attributes = {},
                    const QString& children = {})
    {
        return run({table(csv, types), sas7bdatFormat.element(attributes, children)});
    }

    std::string bytes() const { return readFile(sas7bdatFormat.file); }
    std::string readWithReadStat() const { return runProgram("readstat", {sas7bdatFormat.file, "-"}).output; }
};

TEST_F(WriteSas, SavesWhatDiffersFromTheDefaults)
{
    EXPECT_EQ(saved("<writeSAS/>"), "<writeSAS fileName=''/>\n");
    const std::string everything =
        "<writeSAS fileName='a.sas7bdat' columnNameMode='2' stringStorage='1' f1='1.25' f2='3' writeAllRows='0' "
        "testCol='a' testValue='b' writeAllColumns='0' createDir='1' checkNameCollision='0'>\n"
        "  <ColWrite><c>a</c></ColWrite>\n"
        "  <StringColDef><CD n='R&amp;D' l='10' ol='8'/><CD n='B' l='0' ol='0'/></StringColDef>\n"
        "</writeSAS>\n";
    EXPECT_EQ(saved(QString::fromStdString(everything)), everything);
}

TEST_F(WriteSas, FillsPagesAndCountsThem)
{
    std::string csv = "t\n";
    for (int rows = 1; rows <= 3; ++rows) {
        csv += "abc\n";
        ASSERT_THAT(write(csv, "U", {}, widthOf("t", 2000)), Succeeded());
        const std::size_t dataPages = (rows + 1) / 2;
        EXPECT_EQ(bytes().size(), firstDataPage + dataPages * pageBytes);
        EXPECT_EQ(loadUnaligned<std::uint64_t>(&bytes()[204]), 1 + dataPages);
    }
    EXPECT_EQ(bytes().substr(firstRow + pageBytes), "abc" + std::string(pageBytes - 43, '\0'));
}

TEST_F(WriteSas, RefusedFirstRowLeavesATableWithoutRows)
{
    EXPECT_THAT(write("t\nabc\n", "U", "columnNameMode='2'", widthOf("t", 0)),
                FailedWith("ERROR: writing SAS file: the SAS column 'C0' is too wide (3>0; Content is 'abc')?"));
    EXPECT_EQ(bytes().size(), firstDataPage);
    EXPECT_EQ(python("import pandas; print(pandas.read_sas('t.sas7bdat', iterator=True).row_count)"), "0\n");
}

TEST_F(WriteSas, MissingIsTheDotAndTheDefaultNanIsA)
{
    ASSERT_THAT(write("k,f,nan,inf\n,,-nan,inf\n", "KFFF"), Succeeded());
    EXPECT_THAT((loadUnaligned<std::array<std::uint64_t, 4>>(&bytes()[firstRow])),
                testing::ElementsAre(0x7FF8D10000000000, 0x7FF8D10000000000, 0x7FF8BE0000000000, 0x7FF0000000000000));
    EXPECT_THAT(run({"<readStat fileName='t.sas7bdat'/>"}).csv(), testing::HasSubstr("\n,,"));
}

TEST_F(WriteSas, TextColumnsMayBeEmptyOrAsWideAsSasAllows)
{
    for (const int width : {0, 32767}) {
        ASSERT_THAT(write("t\n\"\"\n\"\"\n", "U", {}, widthOf("t", width)), Succeeded());
        EXPECT_EQ(readWithReadStat(), "\"t\"\n\"\"\n\"\"\n") << width;
    }
}

TEST_F(WriteSas, WideTablesAreReadableOrRefused)
{
    EXPECT_THAT(run({wideTable(4095, 8), sas7bdatFormat.element()}), Succeeded());
    EXPECT_THAT(readWithReadStat(), testing::HasSubstr("\"c0004093\",\"c0004094\"\n"));
    EXPECT_THAT(run({wideTable(4096, 8), sas7bdatFormat.element()}), FailedWith("too many columns (4096>4095)?"));
    EXPECT_THAT(run({wideTable(4095, 16), sas7bdatFormat.element()}), FailedWith("names and labels"));
}

/// pandas reads the column texts without their last 12 bytes, which real SAS files leave empty.
TEST_F(WriteSas, PandasAndReadStatReadNamesLabelsAndValues)
{
    const std::string csv = "id,Prix net (€),région,last_column_name\n1,2.5,Zürich,x\n2,,Köln,yy\n";
    const QString children =
        "<StringColDef><CD n='région' l='10'/><CD n='region' l='10'/><CD n='last_column_name' l='3'/>"
        "</StringColDef>";
    const QString pandas =
        "import pandas\n"
        "reader = pandas.read_sas('t.sas7bdat', format='sas7bdat', encoding='utf-8', iterator=True)\n"
        "print([column.label for column in reader.columns])\n"
        "print(reader.read().to_csv(index=False), end='')\n";
    ASSERT_THAT(write(csv, "KFUU", "columnNameMode='2'", children), Succeeded());
    EXPECT_EQ(python(pandas), "['id', 'Prix net (€)', 'région', 'last_column_name']\n"
                              "C0,C1,C2,C3\n1.0,2.5,Zürich,x\n2.0,,Köln,yy\n");
    EXPECT_EQ(run({"<readStat fileName='t.sas7bdat' columnNamefromLabel='1'/>"}).csv(),
              "id,Prix net (€),région,last_column_name\n1,2.5,Zürich,x\n2,,Köln,yy\n");

    const std::string names = "id,price,region,last_column_name\n1,2.5,Zürich,x\n2,,Köln,yy\n";
    ASSERT_THAT(write(names, "KFUU", {}, children), Succeeded());
    EXPECT_EQ(python(pandas), "['', '', '', '']\nid,price,region,last_column_name\n1.0,2.5,Zürich,x\n2.0,,Köln,yy\n");
    EXPECT_EQ(readWithReadStat(), "\"id\",\"price\",\"region\",\"last_column_name\"\n"
                                  "1.000000,2.500000,\"Zürich\",\"x\"\n2.000000,,\"Köln\",\"yy\"\n");
}

TEST_F(WriteSas, CutsNamesTo32Bytes)
{
    ASSERT_THAT(write(std::string(40, 'n') + "\n1\n", "K"), Succeeded());
    EXPECT_EQ(readWithPandas(sas7bdatFormat.file), std::string(32, 'n') + "\n1\n");
}

TEST_F(WriteSas, WhatTheFormatCannotHoldIsRefusedBeforeTheFileIsOpened)
{
    const std::string error = "ERROR while writing SAS file 't.sas7bdat':";
    EXPECT_THAT(write("net price\n1\n", "K"), FailedWith(error + "A provided name contains an illegal character"));
    EXPECT_THAT(write("_N_\n1\n", "K"), FailedWith(error + "A provided name is a reserved word"));
    EXPECT_THAT(write("a,\"\"\n1,2\n", "KK"), FailedWith(error));
    EXPECT_THAT(write("t\nx\n", "U", {}, widthOf("t", 32768)), FailedWith("'t' is too large (32768>32767)?"));
    EXPECT_THAT(write("a\n1\n", "K", "writeAllColumns='0'", "<ColWrite><c>b</c></ColWrite>"),
                FailedWith("no columns to write?"));
    EXPECT_THAT(files(), testing::IsEmpty());
}

} // namespace
