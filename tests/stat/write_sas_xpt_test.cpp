/*
 * Checks the SAS transport file that the writeSASXPT action produces: the layout of its 80-byte
 * records, its IBM floating-point numbers, its dates, and what remains of an existing library when
 * a write fails or is stopped. write() runs a CSV table through the writer, and bytes() and
 * observations() then look at the file. bytes() replaces the time stamps by a fixed text, since
 * two files written at different moments could not be compared otherwise. The date test starts the
 * varnoque program itself, because time zone and locale belong to a whole process.
 */
#include "sas_writer_test.h"

#include <QRegularExpression>

#include <numeric>

using namespace std::string_literals;
using testing::HasSubstr;

namespace {

constexpr std::size_t recordBytes = 80;
// The library header takes three records, 240 bytes. What follows belongs to the first member, so
// cutting a file here gives what an append must add.
constexpr std::size_t libraryHeaderBytes = 3 * recordBytes;

std::string blanks(std::size_t count)
{
    return std::string(count, ' ');
}

std::string fromHex(const char* hex)
{
    // QByteArray::fromHex skips characters that are not hexadecimal digits, so the spaces in the
    // literals merely group the fields.
    return QByteArray::fromHex(hex).toStdString();
}

class WriteSasXpt : public SasWriterTest {
protected:
    RunResult write(const std::string& csv, const QString& types, const QString& attributes = {},
                    const QString& children = {})
    {
        return run({table(csv, types), xptFormat.element(attributes, children)});
    }

    /// The file, with one and the same time in every stamp.
    std::string bytes() const
    {
        static const QRegularExpression stamp(R"(\d\d[A-Z]{3}\d\d:\d\d:\d\d:\d\d)");
        // Latin-1 maps each byte to one character and back, so binary fields pass through the
        // replacement unchanged. The new text has 16 characters like the stamp, so offsets stay
        // the same.
        QString text = QString::fromLatin1(QByteArray::fromStdString(readFile(xptFormat.file)));
        return text.replace(stamp, "ddMMMyy:hh:mm:ss").toLatin1().toStdString();
    }

