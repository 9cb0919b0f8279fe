#include "common/markup/html_charset.h"
#include "common/text/text_decoder.h"
#include "tests/support/locations.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <iostream>
#include <optional>

#include <gtest/gtest.h>

namespace {

/// A page's decoder for a charset label, as readXML opens it.
std::optional<TextDecoder> pageDecoder(const char* label)
{
    return TextDecoder::openAsBrowsers(htmlEncodingForLabel(QString::fromLatin1(label)));
}

/// The indexes of the Encoding Standard, from npm's text-encoding package, which ./dev installs; empty without it.
const QJsonObject& standardIndexes()
{
    static const QJsonObject indexes = [] {
        QFile file(sourcePath("build/text-encoding/node_modules/text-encoding/lib/encoding-indexes.js"));
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        // The indexes are one object literal that JSON can read, in a function that hands it to the page.
        const QByteArray script = file.readAll();
        const qsizetype start = script.indexOf('{', script.indexOf("encoding-indexes\"] ="));
        const qsizetype end = script.lastIndexOf("};") + 1;
        return QJsonDocument::fromJson(script.mid(start, end - start)).object();
    }();
    return indexes;
}

QString character(int codePoint)
{
    // Not QString::fromUcs4, which would take U+FEFF for a byte-order mark.
    const char32_t ucs4 = static_cast<char32_t>(codePoint);
    return ucs4 > 0xFFFF ? QStringView(QChar::fromUcs4(ucs4)).toString() : QString(QChar(static_cast<char16_t>(ucs4)));
}

struct Expected {
    std::string bytes;
    QString text; ///< what the bytes stand for, when they are valid
    bool isValid = true;
};

/// What browsers make of `bytes`: the code point of an index entry, or an invalid sequence that takes no ASCII byte.
Expected fromIndex(std::string bytes, const QJsonValue& entry)
{
    if (!entry.isNull())
        return {bytes, character(entry.toInt())};
    const char last = bytes.back();
    const bool lastSurvives = static_cast<unsigned char>(last) < 0x80;
    return {bytes, lastSurvives ? QString(QChar(last)) : QString(), false};
}

/// Counts the sequences of one label that we decode otherwise than browsers, and shows the first few.
class Tally {
public:
    explicit Tally(const char* label) : label_(label), decoder_(pageDecoder(label)) {}

    void check(const Expected& expected)
    {
        ++(expected.isValid ? codes_ : invalid_);
        // A '<' after the sequence shows whether it took markup with it.
        const std::string bytes = expected.bytes + '<';
        QString text(static_cast<qsizetype>(bytes.size() * TextDecoder::maxUnitsPerByte), Qt::Uninitialized);
        const TextDecoder::Result result = decoder_->decode(bytes, text.data(), text.size());
        text.truncate(static_cast<qsizetype>(result.unitsWritten));
        if (text == expected.text + '<' && (result.bytesDropped == 0) == expected.isValid)
            return;
        ++(expected.isValid ? wrongCodes_ : wrongInvalid_);
        if (wrongCodes_ + wrongInvalid_ <= maxShown) {
            ADD_FAILURE() << label_ << ": " << QByteArray::fromStdString(expected.bytes).toHex(' ').toStdString()
                          << " reads '" << text.toStdString() << "', not '" << expected.text.toStdString() << "<'";
        }
    }

    bool opened() const { return decoder_.has_value(); }

    ~Tally()
    {
        std::cout << label_ << ": " << wrongCodes_ << " of " << codes_ << " codes and " << wrongInvalid_ << " of "
                  << invalid_ << " invalid sequences differ\n";
        EXPECT_EQ(wrongCodes_ + wrongInvalid_, 0) << label_;
    }
    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;

private:
    static constexpr int maxShown = 5;
    const char* label_;
    std::optional<TextDecoder> decoder_;
    int codes_ = 0;
    int invalid_ = 0;
    int wrongCodes_ = 0;
    int wrongInvalid_ = 0;
};

std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

/// What a pointer function answers for a pair that another check covers.
constexpr int checkedApart = -1;

/// Every lead byte from `first` to `last` before each of the 256 bytes; `pointer` answers the entry of a pair in
/// `index`, or nothing where the standard reads no code.
void checkPairs(Tally& tally, const QJsonArray& index, int first, int last,
                const std::function<std::optional<int>(int, int)>& pointer)
{
    for (int lead = first; lead <= last; ++lead) {
        for (int byte = 0; byte < 256; ++byte) {
            const std::optional<int> at = pointer(lead, byte);
            if (at == checkedApart)
                continue;
            tally.check(fromIndex(bytesOf({lead, byte}), at && *at < index.size() ? index[*at] : QJsonValue()));
        }
    }
}

bool isIn(int byte, int first, int last)
{
    return byte >= first && byte <= last;
}

class BrowserDecoding : public testing::Test {
protected:
    void SetUp() override
    {
        if (standardIndexes().isEmpty())
            GTEST_SKIP() << "text-encoding is not installed: run ./dev setup";
    }

