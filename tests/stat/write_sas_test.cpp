/*
 * Runs small tables through the writeSAS action and checks the sas7bdat file that comes out, by
 * its bytes and as pandas, the readstat program and the readStat action read it back. write()
 * joins a CSV reader and the writer into one graph, and the file it leaves in the test's folder is
 * what bytes() and the reading helpers open, so a write has to come first. A later write in the
 * same test replaces that file, which the loops rely on. Several limits are tested from both
 * sides, such as 4095 and 4096 columns.
 */
#include "sas_writer_test.h"

#include <varnoque/cell.h>

namespace {

constexpr std::size_t pageBytes = 4096;
// 8192 bytes and one further page come before the data, so the first data page begins at byte
// 12288. Its rows start 40 bytes into the page, at byte 12328.
constexpr std::size_t firstDataPage = 8192 + pageBytes;
constexpr std::size_t firstRow = firstDataPage + 40;

class WriteSas : public SasWriterTest {
protected:
    // types gives one letter for each CSV column. attributes and children go into the writer's
    // element, not into the CSV reader's.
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
    // Each attribute here has a value other than its default, so it must survive loading and
    // saving. The text is compared as a whole, which also fixes the order of attributes and
    // children and the escaping of the ampersand.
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
        // Two rows of 2000 bytes fit on a page, as 40 + 4000 is below 4096, and a third does not.
        // One or two rows therefore take one data page, and three rows take (3 + 1) / 2 = 2.
        const std::size_t dataPages = (rows + 1) / 2;
        EXPECT_EQ(bytes().size(), firstDataPage + dataPages * pageBytes);
        // The count at byte 204 includes the page before the data, hence the added 1. The string
        // that bytes() returns lives until the end of the full expression, so the pointer into it
        // is still valid during the load.
        EXPECT_EQ(loadUnaligned<std::uint64_t>(&bytes()[204]), 1 + dataPages);
    }
    // The loop ends with three rows, so the third stands alone on the second data page. After the
    // 40 leading bytes and the 3 of the text, 4096 - 43 = 4053 zero bytes fill the page.
    EXPECT_EQ(bytes().substr(firstRow + pageBytes), "abc" + std::string(pageBytes - 43, '\0'));
}

TEST_F(WriteSas, RefusedFirstRowLeavesATableWithoutRows)
{
    // With columnNameMode 2 the error names the column C0, the name used in the file, and not t,
    // the name in the table.
    EXPECT_THAT(write("t\nabc\n", "U", "columnNameMode='2'", widthOf("t", 0)),
                FailedWith("ERROR: writing SAS file: the SAS column 'C0' is too wide (3>0; Content is 'abc')?"));
    // The row is refused after the file was begun: what comes before the data is there, but no
    // data page. pandas must still open it and count no rows.
    EXPECT_EQ(bytes().size(), firstDataPage);
    EXPECT_EQ(python("import pandas; print(pandas.read_sas('t.sas7bdat', iterator=True).row_count)"), "0\n");
}

TEST_F(WriteSas, MissingIsTheDotAndTheDefaultNanIsA)
{
    ASSERT_THAT(write("k,f,nan,inf\n,,-nan,inf\n", "KFFF"), Succeeded());
    // The four columns are 8 bytes each and lie side by side, so one load takes the whole row. An
    // empty integer and an empty real get the same pattern, and the sign of -nan is dropped. D1 is
    // the bitwise complement of 2E, the ASCII dot, and BE that of 41, the letter A. The extra
    // parentheses keep the comma between the template arguments from splitting the macro's
    // arguments.
    EXPECT_THAT((loadUnaligned<std::array<std::uint64_t, 4>>(&bytes()[firstRow])),
                testing::ElementsAre(0x7FF8D10000000000, 0x7FF8D10000000000, 0x7FF8BE0000000000, 0x7FF0000000000000));
    EXPECT_THAT(run({"<readStat fileName='t.sas7bdat'/>"}).csv(), testing::HasSubstr("\n,,"));
}

