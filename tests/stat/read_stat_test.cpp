#include "tests/support/action_test.h"

#include <chrono>

using testing::HasSubstr;

namespace {

/// The variables of the data sets that the tests make: a number, a text and a number with value labels.
constexpr char metadata[] = R"({"type": "%1", "variables": [
    {"type": "NUMERIC", "name": "id", "label": "Identifier"},
    {"type": "STRING", "name": "name", "label": "   "},
    {"type": "NUMERIC", "name": "grade", "label": " Grade ",
     "categories": [{"code": 1, "label": "good"}, {"code": 2, "label": "bad"}]}]})";

constexpr char rows[] = "id,name,grade\n1,Ann,1\n2,  Bob,2\n3,,\n4,Eve,3\n";

/// Every file tells its row count.
testing::Matcher<const RunResult&> Read()
{
    return testing::AllOf(testing::Field(&RunResult::exitCode, 0), testing::Field(&RunResult::warningFlag, false),
                          testing::Field(&RunResult::errorFlag, false));
}

class ReadStat : public ActionTest {
protected:
    /// Writes a data set with the readstat command, from CSV text and the metadata of one format.
    void makeDataSet(const QString& name, const std::string& csv = rows, const QString& type = {})
    {
        const QString format = !type.isEmpty()         ? type
                               : name.endsWith(".dta") ? "STATA"
                               : name.endsWith(".sav") ? "SPSS"
                                                       : "SAS";
        writeFile("in.csv", csv);
        writeFile("in.json", QString(metadata).arg(format == "SAS" ? "SPSS" : format).toStdString());
        // The command cannot write a SAS file from text, but converts one of its own.
        const QString direct = format == "SAS" ? "in.sav" : name;
        ASSERT_EQ(runProgram("readstat", {"in.csv", "in.json", direct}).exitCode, 0);
        if (direct != name) {
            ASSERT_EQ(runProgram("readstat", {direct, name}).exitCode, 0);
        }
    }

    RunResult read(const QString& file, const QString& attributes = {})
    {
        return run({QString("<readStat fileName='%1' %2/>").arg(file, attributes)});
    }
};

TEST_F(ReadStat, SavesWhatDiffersFromTheDefaults)
{
    EXPECT_EQ(saved("<readStat bufferSize='2' encoding='UTF-8'/>"), "<readStat fileFormat='0' fileName=''/>\n");
    EXPECT_EQ(saved("<readStat fileName='A.DTA'/>"), "<readStat fileFormat='3' fileName='A.DTA'/>\n");
    EXPECT_EQ(saved("<readStat fileName='a.Por'/>"), "<readStat fileFormat='2' fileName='a.Por'/>\n");
    EXPECT_EQ(saved("<readStat fileFormat='1' fileName='a.dta'/>"), "<readStat fileFormat='1' fileName='a.dta'/>\n");
    const std::string everything = "<readStat fileFormat='1' fileNameFromPin='1' outputFilenames='1' "
                                   "columnNamefromLabel='1' extractLabels='1' bufferSize='7' "
                                   "encoding='ISO-8859-16' fileName='a&amp;b.sav'/>\n";
    EXPECT_EQ(saved(QString::fromStdString(everything)), everything);
}

TEST_F(ReadStat, EachFormatGivesNumbersTextsAndLabels)
{
    const struct {
        QString file;
        std::string labelled; ///< the grades with extractLabels
    } cases[] = {
        {"t.sav", "good\nbad\n\n3\n"}, // a value without a label keeps its value
        {"t.dta", "good\nbad\n\n3\n"}, // Stata keeps its labels behind the data
        {"t.sas7bdat", "1\n2\n\n3\n"}, // SAS files have none, whatever their display formats
    };
    for (const auto& [file, labelled] : cases) {
        SCOPED_TRACE(file.toStdString());
        makeDataSet(file);
        const RunResult plain = read(file);
        EXPECT_THAT(plain, Read());
        EXPECT_EQ(plain.types, "FUF");
        EXPECT_EQ(plain.csv(), "id,name,grade\n1,Ann,1\n2,Bob,2\n3,\"\",\n4,Eve,3\n");

        const RunResult labels = read(file, "extractLabels='1'");
        EXPECT_EQ(labels.types, file.endsWith(".sas7bdat") ? "FUF" : "FUU");
        QStringList grades;
        for (const QStringList& row : labels.rows)
            grades.append(row[2]);
        EXPECT_EQ((grades.join("\n") + "\n").toStdString(), labelled);
        EXPECT_EQ(labels.rows[1][1], "Bob"); // text stays text

        // The label, trimmed, unless it is blank.
        EXPECT_EQ(read(file, "columnNamefromLabel='1'").columns, (QStringList{"Identifier", "name", "Grade"}));
    }

    // As printf's %g writes them.
    makeDataSet("values.sav", "id,name,grade\n1,a,-9\n2,b,42.5\n3,c,1234567\n");
    EXPECT_EQ(read("values.sav", "extractLabels='1'").csv(), "id,name,grade\n1,a,-9\n2,b,42.5\n3,c,1.23457e+06\n");
}

