/*
 * Compares the text conversions with independent references: Qt, printf, or a plain implementation
 * that goes unit by unit. The UTF tests move characters through texts of many lengths, so that
 * code working on blocks meets them at its borders, and include input that is not well formed. The
 * cell, decoder, float and date tests pick values on both sides of a limit, such as a longer
 * length prefix, a rounding carry or an hour skipped by the clock. Random values come from fixed
 * seeds, so a failure can be repeated.
 */
#include "common/text/date_parser.h"
#include "common/text/float_format.h"
#include "common/text/string_cell.h"
#include "common/text/text_decoder.h"
#include "tests/support/printers.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string toUtf8(std::u16string_view text)
{
    std::string scratch;
    // The result may refer to scratch, which ends with this function, so it is copied into a
    // string of its own.
    return std::string(utf16ToUtf8(text, scratch));
}

std::u16string toUtf16(std::string_view utf8)
{
    // One unit per byte is enough: ASCII gives one for one byte, and a character of four bytes
    // gives only two. An invalid byte gives at most one replacement.
    std::vector<char16_t> units(utf8.size());
    return {units.data(), utf8ToUtf16(utf8, units.data()).unitsWritten};
}

TEST(Utf, AgreesWithQtWhereverACharacterFallsInABlock)
{
    for (const QString character : {"é", "€", "😀", "\x7F", "耀"}) {
        // With 40 letters around it, the character falls at each offset of a block of 16 or 32 and
        // also across the borders between blocks.
        for (int position = 0; position <= 40; ++position) {
            const QString text = QString(40, 'a').insert(position, character);
            EXPECT_EQ(toUtf8(text.toStdU16String()), text.toStdString());
            EXPECT_EQ(toUtf16(text.toStdString()), text.toStdU16String());
        }
    }
}

// Each kind of character, as UTF-16 and as UTF-8. The last three are a lone surrogate, which UTF-8 cannot hold, and
// bytes that are not UTF-8: a stray continuation and a cut character, then overlong forms.
const std::vector<std::pair<std::u16string, std::string>> unitKinds = {
    {u"a", "a"},
    {u"\u00E9", "\xC3\xA9"},
    {u"\u0080", "\xC2\x80"},
    {u"\u07FF", "\xDF\xBF"},
    {u"\u0800", "\xE0\xA0\x80"},
    {u"\u20AC", "\xE2\x82\xAC"},
    {u"\U0001F600", "\xF0\x9F\x98\x80"},
    {std::u16string{char16_t{0xD800}}, "\xED\xA0\x80"},
    {std::u16string{char16_t{0xDC00}}, "\x80\xF0\x9F"},
    {u"\uFFFD", "\xE0\x80\xAF\xC1\xBF"},
};

/// A copy on the heap without a spare byte around it, so that a sanitizer sees any access beyond it.
template <typename Unit>
std::unique_ptr<Unit[]> exactCopy(std::basic_string_view<Unit> text)
{
    auto copy = std::make_unique_for_overwrite<Unit[]>(text.size());
    std::copy(text.begin(), text.end(), copy.get());
    return copy;
}

