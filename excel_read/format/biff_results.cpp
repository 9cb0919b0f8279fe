/*
 * Turns the records handed to take() into values of CachedResults, keeping between records only
 * what later ones depend on. Formats set the kinds that cell formats look up, and cell formats
 * build the list that number cells index, so each must come before what refers to it. For a text,
 * the value is added first; its characters then go to the end of the shared buffer and its length
 * is set. Characters that a record cuts off are counted in owedCharacters_ for the CONTINUE
 * record.
 */
#include "excel_read/format/biff_results.h"

#include "excel_read/format/number_format.h"

#include <bit>
#include <utility>

namespace excel_read::biff {
namespace {

/// The number that an RK value stands for: an integer or the leading bits of a double, perhaps divided by 100.
double numberOfRk(std::uint32_t rk)
{
    constexpr std::uint32_t dividedBy100 = 0x1;
    constexpr std::uint32_t isInteger = 0x2;
    constexpr int flagBits = 2;
    constexpr int lowBits = 32;
    // As an integer, 49383 is 12345 shifted left by two with both flags set: the signed shift
    // gives 12345, and the division 123.45. Otherwise the upper 30 bits become the top of a double
    // whose low half is zero: 0x3FF00000 gives 1.0.
    const double number =
        rk & isInteger ? static_cast<double>(static_cast<std::int32_t>(rk) >> flagBits)
                       : std::bit_cast<double>(static_cast<std::uint64_t>(rk & ~(dividedBy100 | isInteger)) << lowBits);
    return rk & dividedBy100 ? number / 100 : number;
}

} // namespace

void ResultCollector::take(RecordType type, Fields record)
{
    if (!results_)
        return;
    if (type != RecordType::Continue)
        owedCharacters_ = 0;
    switch (type) {
    case RecordType::Formula:
    case RecordType::Formula3:
    case RecordType::Formula4:
        takeFormula(record);
        break;
    case RecordType::BoolErr:
    case RecordType::BoolErr2:
        takeBoolErr(record);
        break;
    case RecordType::String:
    case RecordType::String2:
        takeString(record);
        break;
    case RecordType::RString:
        takeRichText(record);
        break;
    case RecordType::Continue:
        // A BIFF8 continuation opens with a flags byte of its own, so one text may change between
        // wide and narrow characters. Characters are owed only while the value they belong to is
        // still the last one, which takeCharacters relies on.
        if (owedCharacters_ > 0)
            takeCharacters(record, owedCharacters_, isBiff8_ && (record.take<Byte>() & StringHeader::isWide));
        break;
    case RecordType::CodePage:
        useCodePage(record.take<std::uint16_t>());
        break;
    case RecordType::DateMode:
        results_->setCountsFrom1904(record.take<std::uint16_t>() != 0);
        break;
    case RecordType::Format:
        takeFormat(record);
        break;
    case RecordType::Xf:
        takeCellFormat(record);
        break;
    case RecordType::Number:
    case RecordType::Rk:
        takeNumber(type, record);
        break;
    case RecordType::MulRk:
        if (someCellFormatShowsDate_)
            takeNumbers(record);
        break;
    default:
        break;
    }
}

void ResultCollector::takeCellHeader(Fields& record, Value& value) const
{
    const auto row = record.take<std::uint16_t>();
    const auto column = record.take<std::uint16_t>();
    record.takeBytes(isBiff2_ ? 3 : 2);
    value.place = CachedResults::placeOf(row, column);
}

void ResultCollector::takeFormula(Fields& record)
{
    constexpr Byte special = 0xFF; // in the last two bytes of a result that is not a number
    enum : Byte { text, truthValue, error, emptyText };
    // Cleared first, so that a return below cannot leave a STRING record to write into an older
    // value.
    textPending_ = false;
    Value value;
    takeCellHeader(record, value);
    const std::string_view result = record.takeBytes(sizeof(double));
    // byte() indexes up to 7, so a shorter result must not get past here.
    if (record.overran())
        return;
    const auto byte = [&](std::size_t index) { return static_cast<Byte>(result[index]); };
    // A double with both of these bytes at 0xFF is a NaN, so the marker takes no ordinary number
    // away.
    if (byte(6) != special || byte(7) != special) {
        value.number = loadUnaligned<double>(result.data());
    } else if (byte(0) == text || byte(0) == emptyText) {
        // A text comes in the STRING record that follows.
        value.kind = Kind::Text;
        value.textStart = static_cast<std::uint32_t>(results_->texts().size());
        textPending_ = byte(0) == text;
    } else if (byte(0) == truthValue) {
        value.kind = Kind::Boolean;
        value.number = byte(2) != 0 ? 1 : 0;
    } else if (byte(0) == error) {
        value.kind = Kind::Error;
    } else {
        return;
    }
    results_->add(value);
}

void ResultCollector::takeBoolErr(Fields& record)
{
    Value value{.kind = Kind::Error};
    takeCellHeader(record, value);
    record.take<Byte>(); // the truth value, or the error's code
    // A nonzero second byte marks an error, the only case that is added; a truth value leaves no
    // entry.
    if (record.take<Byte>() != 0 && !record.overran())
        results_->add(value);
}

void ResultCollector::takeString(Fields& record)
{
    // The exchange uses up the expectation, so a second STRING record is ignored. lastValue() is
    // null when add() stored nothing because no sheet is open.
    if (!std::exchange(textPending_, false) || !results_->lastValue())
        return;
    results_->lastValue()->textStart = static_cast<std::uint32_t>(results_->texts().size());
    const std::size_t characters = isBiff2_ ? record.take<Byte>() : record.take<std::uint16_t>();
    takeCharacters(record, characters, isBiff8_ && (record.take<Byte>() & StringHeader::isWide));
}

void ResultCollector::takeRichText(Fields& record)
{
    // The value added below becomes the last one, so a STRING record still awaited would write
    // into it.
    textPending_ = false;
    Value value{.kind = Kind::Text, .textStart = static_cast<std::uint32_t>(results_->texts().size())};
    takeCellHeader(record, value);
    std::size_t characters = 0;
    bool isWide = false;
    if (isBiff8_) {
        const StringHeader header(record);
        characters = header.characters;
        isWide = header.flags & StringHeader::isWide;
    } else {
        characters = record.take<std::uint16_t>();
    }
    if (record.overran())
        return;
    results_->add(value);
    // add() stores nothing when no sheet is open, and takeCharacters needs a last value to write
    // to.
    if (results_->lastValue())
        takeCharacters(record, characters, isWide);
}

void ResultCollector::takeCharacters(Fields& record, std::size_t characters, bool isWide)
{
    const std::size_t width = isWide ? 2 : 1;
    // Whole characters only: with 10 wide ones wanted and 15 bytes left, 7 are taken and 3 stay
    // owed.
    const std::size_t taken = std::min(characters, record.left() / width);
    const std::string_view bytes = record.takeBytes(taken * width);
    std::u16string& texts = results_->texts();
    if (isWide) {
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            texts.push_back(loadUnaligned<char16_t>(bytes.data() + i));
    } else if (!isBiff8_ && codePage_) {
        const std::size_t start = texts.size();
        texts.resize(start + bytes.size() * TextDecoder::maxUnitsPerByte);
        texts.resize(start + codePage_->decode(bytes, texts.data() + start, texts.size() - start).unitsWritten);
    } else {
        // The cast keeps a byte above 0x7F from being sign-extended where char is signed: 0xE9
        // becomes U+00E9, not U+FFE9.
        for (const char character : bytes)
            texts.push_back(static_cast<Byte>(character));
    }
    owedCharacters_ = characters - taken;
    Value& value = *results_->lastValue();
    // Measured from the start of the text, so it grows with each CONTINUE record and counts UTF-16
    // units, not bytes.
    value.textLength = static_cast<std::uint32_t>(texts.size() - value.textStart);
}

void ResultCollector::takeFormat(Fields& record)
{
    const auto id = record.take<std::uint16_t>();
    std::u16string code;
    if (isBiff8_) {
        const StringHeader header(record);
        const std::size_t width = StringHeader::bytesPerCharacter(header.flags);
        const std::string_view bytes = record.takeBytes(header.textBytes());
        for (std::size_t at = 0; at + width <= bytes.size(); at += width)
            code.push_back(width == 2 ? loadUnaligned<char16_t>(bytes.data() + at) : static_cast<Byte>(bytes[at]));
    } else {
        for (const char character : record.takeBytes(record.take<Byte>()))
            code.push_back(static_cast<Byte>(character));
    }
    formatKinds_[id] = dateKindOfFormatCode(code);
}

void ResultCollector::takeCellFormat(Fields& record)
{
    record.take<std::uint16_t>(); // the font
    const auto format = record.take<std::uint16_t>();
    const auto found = formatKinds_.find(format);
    const DateKind kind = found != formatKinds_.end() ? found->second : dateKindOfBuiltInFormat(format);
    // Pushed for ordinary formats too: cells refer to a cell format by its position, so leaving
    // one out would shift all later ones.
    cellFormatKinds_.push_back(kind);
    someCellFormatShowsDate_ = someCellFormatShowsDate_ || kind != DateKind::None;
}

void ResultCollector::takeNumber(RecordType type, Fields& record)
{
    const auto row = record.take<std::uint16_t>();
    const auto column = record.take<std::uint16_t>();
    const auto format = record.take<std::uint16_t>();
    const double number = type == RecordType::Number ? record.take<double>() : numberOfRk(record.take<std::uint32_t>());
    if (!record.overran())
        addDateOrDuration(row, column, format, number);
}

void ResultCollector::takeNumbers(Fields& record)
{
    constexpr std::size_t pairBytes = 6;
    const auto row = record.take<std::uint16_t>();
    auto column = record.take<std::uint16_t>();
    // The record's length gives the number of cells, and the bound keeps out the two bytes of the
    // last column. Two cells leave 14 bytes after row and column: the loop runs at 14 and at 8,
    // and stops at 2.
    for (; record.left() >= pairBytes + sizeof(std::uint16_t); ++column) {
        const auto format = record.take<std::uint16_t>();
        addDateOrDuration(row, column, format, numberOfRk(record.take<std::uint32_t>()));
    }
}

void ResultCollector::addDateOrDuration(std::uint16_t row, std::uint16_t column, std::uint16_t format, double number)
{
    // A cell format beyond the list counts as showing no date, and such numbers are not added.
    const DateKind kind = format < cellFormatKinds_.size() ? cellFormatKinds_[format] : DateKind::None;
    if (kind != DateKind::None)
        results_->add({.place = CachedResults::placeOf(row, column),
                       .kind = kind == DateKind::ElapsedTime ? Kind::ElapsedTime : Kind::DateSerial,
                       .number = number});
}

void ResultCollector::useCodePage(std::uint16_t number)
{
    constexpr std::uint16_t ascii = 367;
    constexpr std::uint16_t macRoman = 10000;
    constexpr std::uint16_t macRomanOfBiff2 = 0x8000;
    constexpr std::uint16_t windowsLatinOfBiff2 = 0x8001;
    QString name = QStringLiteral("CP%1").arg(number);
    if (number == ascii)
        name = QStringLiteral("ASCII");
    else if (number == macRoman || number == macRomanOfBiff2)
        name = QStringLiteral("MACINTOSH");
    else if (number == windowsLatinOfBiff2)
        name = QStringLiteral("CP1252");
    // Applies to texts from here on; while no decoder is set, takeCharacters widens each byte as
    // it is.
    codePage_ = TextDecoder::open(name);
}

} // namespace excel_read::biff