TEST_F(ReadStat, FilesOfAPatternFollowEachOtherWithTheirNames)
{
    makeDataSet("a1.sav");
    makeDataSet("a2.sav", "id,name,grade\n5,Zoe,2\n");
    const RunResult result = read("a*.sav", "outputFilenames='1'");
    EXPECT_THAT(result, Read());
    EXPECT_EQ(result.columns, (QStringList{"id", "name", "grade", "_Filename"}));
    ASSERT_EQ(result.rows.size(), 5);
    EXPECT_EQ(result.rows[0][3], path("a1.sav"));
    EXPECT_EQ(result.rows[4], (QStringList{"5", "Zoe", "2", path("a2.sav")}));

    // From the input pin, and a first file without rows still gives the columns.
    python("import pandas\n"
           "def write(name, rows):\n"
           "    pandas.DataFrame(rows, columns=['id', 'grade'], dtype='float64').to_stata(name, write_index=False)\n"
           "write('a0.dta', [])\n"
           "write('a5.dta', [[5, 2]])\n");
    const auto fromPin = [&](const QStringList& files) {
        return run({table(("file\n" + files.join("\n") + "\n").toStdString()),
                    "<readStat fileFormat='3' fileNameFromPin='1'/>"});
    };
    const RunResult twoFiles = fromPin({path("a0.dta"), path("a5.dta")});
    EXPECT_EQ(twoFiles.csv(), "id,grade\n5,2\n") << twoFiles;
    // A later file's names may differ in case, in every format.
    python(
        "import pandas\n"
        "pandas.DataFrame([[6, 1]], columns=['ID', 'Grade'], dtype='float64').to_stata('a6.dta', write_index=False)\n");
    EXPECT_EQ(fromPin({path("a5.dta"), path("a6.dta")}).csv(), "id,grade\n5,2\n6,1\n");
    EXPECT_EQ(fromPin({path("a0.dta")}).csv(), "id,grade\n");
    EXPECT_THAT(run({table("file\n"), "<readStat fileFormat='1' fileNameFromPin='1'/>"}),
                FailedWith("ERROR: Cannot read the name of the stat file on input pin??"));
}

TEST_F(ReadStat, FilesThatDoNotFitAreErrors)
{
    makeDataSet("a1.sav");
    writeFile("in.json", R"({"type": "SPSS", "variables": [{"type": "NUMERIC", "name": "id"}]})");
    writeFile("in.csv", "id\n9\n");
    ASSERT_EQ(runProgram("readstat", {"in.csv", "in.json", "a2.sav"}).exitCode, 0);
    const RunResult other = read("a*.sav");
    EXPECT_THAT(other, FailedWith("does have the right number of columns (3!=1)"));
    EXPECT_EQ(other.rows.size(), 4);

    makeDataSet("t.sav");
    EXPECT_THAT(read("t.sav", "fileFormat='7'"), FailedWith("ERROR: unknown statistical file format (7)"));
    EXPECT_THAT(read("t.sav", "fileFormat='3'"),
                FailedWith("ERROR: cannot open statistical file '" + path("t.sav").toStdString() + "'"));

    // Cut short: the whole rows before the damage, and an error.
    std::string bytes = readFile("t.sav");
    writeFile("cut.sav", bytes.substr(0, bytes.size() - 20));
    EXPECT_THAT(read("cut.sav"), FailedWith("ERROR"));
    EXPECT_THAT(read("none*.sav"),
                WarnedWith("Warning: The statistical file '" + path("none*.sav").toStdString() + "'"));
    EXPECT_THAT(read("none.sav"), FailedWith("ERROR: cannot open statistical file"));
}