    std::string observations() const
    {
        const std::string file = bytes();
        // Searching from the end finds the last member's OBS record. The rows begin with the
        // record after it and run to the end of the file, padding included.
        return file.substr(file.rfind("HEADER RECORD*******OBS") + recordBytes);
    }
};

TEST_F(WriteSasXpt, SavesWhatDiffersFromTheDefaults)
{
    EXPECT_EQ(saved("<writeSASXPT/>"), "<writeSASXPT fileName=''>\n</writeSASXPT>\n");
    const std::string everything =
        "<writeSASXPT fileName='a.xpt' dsName='n' dsLabel='l' openMode='1' columnNameMode='2' encoding='1' "
        "stringStorage='1' f1='1.5' f2='3' writeAllRows='0' testCol='a' testValue='b' writeAllColumns='0' "
        "createDir='1' checkNameCollision='0' dateFormat='d' dateTimeFormat='h' dft='1' dtft='5' elapsedTimeUnit='0' "
        "elapsedDateTimeUnit='4' refDate='r' refDateTime='s'>\n"
        "  <ColWrite><c>a</c></ColWrite>\n"
        "  <Date><c>b</c></Date>\n"
        "  <DateTime><c>c</c></DateTime>\n"
        "  <DateET><c>d</c></DateET>\n"
        "  <DateTimeET><c>e</c></DateTimeET>\n"
        "  <StringColDef><CD n='f' l='10' ol='8'/></StringColDef>\n"
        "</writeSASXPT>\n";
    EXPECT_EQ(saved(QString::fromStdString(everything)), everything);
}

TEST_F(WriteSasXpt, LaysOutEveryRecord)
{
    // The names test cutting at 8 bytes of UTF-8. The blanks around the dataset name go, and è
    // would take bytes 8 and 9, so ordersn is left. customeré loses its é in the same way. The
    // width of 3 comes out as 8 in the column's record.
    ASSERT_THAT(write("customeré,day\né,19600102\n", "UU", "dsName=' ordersnè ' dsLabel='Orders' dateFormat='yyyyMMdd'",
                      "<Date><c>day</c></Date>" + widthOf("customeré", 3)),
                Succeeded());
    const std::string noInformat = blanks(8) + fromHex("0000 0000");
    // The s suffix keeps the zero bytes inside a literal, where a conversion from a plain literal
    // would stop at the first. A column's record has 140 bytes, so two take 280, and 40 blanks
    // fill them up to four records of 80. The second column starts at offset 8 of the row.
    // 19600102 is one day after the start of 1960 and is stored as 1, which is 4110000000000000.
    const std::string expected[] = {
        "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000  ",
        "SAS     SAS     SASLIB  6.06    win10\0\0\0                        ddMMMyy:hh:mm:ss"s,
        "ddMMMyy:hh:mm:ss                                                                ",
        "HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140  ",
        "HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000  ",
        "SAS     ordersn SASDATA 6.06    win10                           ddMMMyy:hh:mm:ss",
        "ddMMMyy:hh:mm:ss                Orders                                          ",
        "HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000000200000000000000000000  ",
        fromHex("0002 0000 0008 0001") + "customer" + blanks(48) + fromHex("0000 0000 0000 0000") + noInformat,
        fromHex("00000000") + std::string(52, '\0'),
        fromHex("0001 0000 0008 0002") + "day" + blanks(45) + "DATE    " + fromHex("0007 0000 0000 0000") + noInformat,
        fromHex("00000008") + std::string(52, '\0') + blanks(40),
        "HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000  ",
        "é" + blanks(6) + fromHex("4110000000000000") + blanks(64),
    };
    // The sum starts from a std::string, as accumulate takes the type of its result from there.
    EXPECT_EQ(bytes(), std::accumulate(std::begin(expected), std::end(expected), ""s));
}

TEST_F(WriteSasXpt, NumbersBecomeIbmFloats)
{
    const std::string overflow = "W Warning: IBM exponent overflow, generating NA\n";
    const auto underflow = [&](const std::string& value) {
        // An underflow is logged under the same first line as an overflow; the second line tells
        // the two apart.
        return overflow + "It is an underflow: " + value +
               " is closer to 0 than 5.4e-79, the smallest magnitude that the format holds.\n";
    };
    // The first byte holds the sign and a power of 16 with 64 added, and the other seven hold the
    // fraction. 100 is hexadecimal 64, or 0.64 times 16 squared, so the first byte is 42 and the
    // next 64. The smallest value has power 0 and fraction 1/16. The largest ends in F8 because a
    // double fills only 53 of the 56 fraction bits. Negative zero loses its sign, and what cannot
    // be held becomes 2E and zeros. Cases without a log text expect an empty log.
    const struct {
        std::string value;
        const char* ibm;
        std::string log;
    } cases[] = {
        {"-1", "C110000000000000"},
        {"0.5", "4080000000000000"},
        {"100", "4264000000000000"},
        {"0.1", "401999999999999A"},
        {"-0", "0000000000000000"},
        {"-inf", "2E00000000000000"},
        {"nan", "2E00000000000000"},
        {"5.397605346934028e-79", "0010000000000000"},
        {"7.2370055773322614e75", "7FFFFFFFFFFFFFF8"},
        {"5.3e-79", "2E00000000000000", underflow("5.3e-79")},
        {"-5e-310", "2E00000000000000", underflow("-5e-310")},
        {"4.9406564584124654e-324", "2E00000000000000", underflow("5e-324")},
        {"7.3e75", "2E00000000000000", overflow},
    };
    for (const auto& [value, ibm, log] : cases) {
        EXPECT_EQ(write("f\n" + value + "\n", "F").log, log) << value;
        // One number takes 8 bytes, so 72 blanks complete the record.
        EXPECT_EQ(observations(), fromHex(ibm) + blanks(72)) << value;
    }
}

TEST_F(WriteSasXpt, DatesCountFrom1960AndStampsAreEnglishCapitalsEverywhere)
{
    // Day 21916 is 2020-01-02. 36 hours after the reference time fall on the same day, and 90
    // minutes add 5400 seconds. -438288.5 hours lead to half an hour before 1970, which is day
    // 3652. 0.51 minutes are 30.6 seconds and are cut to 30. The last row holds an impossible
    // date, two empty fields and a word, and becomes four missing values.
    writeFile("in.csv", "d,dt,de,dte\n"
                        "2020-01-02,2020-03-29 02:30:00,36,90\n"
                        "1969-12-31,1959-12-31 23:59:59,-438288.5,0.51\n"
                        "2020-02-30,,,soon\n");
    // Column d is listed under both Date and DateTime. The expected values are days, so Date wins.
    writeFile("graph.xml", R"(<graph><readCSV idx='1' fileName='in.csv' types='UUFU'/>
        <writeSASXPT idx='2' from='1' fileName='t.xpt' dateFormat='yyyy-MM-dd' dateTimeFormat='yyyy-MM-dd hh:mm:ss'
                     refDate='20200101 00:00:00' refDateTime='20200101 00:00:00' elapsedDateTimeUnit='1'>
          <Date><c>d</c></Date> <DateTime><c>d</c><c>dt</c></DateTime>
          <DateET><c>de</c></DateET> <DateTimeET><c>dte</c></DateTimeET>
        </writeSASXPT></graph>)");
    // Central European clocks skip from 02:00 to 03:00 on 2020-03-29, so 02:30 does not exist
    // there, yet it must give the same number as under UTC. The German and French locales would
    // put other month names into the stamp.
    const std::pair<QString, QString> places[] = {
        {"UTC0", "C"}, {"CET-1CEST,M3.5.0,M10.5.0/3", "de_DE.UTF-8"}, {"PST8", "fr_FR.UTF-8"}};
    for (const auto& [zone, locale] : places) {
        ASSERT_EQ(runProgram("env", {"TZ=" + zone, "LC_ALL=" + locale, buildPath("bin/varnoque"), "run", "graph.xml"})
                      .exitCode,
                  0);
        static const QRegularExpression englishStamp(R"(\d\d(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)\d\d:)");
        EXPECT_TRUE(QString::fromLatin1(readFile(xptFormat.file)).contains(englishStamp)) << locale.toStdString();
        // ReadStat dates a stamp that is not in capitals in January.
        const QString month = QLocale::c().toString(QDateTime::currentDateTime(), "MMM yyyy");
        EXPECT_THAT(runProgram("readstat", {xptFormat.file}).output, HasSubstr(month.toStdString()));
        EXPECT_EQ(readWithPandas(xptFormat.file), "d,dt,de,dte\n"
                                                  "21916,1901068200,21916,1893461400\n"
                                                  "3652,-1,3652,1893456030\n"
                                                  ",,,\n")
            << zone.toStdString();
    }
}

TEST_F(WriteSasXpt, BadReferenceTimeCountsFrom1970)
{
    EXPECT_THAT(write("d\n2\n", "K", "refDate='2020-01-01' elapsedTimeUnit='4'", "<DateET><c>d</c></DateET>"),
                WarnedWith("WARNING Creating SAS XPT file: Cannot parse Reference Time '2020-01-01'"));
    // The reference time lacks the form that the test above uses, so a warning is logged and 1970
    // serves instead. 1970 starts on day 3653, and unit 4 counts weeks: 3653 + 2 * 7 = 3667.
    EXPECT_EQ(readWithPandas(xptFormat.file), "d\n3667\n");
}

TEST_F(WriteSasXpt, Latin1TakesOneByteForACharacter)
{
    // The first value has 7 characters and fits into 8 bytes, though it would take 15 in UTF-8.
    // The second has 9 and is refused, and the row before it stays in the file. The euro sign is
    // not in Latin-1 and becomes a question mark, in the label as in the value.
    EXPECT_THAT(write("né€\néééé€éé\n12345678é\n", "U", "encoding='1' columnNameMode='2'", widthOf("né€", 8)),
                FailedWith("the column 'né€' on row 2 is too wide (9>8; Content is '12345678é')?"));
    EXPECT_THAT(bytes(), HasSubstr("C0      n\xE9?     "));
    EXPECT_EQ(observations(), "\xE9\xE9\xE9\xE9?\xE9\xE9" + blanks(73));
}

TEST_F(WriteSasXpt, AppendsAMemberAndStartsALibraryWhereThereIsNone)
{
    ASSERT_THAT(write("a\n1\n", "K"), Succeeded());
    const std::string library = bytes();

    EXPECT_THAT(write("a\n1\n", "K", "openMode='1'"), Succeeded());
    // The appended member equals the first, without a second library header.
    EXPECT_EQ(bytes(), library + library.substr(libraryHeaderBytes));

    // An empty file and, below, a missing one have no library to append to, so a whole one is
    // written. The mode 7 behaves like 1 here.
    writeFile(xptFormat.file, "");
    EXPECT_THAT(write("a\n1\n", "K", "openMode='1'"), Succeeded());
    EXPECT_EQ(bytes(), library);

    QFile::remove(path(xptFormat.file));
    EXPECT_THAT(write("a\n1\n", "K", "openMode='7'"), Succeeded());
    EXPECT_EQ(bytes(), library);
}

TEST_F(WriteSasXpt, FailedOrStoppedAppendLeavesTheLibraryAsItWas)
{
    ASSERT_THAT(write("a\n1\n", "K"), Succeeded());
    const std::string library = bytes();
    // 30 rows of 30,000 bytes are too much for a single write, so a failure can strike after part
    // of the member is in the file. The three writes demanded below make sure of that.
    const QString manyBlocks = table(("t\n" + QString("x\n").repeated(30)).toStdString());
    const QStringList graph{manyBlocks, xptFormat.element("openMode='1'", widthOf("t", 30'000))};
    EXPECT_GE(failEveryWrite(graph, {}, [&] { EXPECT_EQ(bytes(), library); }), 3);

    // The last of those runs has appended its member. Some blocks of the next have reached the file at the stop.
    const std::string twoMembers = readFile(xptFormat.file);
    EXPECT_EQ(run(graph, {.stopAfterRows = 20}).exitCode, 130);
    // EXPECT_TRUE keeps a failure from printing two files of some 900,000 bytes.
    EXPECT_TRUE(readFile(xptFormat.file) == twoMembers);
}

TEST_F(WriteSasXpt, FailedWriteLeavesTheFileThatTheRunReads)
{
    const std::string table = "t\n" + QString("x\n").repeated(30).toStdString();
    // The graph reads the very file that it replaces. The input is written anew before each run,
    // because a run that succeeds leaves a transport file in its place.
    const QStringList graph{"<readCSV fileName='t.xpt'/>", xptFormat.element({}, widthOf("t", 30'000))};
    EXPECT_GE(
        failEveryWrite(
            graph, [&] { writeFile(xptFormat.file, table); }, [&] { EXPECT_TRUE(readFile(xptFormat.file) == table); }),
        3);
}

TEST_F(WriteSasXpt, NameCutBeforeABlankIsASasName)
{
    // Cut to 8 bytes, the name is "Account" and a blank, which is dropped. "Ship to city" keeps
    // the blank between its first two words and is refused.
    EXPECT_THAT(write("Account no\n1\n", "K"), Succeeded());
    EXPECT_EQ(readWithPandas(xptFormat.file), "Account\n1\n");
    EXPECT_THAT(write("Ship to city\n1\n", "K"),
                FailedWith("contains an illegal character\nIt is the name of the column"));
}

TEST_F(WriteSasXpt, HoldsAsManyColumnsAsFourDigitsCount)
{
    // The record before the column descriptions counts them in four digits, as the 0002 in the
    // layout test shows, so 9999 is the most it can state.
    EXPECT_THAT(run({wideTable(9999, 8), xptFormat.element()}), Succeeded());
    EXPECT_THAT(run({wideTable(10'000, 8), xptFormat.element()}), FailedWith("too many columns (10000>9999)?"));
    EXPECT_EQ(python("import pandas; print(pandas.read_sas('t.xpt').shape)"), "(1, 9999)\n");
}

} // namespace