// Runs the fast and the plain conversion on the same input and demands equal output, in both
// directions and in both modes of each. The two arguments are checked separately and need not be
// translations of each other, which lets the ill-formed kinds share the table with the good ones.
void expectFastPathsAgreeWithUnitByUnit(const std::u16string& utf16, const std::string& utf8)
{
    const auto units = exactCopy<char16_t>(utf16);
    for (const LoneSurrogate lone : {LoneSurrogate::Keep, LoneSurrogate::Replace}) {
        // Both buffers have the capacity promised for this length, so a result that needs more
        // would be written out of bounds and can be caught by a sanitizer.
        std::vector<char> fast(utf8Capacity(utf16.size())), reference(fast.size());
        const char* fastEnd = utf16ToUtf8({units.get(), utf16.size()}, fast.data(), lone);
        const char* referenceEnd = unit_by_unit::utf16ToUtf8({units.get(), utf16.size()}, reference.data(), lone);
        ASSERT_EQ(std::string_view(fast.data(), fastEnd), std::string_view(reference.data(), referenceEnd))
            << testing::PrintToString(utf16);
    }

    const auto bytes = exactCopy<char>(utf8);
    for (const Utf8End end : {Utf8End::Final, Utf8End::MoreFollows}) {
        // The output has exactly as many units as the input has bytes, the most that a conversion
        // may need, with nothing to spare.
        const auto fast = std::make_unique<char16_t[]>(utf8.size());
        const auto reference = std::make_unique<char16_t[]>(utf8.size());
        const Utf8Conversion fastResult = utf8ToUtf16({bytes.get(), utf8.size()}, fast.get(), end);
        const Utf8Conversion referenceResult =
            unit_by_unit::utf8ToUtf16({bytes.get(), utf8.size()}, reference.get(), end);
        // The counts and the flag are compared before the text, as a conversion may write the same
        // units and still stop at another byte.
        ASSERT_EQ(std::tie(fastResult.bytesRead, fastResult.unitsWritten, fastResult.hadInvalid),
                  std::tie(referenceResult.bytesRead, referenceResult.unitsWritten, referenceResult.hadInvalid))
            << testing::PrintToString(utf8);
        ASSERT_EQ(std::u16string_view(fast.get(), fastResult.unitsWritten),
                  std::u16string_view(reference.get(), referenceResult.unitsWritten));
    }
}

TEST(Utf, FastPathsAgreeWithUnitByUnitAtEveryLengthAndPosition)
{
    for (std::size_t length = 0; length <= 64; ++length) {
        // One character of each kind at each place of an ASCII text.
        for (const auto& [utf16, utf8] : unitKinds) {
            for (std::size_t position = 0; position <= length; ++position) {
                expectFastPathsAgreeWithUnitByUnit(
                    std::u16string(position, u'x') + utf16 + std::u16string(length - position, u'y'),
                    std::string(position, 'x') + utf8 + std::string(length - position, 'y'));
            }
        }
        // Mixtures, mostly ASCII as text is.
        QRandomGenerator random(static_cast<quint32>(length));
        // The generator is seeded with the length, so the same mixtures come up in each run.
        for (int sample = 0; sample < 20; ++sample) {
            std::u16string utf16;
            std::string utf8;
            // Characters of two units can take the text one unit past the length. A lone high half
            // followed by a lone low half forms a valid pair here, while the bytes beside it stay
            // invalid.
            while (utf16.size() < length) {
                // Two draws in three take "a" outright and the third picks among all ten kinds, so
                // about 70 percent of the characters are "a".
                const auto& [units, bytes] =
                    unitKinds[random.bounded(3) != 0 ? 0 : random.bounded(static_cast<quint32>(unitKinds.size()))];
                utf16 += units;
                utf8 += bytes;
            }
            expectFastPathsAgreeWithUnitByUnit(utf16, utf8);
        }
    }
}

TEST(Utf, LoneSurrogateKeepsItsValueOrBecomesTheReplacementCharacter)
{
    // A lone half is encoded in three bytes like any other unit of its size: 0xD800 gives ED A0
    // 80. The literal is split because the "A" would otherwise be read as a further digit of \x80.
    EXPECT_EQ(toUtf8(std::u16string{0xD800, u'A', 0xD83D}), "\xED\xA0\x80"
                                                            "A\xED\xA0\xBD");

    // Lone halves at either end, in the middle of an ASCII block, and a pair that stays a pair.
    std::u16string text(20, u'a');
    // Index 0 is a low half with nothing before it and index 9 a high half followed by a letter.
    // Between them lie 8 letters, and 10 more follow up to the emoji.
    text[0] = 0xDC00;
    text[9] = 0xD800;
    text += u"\U0001F600";
    text += char16_t{0xDBFF};
    std::string scratch;
    EXPECT_EQ(utf16ToUtf8(std::u16string_view(text), scratch, LoneSurrogate::Replace),
              "\uFFFD" + std::string(8, 'a') + "\uFFFD" + std::string(10, 'a') + "\U0001F600\uFFFD");
}