/// Stata keeps its value labels behind the data, where the library finds damage only when it reads them.
TEST_F(ReadStat, DamagedStataFileIsAnErrorWithOrWithoutLabels)
{
    python("import pandas, struct\n"
           "frame = pandas.DataFrame({'id': [1.0, 2.0, 3.0], 'grade': pandas.Categorical(['good', 'bad', 'good'])})\n"
           "frame.to_stata('t.dta', version=118, write_index=False)\n"
           "data = bytearray(open('t.dta', 'rb').read())\n"
           "at = data.index(b'<lbl>') + 5\n"
           "data[at:at + 4] = struct.pack('<i', 10)\n" // shorter than its table
           "open('damaged.dta', 'wb').write(data)\n"
           // The library takes what is no label table for the end of the labels, and drops them without a word.
           "data = open('t.dta', 'rb').read()\n"
           "at = data.index(b'<value_labels>') + 14\n"
           "open('inserted.dta', 'wb').write(data[:at] + data[100:117] + data[at:])\n");
    EXPECT_THAT(read("t.dta", "extractLabels='1'"), Read());
    for (const QString file : {"damaged.dta", "inserted.dta"}) {
        for (const QString labels : {"0", "1"}) {
            SCOPED_TRACE(file.toStdString() + " extractLabels=" + labels.toStdString());
            const RunResult result = read(file, "extractLabels='" + labels + "'");
            EXPECT_THAT(result, FailedWith("ReadStat ERROR: Invalid file, or file has unsupported features"));
            EXPECT_THAT(result.log,
                        HasSubstr("ERROR: cannot read statistical file '" + path(file).toStdString() + "' to its end"));
            // The rows before the damage stay, and without their labels.
            EXPECT_EQ(result.csv(), "id,grade\n1,1\n2,0\n3,1\n");
        }
    }
    EXPECT_THAT(read("inserted.dta").log,
                HasSubstr("' to its end\nReason: the Stata file is damaged: its value labels stop short of the end of "
                          "their section"));
}

