#include "excel_read/format/cell_reference.h"
#include "excel_read/format/cell_text.h"
#include "excel_read/format/number_format.h"
#include "excel_read/format/number_parser.h"
#include "excel_read/format/serial_dates.h"
#include "tests/support/printers.h"

#include <QDateTime>

#include <cmath>

#include <gmock/gmock.h>

using namespace excel_read;

TEST(ColumnLetters, CountFromOneAndStayNearTheSheet)
{
    const QStringList letters = allColumnLetters();
    ASSERT_EQ(letters.last(), "XFD");
    for (int column = 1; column <= maxColumns; ++column)
        ASSERT_EQ(columnNumberFromLetters(letters[column - 1] + "7"), column);
    EXPECT_EQ(columnNumberFromLetters(u"ZZZZZZZZZZZZZZ"), maxColumns + 1);
    EXPECT_EQ(splitCellReference(u"AB12:AC13").column, 28);
    EXPECT_EQ(splitCellReference(u"AB12:AC13").row, 12);
}

TEST(NumberParser, ReadsTheNumberThatATextStartsWith)
{
    const std::pair<QString, double> cases[] = {
        {"42", 42},
        {" -7.25", -7.25},
        {"\u00AD3", -3},
        {"+.5", 0.5},
        {"12abc", 12},
        {"1.5.6", 1.5},
        {"0.000", 0},
        {"1e", 1},
        {"2.5E-3", 0.0025},
        {"4.5292E4", 45292},
        {"0.123456789012345678", 0.12345678901234567},
        {"1.00000000000000000001e10", 1e10},
        {"0.00000000000000000000025", 2.5e-22},
        {"1" + QString(60, '0'), 1e60},
        {"1e400", std::numeric_limits<double>::max()},
        {"1e-400", std::bit_cast<double>(0x0010'0000'0000'0001)},
        {"-INF", -std::numeric_limits<double>::infinity()},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parseUtf16Double(text).value().value, value) << text.toStdString();
    EXPECT_TRUE(std::isnan(parseUtf16Double(QString("NaN")).value().value));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(parseUtf16Double(QString("Null")).value().value), missingFloatBits);
    for (const QString text : {"", "   ", "1,5", ".", "+", "infinity", "nullable", "nano"})
        EXPECT_FALSE(parseUtf16Double(text)) << text.toStdString();
}

TEST(NumberFormat, IsADateOnlyByItsPlaceholders)
{
    const std::pair<QString, DateKind> cases[] = {
        {"yyyy-mm-dd", DateKind::Date},
        {R"(DD\.MM\.YYYY)", DateKind::Date},
        {"mm", DateKind::Date},
        {"hh:mm", DateKind::Time},
        {"[h]:mm", DateKind::ElapsedTime},
        {"[mm]:ss", DateKind::ElapsedTime},
        {"[ss].00", DateKind::ElapsedTime},
        {"[Red][h]:mm", DateKind::ElapsedTime},
        {"[$-409]mmm d, yyyy h:mm", DateKind::DateTime},
        {R"(yyyy" hours")", DateKind::Date},
        {"General", DateKind::None},
        {"0.00;[Red]-0.00", DateKind::None},
        {"[Magenta]0 [$DM-407]", DateKind::None},
        {R"(0" days")", DateKind::None},
        {R"(0\m\s)", DateKind::None},
        {R"(#,##0\ _D_M)", DateKind::None},
        {R"(0"unclosed d)", DateKind::None},
    };
    for (const auto& [code, kind] : cases)
        EXPECT_EQ(dateKindOfFormatCode(code), kind) << code.toStdString();
}

TEST(SerialDates, FollowTheDateSystem)
{
    const struct {
        DateSystem system;
        double serial;
        DateKind kind;
        QString text;
    } cases[] = {
        {DateSystem::From1900, 45292.5, DateKind::DateTime, "20240101 12:00:00"},
        {DateSystem::From1900, 45292.5, DateKind::Date, "20240101"},
        {DateSystem::From1900, 60.5, DateKind::Time, "12:00:00"},
        {DateSystem::From1900, 0.99999999, DateKind::Time, "00:00:00"},
        {DateSystem::From1900, 36161.99999537, DateKind::DateTime, "19990102 00:00:00"},
        {DateSystem::From1900, 1, DateKind::Date, "19000101"},
        {DateSystem::From1900, 59, DateKind::Date, "19000228"},
        {DateSystem::From1900, 60, DateKind::Date, {}},
        {DateSystem::From1900, 61, DateKind::Date, "19000301"},
        {DateSystem::From1900, 0, DateKind::Date, "18991231"},
        {DateSystem::From1900, -1, DateKind::Date, "18991229"},
        {DateSystem::From1900, -18260, DateKind::Date, "18500101"},
        {DateSystem::From1899, 1, DateKind::Date, "18991231"},
        {DateSystem::From1899, -0.25, DateKind::DateTime, "18991229 18:00:00"},
        {DateSystem::From1904, 0, DateKind::Date, "19040101"},
        {DateSystem::From1904, 60, DateKind::Date, "19040301"},
        {DateSystem::From1900, 2958465, DateKind::Date, "99991231"},
        {DateSystem::From1900, 1.5, DateKind::ElapsedTime, "36:00:00"},
        {DateSystem::From1904, 0.99999999, DateKind::ElapsedTime, "24:00:00"},
        {DateSystem::From1900, 1000.0 + 1.0 / 86400, DateKind::ElapsedTime, "24000:00:01"},
        {DateSystem::From1900, -0.25, DateKind::ElapsedTime, "-06:00:00"},
    };
    RowBuffer buffer;
    for (const auto& c : cases)
        EXPECT_EQ(qStringFromBytes(SerialDates(c.system, {}).standardText(c.serial, c.kind, buffer).value()), c.text);
    for (const double serial : {2958466.0, -1e300, std::nan("")})
        EXPECT_FALSE(SerialDates(DateSystem::From1900, {}).standardText(serial, DateKind::Date, buffer));
}

TEST(SerialDates, SpellCustomPatternsAsQtDoes)
{
    const QDateTime instant(QDate(2024, 2, 9), QTime(15, 4, 5, 67), Qt::UTC);
    const double serial = 45331 + instant.time().msecsSinceStartOfDay() / 86.4e6;
    RowBuffer buffer;
    for (const QString pattern : {"yyyy-MM-dd HH:mm:ss.zzz", "d/M/yy hh AP", "ddd MMM", "yyyy'MM'", "yyyyy", ""})
        EXPECT_EQ(qStringFromBytes(SerialDates(DateSystem::From1900, pattern).customText(serial, buffer).value()),
                  instant.toString(pattern));
}

TEST(StoredText, IsTrimmedBeforeItsEscapesAreDecoded)
{
    const std::pair<std::u16string_view, QString> cases[] = {
        {u"_x0041_BC", "ABC"},
        {u" a_x000d_\n", "a\r"},
        {u"_x005F__x0041_", "__x0041_"},
        {u"_x005F_x0041__x005F_x0042_", "_x0041__x0042_"},
        {u"_x00G1_ _x0041", "_x00G1_ _x0041"},
    };
    RowBuffer buffer;
    for (const auto& [stored, text] : cases)
        EXPECT_EQ(qStringFromBytes(cellFromStoredText(stored, buffer)), text);
}