TEST(Utf, IllFormedBytesAreReplacedAndACutCharacterCanWait)
{
    // C0 and AF are replaced one by one, and so are the three bytes of the encoded surrogate and
    // F4 90. The cut E2 82 at the end could have begun a character, so it gives a single
    // replacement.
    EXPECT_EQ(toUtf16("a\xC0\xAF"
                      "b\xED\xA0\x80"
                      "c\xF4\x90z\xE2\x82"),
              u"a��b���c��z�");

    char16_t units[4];
    const Utf8Conversion piece = utf8ToUtf16("a\xF0\x9F\x98", units, Utf8End::MoreFollows);
    // Only "a" is consumed. The three bytes of the unfinished emoji are neither read nor called
    // invalid, so the caller has to pass them again with what follows.
    EXPECT_EQ(piece.bytesRead, 1U);
    EXPECT_FALSE(piece.hadInvalid);
    // Three bytes would end inside the euro sign, which takes bytes 1 to 3, so the cut moves back
    // to its start.
    EXPECT_EQ(cutUtf8("a€b", 3), "a");
}

TEST(StringCell, ComesBackAtEveryPrefixLength)
{
    RowBuffer buffer;
    // The lengths lie where units + 1 outgrows 7, 14 and 21 bits: 126 + 1 still fits into 7 bits,
    // 127 + 1 does not.
    for (const std::size_t units : {0, 1, 126, 127, 16'382, 16'383, 2'097'151}) {
        const std::string text(units, 'x');
        for (const Cell cell : {cellFromUtf8(buffer, text), cellFromLatin1(buffer, text)}) {
            // A text of length zero must stay apart from a null cell.
            EXPECT_FALSE(textOf(cell).isNull());
            // EXPECT_TRUE keeps a failure from printing both texts, which can be two million
            // characters long; the length is printed instead.
            EXPECT_TRUE(qStringFromBytes(cell).toStdString() == text) << units;
            EXPECT_EQ(stringCellSize(cell), memConsumptionInByte(units));
        }
    }
    EXPECT_THROW(memConsumptionInByte(maxCellUnits + 1), std::length_error);
}

TEST(TextDecoder, DropsWhatIsInvalidAndKeepsTheRest)
{
    using namespace std::string_view_literals;
    // Byte 81 stands for no character in this encoding and is dropped, while 80 is the euro sign.
    EXPECT_EQ(TextDecoder::open("WINDOWS-1252")->decode("a\x81\x80"), "a€");
    EXPECT_EQ(TextDecoder::open("UTF-8")->decode("a\xFF"
                                                 "b\xE2\x82"),
              "ab");
    // The units are "a", the lone low half 0xDC00 and "b". The suffix sv is needed because the
    // bytes include zeros, at which a plain literal would end.
    EXPECT_EQ(TextDecoder::open("UTF-16LE")
                  ->decode("a\0\0\xDC"
                           "b\0"sv),
              "ab");
    // This encoding has combining marks, so a decoder may hold back a letter to see whether a mark
    // follows. The final "e" must still come out.
    EXPECT_EQ(TextDecoder::open("WINDOWS-1258")->decode("cafe"), "cafe");
    EXPECT_FALSE(TextDecoder::open("bogus"));
    EXPECT_TRUE(availableEncodings().contains("WINDOWS-1251"));
}