/// Long texts (strL) stand apart from the rows, once each, and the rows refer to them. Release 119 lays out its
/// references otherwise than 117 and 118.
TEST_F(ReadStat, LongTextsOfEveryStataReleaseAreRead)
{
    // Release 117 predates Unicode: its texts are in the system's code page, which pandas does not write.
    python("import pandas\n"
           "for version, short in ((117, 'cafe'), (118, 'caf\u00e9'), (119, 'caf\u00e9')):\n"
           "    frame = pandas.DataFrame({'id': [1.0, 2.0, 3.0, 4.0], 'note': [short, 'x' * 3000, short, ''],\n"
           "                              'tag': ['a', 'b', 'c', 'd']})\n"
           "    frame.to_stata(f'v{version}.dta', version=version, convert_strl=['note'], write_index=False)\n");
    const std::string longText(3000, 'x');
    for (const auto& [file, shortText] :
         {std::pair{"v117.dta", "cafe"}, {"v118.dta", "caf\u00e9"}, {"v119.dta", "caf\u00e9"}}) {
        SCOPED_TRACE(file);
        const RunResult result = read(file);
        EXPECT_THAT(result, Read());
        EXPECT_EQ(result.csv(), std::string("id,note,tag\n1,") + shortText + ",a\n2," + longText + ",b\n3," +
                                    shortText + ",c\n4,,d\n");
    }

    // Read with the layout of release 118, the references of a longer file lead to other rows' texts.
    python("import pandas\n"
           "frame = pandas.DataFrame({'note': [f'n{row}' for row in range(300)]})\n"
           "frame.to_stata('many.dta', version=119, convert_strl=['note'], write_index=False)\n");
    std::string many = "note\n";
    for (int row = 0; row < 300; ++row)
        many += "n" + std::to_string(row) + "\n";
    EXPECT_EQ(read("many.dta").csv(), many);

    // Big-endian files too, which the library reads right while a single column refers to its texts. pandas writes
    // their strL section little-endian and the two halves of a reference the wrong way round: both are put right here.
    python("import pandas, struct\n"
           "frame = pandas.DataFrame({'note': [f'n{row}' for row in range(300)], 'more': ['m'] * 300})\n"
           "frame.to_stata('big.dta', version=119, byteorder='big', convert_strl=['note', 'more'], write_index=False)\n"
           "data = bytearray(open('big.dta', 'rb').read())\n"
           "at = data.index(b'<strls>') + 7\n"
           "while data[at:at + 3] == b'GSO':\n"
           "    v, o, kind, size = struct.unpack('<IQBI', data[at + 3:at + 20])\n"
           "    data[at + 3:at + 20] = struct.pack('>IQBI', v, o, kind, size)\n"
           "    at += 20 + size\n"
           "first = data.index(b'<data>') + 6\n"
           "for cell in range(first, first + 300 * 16, 8):\n"
           "    reference = int.from_bytes(data[cell:cell + 8], 'big')\n"
           "    data[cell:cell + 8] = (reference & 0xFFFFFF).to_bytes(3, 'big') + (reference >> 24).to_bytes(5, "
           "'big')\n"
           "open('big.dta', 'wb').write(data)\n");
    std::string twoColumns = "note,more\n";
    for (int row = 0; row < 300; ++row)
        twoColumns += "n" + std::to_string(row) + ",m\n";
    EXPECT_EQ(read("big.dta").csv(), twoColumns);

    // A reference that leads to no text: the value stays empty, and the column is named once for the file.
    python("data = bytearray(open('v119.dta', 'rb').read())\n"
           "first = data.index(b'<data>') + 6 + 8\n"
           "for row in range(2):\n"
           "    data[first + row * 17:first + row * 17 + 8] = (2 + (99 << 24)).to_bytes(8, 'little')\n"
           "open('lost.dta', 'wb').write(data)\n");
    const RunResult lost = read("lost.dta");
    EXPECT_THAT(lost, WarnedWith("ReadStat Warning: the long texts (strL) of the column 'note' in Stata file '" +
                                 path("lost.dta").toStdString() + "' could not be read and are left empty"));
    EXPECT_EQ(lost.log.find("long texts"), lost.log.rfind("long texts"));
    EXPECT_EQ(lost.csv(), "id,note,tag\n1,,a\n2,,b\n3,caf\u00e9,c\n4,,d\n");
}

/// A long text may hold binary data (a picture, say), for which the library refuses the whole file.
TEST_F(ReadStat, LongTextsThatHoldBinaryDataAreLeftEmpty)
{
    // In each release and byte order, 'png1' becomes a binary entry, which a cell of the other column shares.
    python("import pandas, struct\n"
           "frame = pandas.DataFrame({'id': [1.0, 2.0, 3.0], 'pic': ['png1', 'text', 'png1'],\n"
           "                          'note': ['n1', '', 'png1'], 'tag': ['a', 'b', 'c']})\n"
           "for version, order in ((117, 'little'), (118, 'little'), (119, 'little'), (118, 'big'), (119, 'big')):\n"
           "    name = f'v{version}{order}.dta'\n"
           "    frame.to_stata(name, version=version, byteorder=order, convert_strl=['pic', 'note'],\n"
           "                   write_index=False)\n"
           "    data = bytearray(open(name, 'rb').read())\n"
           "    header = 'I' + ('I' if version == 117 else 'Q') + 'BI'\n"
           "    at = data.index(b'<strls>') + 7\n"
           "    while data[at:at + 3] == b'GSO':\n"
           "        start = at + 3 + struct.calcsize('<' + header)\n"
           "        v, o, kind, size = struct.unpack('<' + header, data[at + 3:start])\n"
           "        if data[start:start + size] == b'png1\\0':\n"
           "            kind, data[start:start + size] = 129, b'\\x89P\\0G\\xfa'\n"
           "        data[at + 3:start] = struct.pack(('>' if order == 'big' else '<') + header, v, o, kind, size)\n"
           "        at = start + size\n"
           "    if order == 'big':\n" // the halves of pandas's references, put right as above
           "        first, v_bytes = data.index(b'<data>') + 6, {118: 2, 119: 3}[version]\n"
           "        for row in range(3):\n"
           "            for cell in (first + row * 25 + 8, first + row * 25 + 16):\n"
           "                reference = int.from_bytes(data[cell:cell + 8], 'big')\n"
           "                data[cell:cell + 8] = (reference % (1 << 8 * v_bytes)).to_bytes(v_bytes, 'big') + \\\n"
           "                    (reference >> 8 * v_bytes).to_bytes(8 - v_bytes, 'big')\n"
           "    open(name, 'wb').write(data)\n");
    for (const QString file : {"v117little.dta", "v118little.dta", "v119little.dta", "v118big.dta", "v119big.dta"}) {
        SCOPED_TRACE(file.toStdString());
        const RunResult result = read(file);
        const std::string warning =
            "ReadStat Warning: the long texts (strL) of the columns 'pic', 'note' in Stata file '" +
            path(file).toStdString() + "' hold binary data, not text, and are left empty";
        EXPECT_THAT(result, WarnedWith(warning));
        EXPECT_EQ(result.log.find("long texts"), result.log.rfind("long texts"));
        EXPECT_EQ(result.csv(), "id,pic,note,tag\n1,,n1,a\n2,text,,b\n3,,,c\n");
    }
}