TEST_F(WriteSas, TextColumnsMayBeEmptyOrAsWideAsSasAllows)
{
    // 0 and 32767 are the two ends of the accepted range; 32768 is refused in a test further down.
    for (const int width : {0, 32767}) {
        ASSERT_THAT(write("t\n\"\"\n\"\"\n", "U", {}, widthOf("t", width)), Succeeded());
        EXPECT_EQ(readWithReadStat(), "\"t\"\n\"\"\n\"\"\n") << width;
    }
}

TEST_F(WriteSas, WideTablesAreReadableOrRefused)
{
    EXPECT_THAT(run({wideTable(4095, 8), sas7bdatFormat.element()}), Succeeded());
    // Columns count from 0, so the last of 4095 is c0004094. Finding it at the end of the header
    // line shows that no name was lost on the way.
    EXPECT_THAT(readWithReadStat(), testing::HasSubstr("\"c0004093\",\"c0004094\"\n"));
    EXPECT_THAT(run({wideTable(4096, 8), sas7bdatFormat.element()}), FailedWith("too many columns (4096>4095)?"));
    // The column count is still allowed here. The larger second argument alone makes the table
    // fail, with a message about names and labels.
    EXPECT_THAT(run({wideTable(4095, 16), sas7bdatFormat.element()}), FailedWith("names and labels"));
}

/// What pandas and ReadStat read of writeSAS's files.
class WriteSasForOtherReaders : public WriteSas {
protected:
    /// Each name with its label, as pandas gives them, then the table.
    std::string readWithPandas() const
    {
        // The first line printed pairs names with labels, so a caller can cut it off at the first
        // newline. The CSV brings its own final newline, hence end=''.
        return python("import pandas\n"
                      "reader = pandas.read_sas('t.sas7bdat', format='sas7bdat', encoding='utf-8', iterator=True)\n"
                      "print(','.join(f'{column.name}={column.label}' for column in reader.columns))\n"
                      "print(reader.read().to_csv(index=False), end='')\n");
    }

    /// The names and the table, as ReadStat gives them: from the readstat command, and through readStat.
    std::pair<std::string, std::string> readWithReadStat(bool namesFromLabels) const
    {
        // The declaration above hides the overload without parameters that WriteSas has, so the
        // command is run here directly.
        const std::string command = runProgram("readstat", {sas7bdatFormat.file, "-"}).output;
        const QString action =
            QString("<readStat fileName='t.sas7bdat' columnNamefromLabel='%1'/>").arg(namesFromLabels);
        // run() is not const, which the cast works around; the graph it runs reads the file and
        // does not write it.
        return {command, const_cast<WriteSasForOtherReaders*>(this)->run({action}).csv()};
    }
};

// pandas reads a column-text subheader without its last 12 bytes, and lost the last names or labels in each.
TEST_F(WriteSasForOtherReaders, ReadNamesLabelsAndValuesInEveryNamingMode)
{
    const std::string csv = "id,price,region,last_column_name\n1,2.5,Zürich,x\n2,,Köln,yy\n";
    const QString children = "<StringColDef><CD n='region' l='10'/><CD n='last_column_name' l='3'/></StringColDef>";
    // The readers show the same number differently: pandas gives the integer 1 as 1.0, the
    // readstat command as 1.000000 and the readStat action as 1. Each reader thus needs its own
    // expected text.
    const std::string values = "1.0,2.5,Zürich,x\n2.0,,Köln,yy\n";
    const std::string ours = "id,price,region,last_column_name\n1,2.5,Zürich,x\n2,,Köln,yy\n";
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ASSERT_THAT(write(csv, "KFUU", QString("columnNameMode='%1'").arg(mode), children), Succeeded());
        EXPECT_EQ(readWithPandas(),
                  "id=,price=,region=,last_column_name=\nid,price,region,last_column_name\n" + values);
        const auto [command, action] = readWithReadStat(false);
        EXPECT_EQ(command, "\"id\",\"price\",\"region\",\"last_column_name\"\n"
                           "1.000000,2.500000,\"Zürich\",\"x\"\n2.000000,,\"Köln\",\"yy\"\n");
        EXPECT_EQ(action, ours);
    }

    // Mode 2 names the columns C0, C1 and so on and moves the original names to the labels, so
    // blanks, accents and the euro sign are allowed. Taking names from labels then gives back the
    // input exactly.
    const std::string labels = "id,Prix net (€),région,last_column_name\n1,2.5,Zürich,x\n2,,Köln,yy\n";
    ASSERT_THAT(write(labels, "KFUU", "columnNameMode='2'",
                      "<StringColDef><CD n='région' l='10'/><CD n='last_column_name' l='3'/></StringColDef>"),
                Succeeded());
    EXPECT_EQ(readWithPandas(), "C0=id,C1=Prix net (€),C2=région,C3=last_column_name\nC0,C1,C2,C3\n" + values);
    EXPECT_EQ(readWithReadStat(false).first,
              "\"C0\",\"C1\",\"C2\",\"C3\"\n1.000000,2.500000,\"Zürich\",\"x\"\n2.000000,,\"Köln\",\"yy\"\n");
    EXPECT_EQ(readWithReadStat(true).second, labels);
}