TEST(FloatFormat, RefusesAllButOneFloatingConversion)
{
    // A format is refused if it has no conversion, more than one, or one that is not for a double.
    // Also refused are widths or precisions taken from arguments, numbered arguments, the L and '
    // modifiers, an excessive width and a "%" cut off at the end.
    for (const char* format :
         {"", "text", "%%", "%s", "%n", "%d", "%*f", "%.*f", "%g%g", "%g%", "%1$f", "%Lf", "%'f", "%9999999f", "%g %s"})
        EXPECT_FALSE(FloatFormat::parse(format)) << format;
}

TEST(FloatFormat, WritesWhatPrintfWrites)
{
    QRandomGenerator random(1);
    std::vector<double> values = {0, -0.0, 1, 0.5, 2.5, 9.95, 1e-5, 123456.5, 1e15, 1e16, 1e307, 5e-324};
    for (int i = 0; i < 2000; ++i) {
        values.push_back(random.bounded(1'000'000) / 100.0);
        values.push_back(std::ldexp(random.generateDouble() - 0.5, random.bounded(-80, 80)));
    }
    for (int exponent = -6; exponent <= 18; ++exponent) {
        const double power = QString("1e%1").arg(exponent).toDouble();
        // The neighbours of powers of ten are where rounding carries into a new digit: 1e6 *
        // 0.9999996 is 999999.6, which "%g" writes as 1e+06. There the notation can change as
        // well.
        values.insert(values.end(), {power, std::nextafter(power, 0), -std::nextafter(power, 2 * power),
                                     power * 0.9999996, power + 0.25, power + 0.375});
    }
    for (const char* text : {"%g", "%.1g", "%.2g", "%.18g", "%.16g", "%.17g", "%.0g", "%f", "%.2lf", "%.f", "%e",
                             "%+012.3E", "€ %.1f %%", "%.999f"}) {
        const FloatFormat format = FloatFormat::parse(text).value();
        std::vector<char> buffer(format.maxLength());
        for (const double value : values) {
            // The longest result comes from "%.999f" with 1e307: 308 digits, a point and 999
            // decimals, which is well within 2000.
            char expected[2000];
            std::snprintf(expected, sizeof expected, text, value);
            ASSERT_EQ(std::string(buffer.data(), format.write(value, buffer.data())), expected) << text;
        }
    }
}

/// Digits that round past the largest double read back as infinity: there, the fewest more that read back as the value.
TEST(FloatFormat, KeepsTheLargestNumbersFinite)
{
    constexpr double largest = std::numeric_limits<double>::max();
    const double values[] = {largest, -largest, std::nextafter(largest, 0.0), 1.5e308, -1.0000000000000002e308,
                             9.5e307};
    // The conversion between "<" and ">", where the number can be cut out.
    for (const char* text :
         {"<%.16g>", "<%g>", "<%.0e>", "<%.3E>", "<%+14.1e>", "<%-#14.0e>", "<%.0a>", "<%.2A>", "<%.0f>", "<%.17g>"}) {
        const FloatFormat format = FloatFormat::parse(text).value();
        std::vector<char> buffer(format.maxLength());
        for (const double value : values) {
            SCOPED_TRACE(std::string(text) + ' ' + std::to_string(value));
            // "%.0f" writes the largest double with 309 digits, so 400 characters also hold the
            // sign and the brackets.
            std::string printed(400, '\0');
            printed.resize(static_cast<std::size_t>(std::snprintf(printed.data(), printed.size(), text, value)));
            const std::string written(buffer.data(), format.write(value, buffer.data()));
            // Reading starts after "<". If printf's digits read back as a finite number, the
            // output must equal them exactly; more digits are allowed only where they read back as
            // infinity.
            if (std::isfinite(std::strtod(printed.c_str() + 1, nullptr))) {
                EXPECT_EQ(written, printed);
            } else {
                EXPECT_EQ(std::strtod(written.c_str() + 1, nullptr), value) << written;
                EXPECT_EQ(written.back(), '>');
            }
        }
    }

    const auto write = [](const char* text, double value) {
        const FloatFormat format = FloatFormat::parse(text).value();
        std::vector<char> buffer(format.maxLength());
        return std::string(buffer.data(), format.write(value, buffer.data()));
    };
    EXPECT_EQ(write("%.16g", largest), "1.7976931348623157e+308");
    EXPECT_EQ(write("%.16g", -largest), "-1.7976931348623157e+308");
    // One digit would give 2e+308, beyond the largest double, so a second one is added.
    EXPECT_EQ(write("%.0e", 1.5e308), "1.5e+308");
    // Rounding to no hexadecimal digits would carry up to 2 to the power of 1024, so all 13 are
    // written.
    EXPECT_EQ(write("%.0a", largest), "0x1.fffffffffffffp+1023");
    EXPECT_EQ(write("%.3e EUR", largest), "1.7976931348623157e+308 EUR");

    std::array<char, maxGeneralLength> general;
    EXPECT_EQ(std::string(general.data(), writeGeneral(largest, 15, general.data())), "1.7976931348623157e+308");
    EXPECT_EQ(std::string(general.data(), writeGeneral(1.5e308, 1, general.data())), "1.5e+308");
    // Rounded to one digit this is 1e+308, which is finite, so no digit is added although the
    // value changes.
    EXPECT_EQ(std::string(general.data(), writeGeneral(1.4e308, 1, general.data())), "1e+308");
}