TEST_F(ReadStat, InvalidBytesInATextAreDroppedWithAWarning)
{
    makeDataSet("bad.sav", "id,name,grade\n1,An\xffn,1\n2,  Bob,2\n");
    const RunResult result = read("bad.sav");
    EXPECT_THAT(result, WarnedWith("ReadStat Warning: Invalid character found in file '" +
                                   path("bad.sav").toStdString() + "'"));
    EXPECT_EQ(result.csv(), "id,name,grade\n1,Ann,1\n2,Bob,2\n");
}

TEST_F(ReadStat, SasHeaderWithAnUnknownEncodingUsesTheFallback)
{
    makeDataSet("t.sas7bdat", "id,name,grade\n1,Z\xC3\xBCrich,1\n");
    std::string bytes = readFile("t.sas7bdat");
    constexpr std::size_t encodingOffset = 70;
    ASSERT_EQ(bytes[encodingOffset], 20); // UTF-8

    // A code that the library does not know, and codes of character sets that it knows and iconv does not: Mac Arabic,
    // Hebrew, Greek, Thai, Turkish, Croatian and Romanian, DOS Arabic, IBM's Simplified Chinese and Japanese.
    const std::pair<char, std::string> codes[] = {{'\xEE', "code 238"},    {70, "MACARABIC"},      {71, "MACHEBREW"},
                                                  {72, "MACGREEK"},        {73, "MACTHAI"},        {75, "MACTURKISH"},
                                                  {'\xF5', "MACCROATIAN"}, {'\xF7', "MACROMANIA"}, {55, "CP720"},
                                                  {'\x80', "CP1381"},      {'\x89', "CP942"}};
    for (const auto& [code, named] : codes) {
        SCOPED_TRACE(named);
        bytes[encodingOffset] = code;
        writeFile("t.sas7bdat", bytes);
        const RunResult utf8 = read("t.sas7bdat");
        EXPECT_THAT(utf8.log, HasSubstr("I ReadStat ERROR: Unknown encoding: switching to UTF-8\nReason: the header of "
                                        "SAS file '" +
                                        path("t.sas7bdat").toStdString() + "' names the character set " + named +
                                        ", which cannot be converted; its texts are read as UTF-8"));
        EXPECT_EQ(utf8.rows, (Rows{{"1", "Z\u00FCrich", "1"}}));
        EXPECT_FALSE(utf8.errorFlag || utf8.warningFlag);
        EXPECT_EQ(read("t.sas7bdat", "encoding='ISO-8859-16'").rows, (Rows{{"1", "Z\u0102\u0152rich", "1"}}));
    }
    EXPECT_THAT(read("t.sas7bdat", "encoding='NONE-SUCH'"),
                FailedWith("ERROR: cannot open statistical file '" + path("t.sas7bdat").toStdString() +
                           "'\nReason: the character set 'NONE-SUCH' cannot be converted"));
}

TEST_F(ReadStat, SasEncodingsThatIconvNamesOtherwiseAreRead)
{
    makeDataSet("t.sas7bdat", "id,name,grade\n1,Z\xC3\xBCrich,1\n");
    std::string bytes = readFile("t.sas7bdat");
    bytes[70] = 69; // what ReadStat calls MACROMAN
    bytes.replace(bytes.find("Z\xC3\xBCrich"), 7, "Z\x9Frich ");
    writeFile("t.sas7bdat", bytes);
    const RunResult result = read("t.sas7bdat");
    EXPECT_THAT(result, Read());
    EXPECT_EQ(result.rows, (Rows{{"1", "Z\u00FCrich", "1"}}));
}