    static QJsonArray index(const char* name) { return standardIndexes()[name].toArray(); }
};

TEST_F(BrowserDecoding, ReadsEveryCodeOfTheJapaneseEncodingsAsTheStandardDoes)
{
    const QJsonArray jis0208 = index("jis0208");
    const QJsonArray jis0212 = index("jis0212");
    const auto katakana = [](int byte, int first) { return QJsonValue(0xFF61 + byte - first); };
    {
        Tally tally("euc-jp");
        ASSERT_TRUE(tally.opened());
        checkPairs(tally, jis0208, 0xA1, 0xFE, [](int lead, int byte) {
            return isIn(byte, 0xA1, 0xFE) ? std::optional((lead - 0xA1) * 94 + byte - 0xA1) : std::nullopt;
        });
        for (int byte = 0; byte < 256; ++byte)
            tally.check(fromIndex(bytesOf({0x8E, byte}), isIn(byte, 0xA1, 0xDF) ? katakana(byte, 0xA1) : QJsonValue()));
        for (int lead = 0xA1; lead <= 0xFE; ++lead) {
            for (int byte = 0; byte < 256; ++byte) {
                const QJsonValue code =
                    isIn(byte, 0xA1, 0xFE) ? jis0212[(lead - 0xA1) * 94 + byte - 0xA1] : QJsonValue();
                Expected expected = fromIndex(bytesOf({0x8F, lead, byte}), code);
                tally.check(expected);
            }
        }
    }
    {
        Tally tally("shift_jis");
        ASSERT_TRUE(tally.opened());
        tally.check({"\x80", QString(QChar(0x80))});
        for (int byte = 0xA1; byte <= 0xDF; ++byte)
            tally.check(fromIndex(bytesOf({byte}), katakana(byte, 0xA1)));
        const auto pointer = [](int lead, int byte) -> std::optional<int> {
            if (!isIn(byte, 0x40, 0x7E) && !isIn(byte, 0x80, 0xFC))
                return std::nullopt;
            return (lead - (lead < 0xA0 ? 0x81 : 0xC1)) * 188 + byte - (byte < 0x7F ? 0x40 : 0x41);
        };
        // The standard reads the user-defined rows as the private use area, which its index leaves empty.
        QJsonArray withPrivateUse = jis0208;
        for (int at = 8836; at <= 10715; ++at)
            withPrivateUse[at] = 0xE000 + at - 8836;
        checkPairs(tally, withPrivateUse, 0x81, 0x9F, pointer);
        checkPairs(tally, withPrivateUse, 0xE0, 0xFC, pointer);
    }
    {
        Tally tally("iso-2022-jp");
        ASSERT_TRUE(tally.opened());
        for (int pointer = 0; pointer < 94 * 94; ++pointer) {
            const std::string code = bytesOf({0x21 + pointer / 94, 0x21 + pointer % 94});
            Expected expected = fromIndex(code, jis0208[pointer]);
            expected.bytes = "\x1B$B" + code + "\x1B(B";
            expected.text.clear(); // a byte in the two-byte set is no ASCII
            if (!jis0208[pointer].isNull())
                expected.text = character(jis0208[pointer].toInt());
            tally.check(expected);
        }
        for (int byte = 0x21; byte <= 0x5F; ++byte)
            tally.check({"\x1B(I" + bytesOf({byte}) + "\x1B(B", QString(QChar(0xFF61 + byte - 0x21))});
        tally.check({"\x1B(J\\~\x1B(B", QString::fromUtf8("¥‾")});
    }
}

TEST_F(BrowserDecoding, ReadsEveryCodeOfKoreanAndChineseAsTheStandardDoes)
{
    {
        Tally tally("euc-kr");
        ASSERT_TRUE(tally.opened());
        checkPairs(tally, index("euc-kr"), 0x81, 0xFE, [](int lead, int byte) {
            return isIn(byte, 0x41, 0xFE) ? std::optional((lead - 0x81) * 190 + byte - 0x41) : std::nullopt;
        });
    }
    {
        Tally tally("big5");
        ASSERT_TRUE(tally.opened());
        checkPairs(tally, index("big5"), 0x81, 0xFE, [](int lead, int byte) -> std::optional<int> {
            if (!isIn(byte, 0x40, 0x7E) && !isIn(byte, 0xA1, 0xFE))
                return std::nullopt;
            const int pointer = (lead - 0x81) * 157 + byte - (byte < 0x7F ? 0x40 : 0x62);
            const bool isLetterAndAccent = pointer == 1133 || pointer == 1135 || pointer == 1164 || pointer == 1166;
            return isLetterAndAccent ? checkedApart : pointer;
        });
        // These four codes stand for a letter and an accent.
        for (const auto& [bytes, text] :
             {std::pair("\x88\x62", u"\u00CA\u0304"), std::pair("\x88\x64", u"\u00CA\u030C"),
              std::pair("\x88\xA3", u"\u00EA\u0304"), std::pair("\x88\xA5", u"\u00EA\u030C")})
            tally.check({bytes, QString::fromUtf16(text)});
    }
    const QJsonArray gb18030 = index("gb18030");
    const QJsonArray ranges = index("gb18030-ranges");
    const auto rangeCode = [&ranges](int pointer) {
        if (pointer == 7457)
            return 0xE7C7;
        int offset = 0;
        int codePoint = 0;
        for (const QJsonValue& range : ranges) {
            if (range[0].toInt() > pointer)
                break;
            offset = range[0].toInt();
            codePoint = range[1].toInt();
        }
        return codePoint + pointer - offset;
    };
    const auto fourBytes = [](int pointer) {
        return bytesOf(
            {0x81 + pointer / 12600, 0x30 + pointer / 1260 % 10, 0x81 + pointer / 10 % 126, 0x30 + pointer % 10});
    };
    for (const char* label : {"gbk", "gb18030"}) {
        Tally tally(label);
        ASSERT_TRUE(tally.opened());
        tally.check({"\x80", QString::fromUtf8("€")});
        checkPairs(tally, gb18030, 0x81, 0xFE, [](int lead, int byte) -> std::optional<int> {
            if (isIn(byte, 0x30, 0x39) || (!isIn(byte, 0x40, 0x7E) && !isIn(byte, 0x80, 0xFE)))
                return std::nullopt;
            return (lead - 0x81) * 190 + byte - (byte < 0x7F ? 0x40 : 0x41);
        });
        for (int pointer = 0; pointer <= 39419; ++pointer)
            tally.check({fourBytes(pointer), character(rangeCode(pointer))});
        constexpr int stride = 4999; // the supplementary planes follow one rule
        for (int pointer = 189000; pointer <= 1237575; pointer += stride)
            tally.check({fourBytes(pointer), character(0x10000 + pointer - 189000)});
        // A byte that does not fit in a four-byte code leaves all but the first to be read again.
        tally.check({"\x81\x30\x20", "0 ", false});
        tally.check({"\x81\x30\x81\x20", "0 ", false});
    }
}

TEST_F(BrowserDecoding, ReadsEverySingleByteEncodingAsTheStandardDoes)
{
    for (const char* label :
         {"ibm866",       "iso-8859-2",   "iso-8859-3",    "iso-8859-4",   "iso-8859-5",   "iso-8859-6",
          "iso-8859-7",   "iso-8859-8",   "iso-8859-10",   "iso-8859-13",  "iso-8859-14",  "iso-8859-15",
          "iso-8859-16",  "koi8-r",       "koi8-u",        "macintosh",    "windows-874",  "windows-1250",
          "windows-1251", "windows-1252", "windows-1253",  "windows-1254", "windows-1255", "windows-1256",
          "windows-1257", "windows-1258", "x-mac-cyrillic"}) {
        Tally tally(label);
        ASSERT_TRUE(tally.opened()) << label;
        const QJsonArray codes = index(label);
        for (int byte = 0x80; byte <= 0xFF; ++byte)
            tally.check(fromIndex(bytesOf({byte}), codes[byte - 0x80]));
    }
}

struct Decoded {
    QString text;
    std::size_t bytesDropped = 0;
};

/// Decodes as readXML does: in windows of `window` bytes, what one leaves unread going first into the next, into
/// `room` code units at a time.
Decoded decodeInPieces(TextDecoder& decoder, std::string_view bytes, std::size_t window, std::size_t room)
{
    Decoded decoded;
    std::vector<char16_t> out(room);
    std::string pending;
    for (std::size_t at = 0;;) {
        pending += bytes.substr(at, window);
        at = std::min(at + window, bytes.size());
        const bool isLast = at == bytes.size();
        for (;;) {
            const TextDecoder::Result result =
                isLast ? decoder.decode(pending, out.data(), room) : decoder.decodePiece(pending, out.data(), room);
            decoded.text.append(QStringView(out.data(), static_cast<qsizetype>(result.unitsWritten)));
            decoded.bytesDropped += result.bytesDropped;
            pending.erase(0, result.bytesRead);
            if (pending.empty() || (result.bytesRead == 0 && result.unitsWritten == 0))
                break;
        }
        if (isLast)
            return decoded;
    }
}

TEST(LegacyDecoder, ReadsAStreamCutAnywhereAsAWhole)
{
    using Opener = std::function<std::optional<TextDecoder>()>;
    const auto asBrowsers = [](const char* name) {
        return Opener([name] { return TextDecoder::openAsBrowsers(name); });
    };
    const auto declared = [](const char* name, const char* browsersName) {
        return Opener([=] { return TextDecoder::openDeclared(name, browsersName); });
    };
    // Each with codes of every length, and invalid sequences before ASCII and before other codes.
    const std::tuple<Opener, std::string, QString> cases[] = {
        {asBrowsers("EUC-JP"), "\xFC\xE2\xB6\xB6 \x8E\xB1\x8F\xB0\xA1|\x8F\xA1<\xB0\xFF\xB0\xA1", "髙橋 ｱ丂|<亜"},
        {asBrowsers("Shift_JIS"), "\xFB\xFC\x8B\xB4 \xB1\x81<\x81\xAD\x88\x9F\x80",
         QString::fromUtf16(u"髙橋 ｱ<亜\u0080")},
        {asBrowsers("ISO-2022-JP"), "a\x1B$B\x7C\x62\x36\x36\x1B(I\x31\x1B(J\\\x1B(B\\\x1B$x", "a髙橋ｱ¥\\$x"},
        // Two escapes in a row, an escape for a trail byte, shift bytes, a cut escape: errors, whose bytes that may
        // start something are read again.
        {asBrowsers("ISO-2022-JP"), "\x1B(B\x1B(Ba\x1B$B\x30\x1B(Bb\x0E\x1B(", "ab("},
        {asBrowsers("EUC-KR"), "\xB0\xA1\xA2\xE8<\xC9\xA1\xB0\xA1\x81", "가<가"},
        {asBrowsers("Big5"), "\x88\x62\xA3\xE1\x8E\x69\x81<\xA4\x40", QString::fromUtf16(u"\u00CA\u0304€箸<一")},
        {asBrowsers("gb18030"), "\xB0\xA1\x81\x30\x81\x30\x90\x30\x81\x30\x81\x30<\x80",
         QString::fromUtf16(u"啊\u0080\U000100000<€")},
        {declared("EUC-JP", "EUC-JP"), "\xFC\xE2\xA1\xC1\x8F<\xB0\xA1", "髙〜<亜"},
        {declared("BIG5", "Big5"), "\x8E\x69\xC6\xA1\xA4\x40\x81<", QString::fromUtf16(u"箸\uF6B1一<")},
        {declared("CP949", "EUC-KR"), "\xB0\xA1\xA2\xE8<\xB0\xA1", "가<가"},
        {[] { return TextDecoder::open("CP949"); }, "\xB0\xA1\xA2\xE8<\xC9\xA1\xB0\xA1", "가<가"},
        // glibc holds the accent of the last letter back until the end.
        {declared("BIG5-HKSCS", "Big5"), "@9B\x88\x62", QString::fromUtf16(u"@9B\u00CA\u0304")},
    };
    for (const auto& [open, bytes, text] : cases) {
        std::optional<TextDecoder> decoder = open();
        ASSERT_TRUE(decoder) << bytes;
        const Decoded whole = decodeInPieces(*decoder, bytes, bytes.size(), 64);
        EXPECT_EQ(whole.text, text) << bytes;
        for (std::size_t window = 1; window <= bytes.size(); ++window) {
            for (const std::size_t room : {4, 5, 64}) {
                const Decoded pieces = decodeInPieces(*decoder, bytes, window, room);
                EXPECT_EQ(pieces.text, whole.text) << bytes << " in windows of " << window << ", room " << room;
                EXPECT_EQ(pieces.bytesDropped > 0, whole.bytesDropped > 0) << bytes;
            }
        }
    }
}

} // namespace