// A text column as wide as SAS allows makes the pages 64 KiB, and ReadStat then filled a column-text subheader with
// names beyond the 32 KiB that pandas reaches: it read empty names from there on, and the last column's values.
TEST_F(WriteSasForOtherReaders, ReadManyLongNamesAndLabelsBesideAWideText)
{
    // Each name has 26 + 5 = 31 bytes, which stays within the 32 that a name may have. 1100 of
    // them make 34,100 bytes, more than the 32,768 of 32 KiB.
    constexpr int columns = 1100;
    QStringList names;
    for (int column = 0; column < columns; ++column)
        names.append(QString("a_rather_long_column_name_%1").arg(column, 5, 10, QChar('0')));
    const std::string header = (names.join(',') + ",note\n").toStdString();
    const std::string row = QStringList(columns, "7").join(',').toStdString() + ",text\n";
    const QString width = widthOf("note", 32767);

    QStringList numbers;
    for (int column = 0; column < columns; ++column)
        numbers.append(QString("C%1=%2").arg(column).arg(names[column]));
    const std::string pandasCsv = QStringList(columns, "7.0").join(',').toStdString() + ",text\n";
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        ASSERT_THAT(write(header + row, QString(columns, 'K') + "U", QString("columnNameMode='%1'").arg(mode), width),
                    Succeeded());
        const std::string pandas = readWithPandas();
        const auto [command, action] = readWithReadStat(mode == 2);
        // Joining with "=," gives each name but the last an empty label, and the text added after
        // it closes that last one. The text column is number 1100, as the count starts at 0.
        const QString expectedNames = mode == 0 ? names.join("=,") + "=,note=" : numbers.join(',') + ",C1100=note";
        const std::string pandasNames = pandas.substr(0, pandas.find('\n'));
        const std::string want = expectedNames.toStdString();
        // Comparing with == and printing 100 bytes from the first difference keeps a failure
        // readable, where EXPECT_EQ would print both long lines. If the texts are equal, differs
        // is the length, which substr still accepts.
        const auto differs = std::ranges::mismatch(pandasNames, want).in1 - pandasNames.begin();
        EXPECT_TRUE(pandasNames == want) << "pandas reads other names from byte " << differs << ": "
                                         << pandasNames.substr(differs, 100);
        EXPECT_THAT(pandas, testing::EndsWith("\n" + pandasCsv));
        EXPECT_EQ(action, header + row);
        EXPECT_THAT(command, testing::EndsWith(",\"text\"\n"));
    }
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
    // Only the start of the message is checked for an empty column name.
    EXPECT_THAT(write("a,\"\"\n1,2\n", "KK"), FailedWith(error));
    EXPECT_THAT(write("t\nx\n", "U", {}, widthOf("t", 32768)), FailedWith("'t' is too large (32768>32767)?"));
    // The list names b, which the table lacks, so no column is left to write.
    EXPECT_THAT(write("a\n1\n", "K", "writeAllColumns='0'", "<ColWrite><c>b</c></ColWrite>"),
                FailedWith("no columns to write?"));
    // None of the five refusals may leave a file. The CSV inputs do not count, as table() puts
    // them in tableFolder_ while files() lists folder_.
    EXPECT_THAT(files(), testing::IsEmpty());
}

} // namespace