/// The library writes a SAS data set as a header of 8192 bytes and pages of 4096: the metadata, then the rows. The
/// damages are those of files put together from pieces.
TEST_F(ReadStat, DamagedSasDataSetsAreErrors)
{
    makeDataSet("t.sas7bdat");
    python(
        "data = open('t.sas7bdat', 'rb').read()\n"
        "assert len(data) == 16384 and data[196:204] == (8192).to_bytes(4, 'little') + (4096).to_bytes(4, 'little')\n"
        "def damage(name, start, end, piece):\n"
        "    open(name, 'wb').write(data[:start] + piece + data[end:])\n"
        "damage('zeros.sas7bdat', 8192, 12288, bytes(4096))\n"
        "damage('chunk.sas7bdat', 1000, 1000, data[12288:12788])\n"
        "damage('rows.sas7bdat', 12358, 12358, data[100:107])\n"
        "damage('page.sas7bdat', 12288, 12288, data[12288:16384])\n");
    const std::string cannotOpen = "ReadStat ERROR: Invalid file, or file has unsupported features\n"
                                   "E ERROR: cannot open statistical file '";
    const std::string noMetadata =
        "'\nReason: the SAS file is damaged: none of its pages describes its rows and variables";

    // The library finds no metadata, and takes the file for one without variables and rows.
    const RunResult zeros = read("zeros.sas7bdat");
    EXPECT_THAT(zeros, FailedWith(cannotOpen + path("zeros.sas7bdat").toStdString() + noMetadata));
    EXPECT_FALSE(zeros.warningFlag);

    // Bytes added or lost: the library reads the header's pages, wherever they begin.
    const RunResult chunk = read("chunk.sas7bdat");
    EXPECT_THAT(chunk, FailedWith(cannotOpen + path("chunk.sas7bdat").toStdString() + noMetadata));
    EXPECT_THAT(chunk.log,
                HasSubstr("W ReadStat Warning: the statistical file '" + path("chunk.sas7bdat").toStdString() +
                          "' is damaged: it has 16884 bytes where its header counts 16384, and its rows may "
                          "be wrong"));
    const RunResult rows = read("rows.sas7bdat");
    EXPECT_THAT(rows, WarnedWith("' is damaged: it has 16391 bytes where its header counts 16384"));
    EXPECT_EQ(rows.rows.size(), 4);
    EXPECT_EQ(rows.rows[0], (QStringList{"1", "Ann", "1"}));
    // A whole page more. The library reads the pages that the header counts, so where a page is copied among the rows,
    // it reads that page's rows twice and leaves out those of the last page.
    EXPECT_THAT(read("page.sas7bdat"), WarnedWith("' is damaged: it has 20480 bytes where its header counts 16384"));
}

/// SAS makes a data set without variables. The library fails on one whose rows take no bytes.
TEST_F(ReadStat, SasDataSetWithoutVariablesIsATableWithoutColumns)
{
    makeDataSet("t.sas7bdat");
    // Only the first three subheaders of the metadata page stay: those of the row size, the column size and the texts.
    python("import struct\n"
           "data = bytearray(open('t.sas7bdat', 'rb').read())\n"
           "page = 8192\n"
           "def subheader(index):\n"
           "    return page + struct.unpack_from('<q', data, page + 40 + 24 * index)[0]\n"
           "row_size, column_size = subheader(0), subheader(1)\n"
           "for rows in (0, 2):\n"
           "    for field, value in ((5, 0), (6, rows), (9, 0), (10, 0)):\n"
           "        struct.pack_into('<q', data, row_size + 8 * field, value)\n"
           "    struct.pack_into('<q', data, column_size + 8, 0)\n"
           "    struct.pack_into('<HH', data, page + 34, 3, 3)\n"
           "    struct.pack_into('<q', data, 204, 1)\n"
           "    open(f'none{rows}.sas7bdat', 'wb').write(data[:page + 4096])\n");
    for (const QString rows : {"0", "2"}) {
        const QString file = "none" + rows + ".sas7bdat";
        const RunResult result = read(file);
        EXPECT_THAT(result, WarnedWith("ReadStat Warning: the data set in file '" + path(file).toStdString() +
                                       "' has no variables, and gives no columns"));
        EXPECT_THAT(result.log, HasSubstr("Number of Rows in file '" + path(file).toStdString() + "' is " +
                                          rows.toStdString() + "."));
        EXPECT_TRUE(result.columns.isEmpty());
        EXPECT_TRUE(result.rows.isEmpty());
    }
}