TEST(DateParser, AgreesWithQt)
{
    // The list does not say which texts are valid: Qt decides that below, and the parser must
    // accept and refuse the same ones.
    const std::pair<QString, QStringList> cases[] = {
        {"yyyyMMdd",
         {"20240229", "20230229", "00010101", "00000101", "99991231", "2024229", "2024-2-2", "202402290", "x"}},
        {"yyyy-MM-ddThh:mm:ss.zzz", {"1969-12-31T23:59:59.999", "2020-01-01T24:00:00.000", "2020-01-01 10:00:00.000"}},
        {"dd/MM/yyyy HH:mm", {"31/01/2020 07:05", "31/04/2020 07:05", "1/1/2020 7:05", "01/01/2020 07:60"}},
        {"hh:mm:ss", {"12:30:45", "12:30:60"}},
        {"d MMM yy h:mm AP", {"5 Mar 99 1:30 PM", "5 Foo 99 1:30 PM"}},
        {"'on' M/d/yyyy", {"on 3/5/2020", "3/5/2020"}},
    };
    for (const auto& [pattern, texts] : cases) {
        for (const QString& text : texts) {
            QDateTime expected = QDateTime::fromString(text, pattern);
            // Qt reads the text as local time. Changing the specification keeps the date and the
            // clock reading and takes them as UTC, so the expected milliseconds do not depend on
            // the local zone.
            expected.setTimeSpec(Qt::UTC);
            EXPECT_EQ(DateParser(pattern).parse(text),
                      expected.isValid() ? std::optional(expected.toMSecsSinceEpoch()) : std::nullopt)
                << text.toStdString();
        }
    }
}

TEST(DateParser, IgnoresTheHourThatTheLocalClockSkips)
{
    // A null array means that the variable was not set, which differs from an empty value and
    // decides how it is restored at the end.
    const QByteArray zone = qgetenv("TZ");
    // In this zone the clock goes from 2:00 to 3:00 on the last Sunday of March, so 2:30 on 28
    // March 2021 does not exist locally. The parser must still return that reading as UTC.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(DateParser("yyyyMMdd hh:mm").parse(QString("20210328 02:30")), 1'616'898'600'000);
    EXPECT_EQ(DateParser("d.M.yyyy h:mm").parse(QString("28.3.2021 2:30")), 1'616'898'600'000);
    // The environment belongs to the whole process, so a zone left behind would reach the tests
    // that run later.
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
}

} // namespace