TEST_F(ReadStat, TransportFilesAreNotAmongItsFormats)
{
    EXPECT_THAT(run({table("id,name\n1,Ann\n", "FU"), "<writeSASXPT fileName='t.xpt'><StringColDef><CD n='name' l='8'/>"
                                                      "</StringColDef></writeSASXPT>"}),
                Succeeded());
    writeFile("v8.xpt", "HEADER RECORD*******LIBV8   HEADER RECORD!!!!!!!" + std::string(30, '0') + "  ");
    for (const QString file : {"t.xpt", "v8.xpt"}) {
        for (const QString format : {"", "fileFormat='3'"}) {
            SCOPED_TRACE(file.toStdString() + " " + format.toStdString());
            EXPECT_THAT(read(file, format),
                        FailedWith("ERROR: cannot open statistical file '" + path(file).toStdString() +
                                   "'\nReason: it is a SAS transport file (XPORT), and transport files are not "
                                   "among readStat's formats"));
        }
    }
}

TEST_F(ReadStat, RowWiderThanTheRingIsRead)
{
    // 6 MB of cells, beyond the smallest ring.
    constexpr int columns = 10;
    constexpr int width = 300'000;
    python(QString("import pandas\n"
                   "frame = pandas.DataFrame({f'c{i}': [chr(97 + i) * %1] * 2 for i in range(%2)})\n"
                   "frame.to_stata('wide.dta', version=117, convert_strl=list(frame.columns), write_index=False)\n")
               .arg(width)
               .arg(columns));
    const RunResult result = read("wide.dta", "bufferSize='2'");
    EXPECT_THAT(result, Read());
    ASSERT_EQ(result.rows.size(), 2);
    for (const QStringList& row : result.rows) {
        ASSERT_EQ(row.size(), columns);
        for (int column = 0; column < columns; ++column)
            EXPECT_TRUE(row[column] == QString(width, QChar('a' + column))) << column;
    }
}

/// Many rows, so that the reader thread is well ahead of the engine, or waits for it, when the run stops.
class ReadStatThread : public ReadStat {
protected:
    void SetUp() override
    {
        std::string csv = "id,name,grade\n";
        for (int row = 0; row < 100'000; ++row)
            csv += std::to_string(row) + ",n" + std::to_string(row % 977) + "," + std::to_string(row % 3) + "\n";
        for (const QString file : {"big.sav", "big.dta", "big.sas7bdat"})
            makeDataSet(file, csv);
    }
};

TEST_F(ReadStatThread, StopAtAnyMomentEndsTheReaderPromptly)
{
    for (const QString file : {"big.sav", "big.dta", "big.sas7bdat"}) {
        for (const int stopAfter : {1, 2, 1000, 40'000}) {
            SCOPED_TRACE(file.toStdString() + " after " + std::to_string(stopAfter));
            const auto start = std::chrono::steady_clock::now();
            const RunResult result = run({"<readStat fileName='" + file + "' extractLabels='1' bufferSize='2'/>"},
                                         {.stopAfterRows = stopAfter});
            EXPECT_EQ(result.exitCode, 130);
            EXPECT_EQ(result.rows.size(), stopAfter);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        }
    }
}

TEST_F(ReadStatThread, WholeFilesAgreeInEveryFormat)
{
    const std::unique_ptr<VarnoqueGraph> graph = load({"<readStat fileName='big.sav' extractLabels='1'/>"});
    const RunResult first = run(*graph);
    ASSERT_EQ(first.rows.size(), 100'000);
    EXPECT_EQ(first.rows[99'999], (QStringList{"99999", "n345", "0"}));
    EXPECT_EQ(run(*graph).rows, first.rows);
    EXPECT_EQ(read("big.dta", "extractLabels='1'").rows, first.rows);
}

} // namespace
