/*
 * Decodes legacy single-byte, East Asian multibyte and ISO-2022-JP text into UTF-16, piece by
 * piece. open finds the encoding by name and ties the decoder to its code table. decode copies
 * runs of ASCII and passes other bytes to the reader for its kind, which answers a length and up
 * to two code points: length 0 asks for more bytes, code point 0 marks bytes to drop. The result
 * tells how many bytes were taken, units written and bytes dropped, and the caller passes the
 * bytes not taken again. ISO-2022-JP has a reader of its own, whose state lives on in the decoder
 * between calls.
 */
#include "common/text/legacy_decoder.h"

#include "common/text/utf.h"

#include <algorithm>
#include <cstring>

namespace {

using Bytes = const unsigned char*;
using legacy_tables::big5Trails;
using legacy_tables::eucKrTrails;
using legacy_tables::gb18030Trails;
using legacy_tables::jisTrails;
using legacy_tables::shiftJisTrails;

constexpr bool isAscii(unsigned char byte)
{
    return byte < 0x80;
}

constexpr bool isIn(unsigned char byte, unsigned char first, unsigned char last)
{
    return byte >= first && byte <= last;
}

constexpr std::size_t unitsOf(char32_t codePoint)
{
    return codePoint > 0xFFFF ? 2 : 1;
}

// `first` is the byte that stands for U+FF61, which differs by encoding: 0xA1 in EUC-JP and
// Shift_JIS, 0x21 in ISO-2022-JP. With 0xA1, byte 0xB1 gives U+FF71.
constexpr char32_t halfwidthKatakana(unsigned char byte, unsigned char first)
{
    return 0xFF61 + byte - first;
}

/// Writes UTF-16 into a destination that needs no alignment.
class Output {
public:
    // `maxUnits` counts UTF-16 units, not bytes.
    Output(void* destination, std::size_t maxUnits) : begin_(static_cast<char*>(destination)), left_(maxUnits) {}

    bool hasRoomFor(std::size_t units) const { return units <= left_; }
    std::size_t written() const { return static_cast<std::size_t>(out_ - begin_) / sizeof(char16_t); }

    // Does not check the room. Callers ask hasRoomFor first, as left_ is unsigned and would wrap
    // around below zero.
    void put(char32_t codePoint)
    {
        if (codePoint > 0xFFFF) {
            // 0xD7C0 is 0xD800 less 0x10000 >> 10, which saves subtracting 0x10000 first. U+20000
            // gives 0xD7C0 + 0x80 = 0xD840, then 0xDC00.
            put(static_cast<char16_t>(0xD7C0 + (codePoint >> 10)));
            put(static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF)));
            return;
        }
        const auto unit = static_cast<char16_t>(codePoint);
        std::memcpy(out_, &unit, sizeof unit);
        out_ += sizeof unit;
        --left_;
    }

    /// Writes a character and the accent that may follow it (0 for none), or answers false when they do not fit.
    bool putCharacter(char32_t codePoint, char32_t accent)
    {
        // Checks for both before writing either, so a letter never goes out without its accent. An
        // accent counts as one unit, which holds for the two that readBig5 gives.
        if (!hasRoomFor(unitsOf(codePoint) + (accent != 0 ? 1 : 0)))
            return false;
        put(codePoint);
        if (accent != 0)
            put(accent);
        return true;
    }

    /// Copies the run of ASCII bytes that `bytes` start with, as far as it fits, and answers its length.
    std::size_t putAscii(std::string_view bytes)
    {
        // Each ASCII byte becomes one unit, so the units left are also the most bytes to look at.
        const std::string_view room = bytes.substr(0, left_);
        const auto end = std::find_if(room.begin(), room.end(), [](char byte) { return !isAscii(byte); });
        const std::string_view run = room.substr(0, static_cast<std::size_t>(end - room.begin()));
        latin1ToUtf16(run, out_);
        out_ += run.size() * sizeof(char16_t);
        left_ -= run.size();
        return run.size();
    }

    /// Rolls back to what `written` answered earlier.
    void truncate(std::size_t units)
    {
        // Must come before out_ moves, since written() is worked out from out_.
        left_ += written() - units;
        out_ = begin_ + units * sizeof(char16_t);
    }

private:
    char* begin_;
    char* out_ = begin_;
    std::size_t left_;
};

using Kind = LegacyDecoder::Kind;

struct Encoding {
    std::u16string_view name;
    Kind kind;
    const char* iconvName = nullptr; ///< the converter that fills the table of a single-byte encoding
};

// open compares these names without regard to case and knows no aliases: an encoding that is to be
// found under a second name needs a row of its own, as GBK has.
constexpr Encoding encodings[] = {
    {u"EUC-JP", Kind::EucJp},
    {u"ISO-2022-JP", Kind::Iso2022Jp},
    {u"Shift_JIS", Kind::ShiftJis},
    {u"EUC-KR", Kind::EucKr},
    {u"Big5", Kind::Big5},
    {u"gb18030", Kind::Gb18030},
    {u"GBK", Kind::Gb18030}, // browsers read GBK as gb18030, its superset
    {u"IBM866", Kind::SingleByte, "IBM866"},
    {u"ISO-8859-2", Kind::SingleByte, "ISO-8859-2"},
    {u"ISO-8859-3", Kind::SingleByte, "ISO-8859-3"},
    {u"ISO-8859-4", Kind::SingleByte, "ISO-8859-4"},
    {u"ISO-8859-5", Kind::SingleByte, "ISO-8859-5"},
    {u"ISO-8859-6", Kind::SingleByte, "ISO-8859-6"},
    {u"ISO-8859-7", Kind::SingleByte, "ISO-8859-7"},
    {u"ISO-8859-8", Kind::SingleByte, "ISO-8859-8"},
    {u"ISO-8859-10", Kind::SingleByte, "ISO-8859-10"},
    {u"ISO-8859-13", Kind::SingleByte, "ISO-8859-13"},
    {u"ISO-8859-14", Kind::SingleByte, "ISO-8859-14"},
    {u"ISO-8859-15", Kind::SingleByte, "ISO-8859-15"},
    {u"ISO-8859-16", Kind::SingleByte, "ISO-8859-16"},
    {u"KOI8-R", Kind::SingleByte, "KOI8-R"},
    {u"KOI8-U", Kind::SingleByte, "KOI8-U"},
    {u"macintosh", Kind::SingleByte, "MACINTOSH"},
    {u"windows-874", Kind::SingleByte, "WINDOWS-874"},
    {u"windows-1250", Kind::SingleByte, "WINDOWS-1250"},
    {u"windows-1251", Kind::SingleByte, "WINDOWS-1251"},
    {u"windows-1252", Kind::SingleByte, "WINDOWS-1252"},
    {u"windows-1253", Kind::SingleByte, "WINDOWS-1253"},
    {u"windows-1254", Kind::SingleByte, "WINDOWS-1254"},
    {u"windows-1255", Kind::SingleByte, "WINDOWS-1255"},
    {u"windows-1256", Kind::SingleByte, "WINDOWS-1256"},
    {u"windows-1257", Kind::SingleByte, "WINDOWS-1257"},
    {u"windows-1258", Kind::SingleByte, "WINDOWS-1258"},
    {u"x-mac-cyrillic", Kind::SingleByte, "MAC-CYRILLIC"},
};

/// The table of the two-byte codes of a multibyte encoding. The three-byte codes of EUC-JP and the four-byte codes of
/// gb18030, which few texts have, wait for the first of them.
const std::vector<char32_t>* tableOf(Kind kind)
{
    // The three Japanese kinds share one table and differ only in how their bytes make an index
    // into it. Single-byte encodings have a table each, which open fetches by name.
    switch (kind) {
    case Kind::EucJp:
    case Kind::Iso2022Jp:
    case Kind::ShiftJis:
        return &legacy_tables::jis0208();
    case Kind::EucKr:
        return &legacy_tables::eucKr();
    case Kind::Big5:
        return &legacy_tables::big5();
    case Kind::Gb18030:
        return &legacy_tables::gb18030();
    case Kind::SingleByte:
        break;
    }
    return nullptr;
}

/// An entry of a table that iconv may have left empty.
char32_t entryOf(const std::vector<char32_t>& table, std::size_t pointer)
{
    // open checks only the table of the two-byte codes, so the ones fetched later may be empty or
    // short. An index past the end then reads as a code without a character.
    return pointer < table.size() ? table[pointer] : 0;
}

} // namespace

// Answers nothing for an unknown name, and also when the table of a known encoding could not be
// had.
std::optional<LegacyDecoder> LegacyDecoder::open(QStringView encoding)
{
    const auto found = std::find_if(std::begin(encodings), std::end(encodings), [encoding](const Encoding& known) {
        return encoding.compare(QStringView(known.name), Qt::CaseInsensitive) == 0;
    });
    if (found == std::end(encodings))
        return std::nullopt;
    LegacyDecoder decoder(found->kind);
    if (found->kind == Kind::SingleByte) {
        const std::string name = QStringView(found->name).toString().toStdString();
        decoder.singleByte_ = legacy_tables::singleByte(name, found->iconvName);
        return decoder.singleByte_ != nullptr ? std::optional(decoder) : std::nullopt;
    }
    const std::vector<char32_t>* table = tableOf(found->kind);
    // The readers index codes_ without a bounds check, so an empty table has to be refused here.
    if (table == nullptr || table->empty())
        return std::nullopt;
    // The decoder only borrows the table, which must stay in place for as long as the decoder is
    // used.
    decoder.codes_ = table->data();
    return decoder;
}

// Stops early when the next character does not fit, or when the text ends inside a sequence and
// more is to come. The first byte not taken is then the start of a whole character, so a call with
// the rest loses nothing.
DecodeResult LegacyDecoder::decode(std::string_view bytes, void* destination, std::size_t maxUnits, bool isLast)
{
    if (kind_ == Kind::Iso2022Jp)
        return decodeIso2022Jp(bytes, destination, maxUnits, isLast);
    Output out(destination, maxUnits);
    const auto* in = reinterpret_cast<Bytes>(bytes.data());
    std::size_t at = 0;
    std::size_t dropped = 0;
    while (at < bytes.size()) {
        // ASCII has to be dealt with here: the readers expect a byte from 0x80 up, and
        // readSingleByte subtracts 0x80 from it.
        if (isAscii(in[at])) {
            const std::size_t run = out.putAscii(bytes.substr(at));
            // The first byte is ASCII, so a run of 0 can only mean that the destination is full.
            if (run == 0)
                break;
            at += run;
            continue;
        }
        Sequence sequence = readSequence(in + at, bytes.size() - at);
        // The sequence goes on past the end of this piece. At the end of the text, all that is
        // left of it is dropped: after 81 30 81 in gb18030 that is three bytes, the digit among
        // them.
        if (sequence.length == 0) {
            if (!isLast)
                break;
            sequence = {bytes.size() - at}; // cut off for good
        }
        // Dropped bytes leave no replacement character behind and are only counted, so they are
        // taken even when the destination is full.
        if (sequence.first == 0)
            dropped += sequence.length;
        else if (!out.putCharacter(sequence.first, sequence.second))
            break;
        at += sequence.length;
    }
    return {at, out.written(), dropped};
}

// Reads a single character and keeps no state. An empty text, a sequence cut off before the last
// piece and a destination that is too small all give the same empty result, with no byte taken.
DecodeResult LegacyDecoder::decodeOne(std::string_view bytes, void* destination, std::size_t maxUnits,
                                      bool isLast) const
{
    if (bytes.empty())
        return {};
    const auto* in = reinterpret_cast<Bytes>(bytes.data());
    Sequence sequence = isAscii(in[0]) ? Sequence{1, in[0]} : readSequence(in, bytes.size());
    if (sequence.length == 0) {
        if (!isLast)
            return {};
        sequence = {bytes.size()};
    }
    // The bytes count as taken and as dropped, so the caller still moves forward.
    if (sequence.first == 0)
        return {sequence.length, 0, sequence.length};
    Output out(destination, maxUnits);
    if (!out.putCharacter(sequence.first, sequence.second))
        return {};
    return {sequence.length, out.written(), 0};
}

// decode sends Iso2022Jp to decodeIso2022Jp before it gets here. The last line is for SingleByte,
// the one kind for which open sets singleByte_.
LegacyDecoder::Sequence LegacyDecoder::readSequence(Bytes bytes, std::size_t size) const
{
    switch (kind_) {
    case Kind::EucJp:
        return readEucJp(bytes, size);
    case Kind::ShiftJis:
        return readShiftJis(bytes, size);
    case Kind::EucKr:
        return readEucKr(bytes, size);
    case Kind::Big5:
        return readBig5(bytes, size);
    case Kind::Gb18030:
        return readGb18030(bytes, size);
    case Kind::SingleByte:
    case Kind::Iso2022Jp:
        break;
    }
    return readSingleByte(bytes[0]);
}

LegacyDecoder::Sequence LegacyDecoder::readSingleByte(unsigned char byte) const
{
    // The table starts at byte 0x80, so 0xE9 reads entry 105. An entry of 0 is a byte without a
    // character, which the callers drop.
    return {1, (*singleByte_)[byte - 0x80]};
}

/// A lead byte and a byte that do not make a code: the second is not taken when it is ASCII.
static constexpr std::size_t invalidPairLength(unsigned char second)
{
    // Keeps a stray lead byte from swallowing the plain character after it: for 81 0A in
    // Shift_JIS, only 81 is dropped and the line break is read next.
    return isAscii(second) ? 1 : 2;
}

LegacyDecoder::Sequence LegacyDecoder::readEucJp(Bytes bytes, std::size_t size) const
{
    constexpr unsigned char katakana = 0x8E;
    constexpr unsigned char jis0212 = 0x8F;
    const unsigned char lead = bytes[0];
    // Besides the two special leads, 0xA1 to 0xFE start a two-byte code. Any other byte is dropped
    // alone.
    if (lead != katakana && lead != jis0212 && !isIn(lead, 0xA1, 0xFE))
        return {1};
    if (size < 2)
        return {};
    const unsigned char second = bytes[1];
    if (lead == katakana && isIn(second, 0xA1, 0xDF))
        return {2, halfwidthKatakana(second, 0xA1)};
    if (lead == jis0212 && isIn(second, 0xA1, 0xFE)) {
        if (size < 3)
            return {};
        const unsigned char third = bytes[2];
        // The range check comes first, so the table is asked for only when all three bytes can
        // make a code.
        const char32_t code =
            isIn(third, 0xA1, 0xFE) ? entryOf(legacy_tables::jis0212(), (second - 0xA1) * jisTrails + third - 0xA1) : 0;
        // The lead and second bytes are dropped together; the third goes with them unless it is
        // ASCII, which makes 2 or 3 bytes.
        return code != 0 ? Sequence{3, code} : Sequence{1 + invalidPairLength(third)};
    }
    // The lead is checked again because 0x8E and 0x8F get here when their second byte is wrong,
    // and would give a negative row. A4 A2 reads row 3, column 1.
    const char32_t code =
        isIn(lead, 0xA1, 0xFE) && isIn(second, 0xA1, 0xFE) ? codes_[(lead - 0xA1) * jisTrails + second - 0xA1] : 0;
    return code != 0 ? Sequence{2, code} : Sequence{invalidPairLength(second)};
}

LegacyDecoder::Sequence LegacyDecoder::readShiftJis(Bytes bytes, std::size_t size) const
{
    constexpr std::size_t firstPrivatePointer = 8836;
    constexpr std::size_t lastPrivatePointer = 10715;
    const unsigned char lead = bytes[0];
    if (lead == 0x80)
        return {1, 0x80};
    if (isIn(lead, 0xA1, 0xDF))
        return {1, halfwidthKatakana(lead, 0xA1)};
    // Leaves out 0xA0 and 0xFD to 0xFF, which start nothing.
    if (!isIn(lead, 0x81, 0x9F) && !isIn(lead, 0xE0, 0xFC))
        return {1};
    if (size < 2)
        return {};
    const unsigned char second = bytes[1];
    if (!isIn(second, 0x40, 0x7E) && !isIn(second, 0x80, 0xFC))
        return {invalidPairLength(second)};
    // Closes the gaps in both byte ranges. Lead 0x9F is row 30 and 0xE0 is row 31; second byte
    // 0x7E is column 62 and 0x80 is column 63, as 0x7F is not used.
    const std::size_t pointer =
        (lead - (lead < 0xA0 ? 0x81 : 0xC1)) * shiftJisTrails + second - (second < 0x7F ? 0x40 : 0x41);
    // This stretch maps straight to the private use area, without the table: F0 40 has pointer
    // 8836 and gives U+E000, and the last pointer gives U+E757.
    if (pointer >= firstPrivatePointer && pointer <= lastPrivatePointer)
        return {2, static_cast<char32_t>(0xE000 + pointer - firstPrivatePointer)};
    const char32_t code = codes_[pointer];
    return code != 0 ? Sequence{2, code} : Sequence{invalidPairLength(second)};
}

LegacyDecoder::Sequence LegacyDecoder::readEucKr(Bytes bytes, std::size_t size) const
{
    const unsigned char lead = bytes[0];
    if (!isIn(lead, 0x81, 0xFE))
        return {1};
    if (size < 2)
        return {};
    const unsigned char second = bytes[1];
    // B0 A1 reads row 47, column 96. A second byte outside the range never reaches the table,
    // where it would land in a neighbouring row.
    const char32_t code = isIn(second, 0x41, 0xFE) ? codes_[(lead - 0x81) * eucKrTrails + second - 0x41] : 0;
    return code != 0 ? Sequence{2, code} : Sequence{invalidPairLength(second)};
}

LegacyDecoder::Sequence LegacyDecoder::readBig5(Bytes bytes, std::size_t size) const
{
    const unsigned char lead = bytes[0];
    if (!isIn(lead, 0x81, 0xFE))
        return {1};
    if (size < 2)
        return {};
    const unsigned char second = bytes[1];
    if (!isIn(second, 0x40, 0x7E) && !isIn(second, 0xA1, 0xFE))
        return {invalidPairLength(second)};
    // The second byte has two ranges, joined into one: 0x7E is column 62 and 0xA1 is column 63.
    const std::size_t pointer = (lead - 0x81) * big5Trails + second - (second < 0x7F ? 0x40 : 0x62);
    // The four codes that stand for a letter and a combining accent.
    switch (pointer) {
    // A table entry holds one code point, so these pairs are answered before the lookup. Bytes 88
    // 62 are row 7, column 34, which is 7 × 157 + 34 = 1133.
    case 1133:
        return {2, 0xCA, 0x304};
    case 1135:
        return {2, 0xCA, 0x30C};
    case 1164:
        return {2, 0xEA, 0x304};
    case 1166:
        return {2, 0xEA, 0x30C};
    default:
        break;
    }
    const char32_t code = codes_[pointer];
    return code != 0 ? Sequence{2, code} : Sequence{invalidPairLength(second)};
}

LegacyDecoder::Sequence LegacyDecoder::readGb18030(Bytes bytes, std::size_t size) const
{
    const unsigned char lead = bytes[0];
    if (lead == 0x80)
        return {1, 0x20AC};
    if (!isIn(lead, 0x81, 0xFE))
        return {1};
    if (size < 2)
        return {};
    const unsigned char second = bytes[1];
    // A digit in second place tells a four-byte code from a two-byte one, whose second byte starts
    // at 0x40.
    if (isIn(second, 0x30, 0x39)) {
        // A four-byte code; a byte that does not fit in it leaves all but the lead byte to be read again.
        if (size < 3)
            return {};
        if (!isIn(bytes[2], 0x81, 0xFE))
            return {1};
        if (size < 4)
            return {};
        if (!isIn(bytes[3], 0x30, 0x39))
            return {1};
        // The bytes are digits of a mixed-base number with 10, 126 and 10 values after the lead,
        // hence 1260 = 126 × 10 and 12600 = 10 × 1260. 90 30 81 30 gives 15 × 12600 = 189000,
        // which is U+10000.
        const std::size_t pointer =
            (lead - 0x81) * 12600 + (second - 0x30) * 1260 + (bytes[2] - 0x81) * 10 + bytes[3] - 0x30;
        constexpr std::size_t firstSupplementaryPointer = 189000;
        constexpr std::size_t lastSupplementaryPointer = 1237575;
        char32_t code = 0;
        // Low pointers go through the table, and the high range runs in step with U+10000 to
        // U+10FFFF. A pointer between or above them keeps code 0, and all four bytes are dropped,
        // digits included.
        if (pointer < legacy_tables::gb18030FourBytePointers)
            code = entryOf(legacy_tables::gb18030FourByte(), pointer);
        else if (pointer >= firstSupplementaryPointer && pointer <= lastSupplementaryPointer)
            code = static_cast<char32_t>(0x10000 + pointer - firstSupplementaryPointer);
        return {4, code};
    }
    const char32_t code = isIn(second, 0x40, 0x7E) || isIn(second, 0x80, 0xFE)
                              ? codes_[(lead - 0x81) * gb18030Trails + second - (second < 0x7F ? 0x40 : 0x41)]
                              : 0;
    return code != 0 ? Sequence{2, code} : Sequence{invalidPairLength(second)};
}

/// One run of ISO-2022-JP's state machine over a text, a byte at a time, as the standard gives it. What may still be
/// read again, an escape sequence or a lead byte, is only taken once it is complete: a run stops before it, so that
/// nothing of an earlier piece is ever needed.
class LegacyDecoder::Iso2022JpReader {
public:
    // The first commit holds the state on entry, so a run that completes nothing can still put it
    // back.
    Iso2022JpReader(JisState& state, const char32_t* codes, std::string_view text, void* destination,
                    std::size_t maxUnits)
        : state_(state), codes_(codes), text_(text), out_(destination, maxUnits), commit_{.state = state}
    {
    }

    // The outer loop repeats when readEnd puts a byte back at the end of the text. Before the last
    // piece, a run that ends in an unsettled state goes back to the last commit, and the caller
    // passes those bytes again.
    DecodeResult run(bool isLast)
    {
        do {
            while (at_ < text_.size()) {
                if (!readByte(static_cast<unsigned char>(text_[at_])))
                    return rollBack();
                if (state_.isSettled())
                    commit_ = {at_, out_.written(), dropped_, state_};
            }
            if (!isLast)
                return state_.isSettled() ? DecodeResult{at_, out_.written(), dropped_} : rollBack();
        } while (readEnd());
        // The text is over, so the next one starts in the initial state.
        state_ = {};
        return {text_.size(), out_.written(), dropped_};
    }

private:
    using Mode = JisState::Mode;
    static constexpr unsigned char escape = 0x1B;
    static constexpr unsigned char shiftOut = 0x0E;
    static constexpr unsigned char shiftIn = 0x0F;

    // How far the run had come when its state was last settled: all that rollBack needs.
    struct Commit {
        std::size_t at = 0;
        std::size_t units = 0;
        std::size_t dropped = 0;
        JisState state;
    };

    /// Answers false when what the byte stands for does not fit.
    bool readByte(unsigned char byte)
    {
        switch (state_.mode) {
        case Mode::Ascii:
        case Mode::Roman:
            return readCharacter(byte);
        case Mode::Katakana:
            return readKatakana(byte);
        case Mode::LeadByte:
            readLead(byte);
            return true;
        case Mode::TrailByte:
            return readTrail(byte);
        case Mode::EscapeStart:
            readEscapeStart(byte);
            return true;
        case Mode::Escape:
            readEscape(byte);
            return true;
        }
        return true;
    }

    bool readCharacter(unsigned char byte)
    {
        // Shift-out and shift-in are below 0x80, but this encoding changes its character set by
        // escape sequences alone, so both are dropped as errors.
        if (byte == escape || !isAscii(byte) || byte == shiftOut || byte == shiftIn)
            return readOther(byte);
        char32_t character = byte;
        if (state_.mode == Mode::Roman && byte == '\\')
            character = 0xA5; // the yen sign
        else if (state_.mode == Mode::Roman && byte == '~')
            character = 0x203E; // the overline
        return write(character);
    }

    bool readKatakana(unsigned char byte)
    {
        // The 63 bytes from 0x21 on stand for U+FF61 to U+FF9F.
        return isIn(byte, 0x21, 0x5F) ? write(halfwidthKatakana(byte, 0x21)) : readOther(byte);
    }

    // Writes nothing yet: the byte waits in the state for its trail byte.
    void readLead(unsigned char byte)
    {
        if (!isIn(byte, 0x21, 0x7E)) {
            readOther(byte);
            return;
        }
        state_.output = false;
        state_.lead = byte;
        state_.mode = Mode::TrailByte;
        ++at_;
    }

    bool readTrail(unsigned char byte)
    {
        // The escape cuts the pair short: the waiting lead byte is dropped and the escape sequence
        // goes on as usual.
        if (byte == escape) {
            state_.mode = Mode::EscapeStart;
            fail(1);
            ++at_;
            return true;
        }
        // The same rows and columns as in EUC-JP, with bytes 0x80 lower: 24 22 reads row 3, column
        // 1.
        const char32_t code = isIn(byte, 0x21, 0x7E) ? codes_[(state_.lead - 0x21) * jisTrails + byte - 0x21] : 0;
        state_.mode = Mode::LeadByte;
        if (code != 0)
            return write(code);
        // Both bytes go, even when the second is a control character such as 0A. The other
        // encodings would read that one again.
        fail(2);
        ++at_;
        return true;
    }

    /// An escape, or a byte that the state cannot read.
    bool readOther(unsigned char byte)
    {
        // An escape leaves `output` alone, so that readEscape can tell whether anything came since
        // the last escape sequence.
        if (byte == escape)
            state_.mode = Mode::EscapeStart;
        else
            fail(1);
        ++at_;
        return true;
    }

    void readEscapeStart(unsigned char byte)
    {
        if (byte == '$' || byte == '(') {
            state_.lead = byte;
            state_.mode = Mode::Escape;
            ++at_;
            return;
        }
        // The byte is read again in the state that the escape interrupted.
        state_.mode = state_.outputMode;
        // Counts the escape byte only. at_ stays, so this byte comes up next in the restored mode.
        fail(1);
    }

    void readEscape(unsigned char byte)
    {
        std::optional<Mode> next;
        if (state_.lead == '(' && byte == 'B')
            next = Mode::Ascii;
        else if (state_.lead == '(' && byte == 'J')
            next = Mode::Roman;
        else if (state_.lead == '(' && byte == 'I')
            next = Mode::Katakana;
        else if (state_.lead == '$' && (byte == '@' || byte == 'B'))
            next = Mode::LeadByte;
        if (!next) {
            // The byte before this one and this one are read again.
            state_.mode = state_.outputMode;
            fail(1);
            // Only the escape byte is lost: in ASCII mode, ESC ( Z leaves "(Z" as text. The byte
            // before is in this text too, because a run never takes part of an escape sequence.
            --at_;
            return;
        }
        // outputMode is what a later broken escape sequence falls back to, so it changes only when
        // a sequence is complete.
        state_.mode = state_.outputMode = *next;
        // Two escape sequences in a row stand for an error between them.
        if (std::exchange(state_.output, true))
            dropped_ += 3;
        ++at_;
    }

    /// The standard's end of the queue: answers true when a byte is to be read again.
    bool readEnd()
    {
        switch (state_.mode) {
        case Mode::TrailByte:
            state_.mode = Mode::LeadByte;
            fail(1);
            return false;
        case Mode::EscapeStart:
            state_.mode = state_.outputMode;
            fail(1);
            return false;
        case Mode::Escape:
            state_.mode = state_.outputMode;
            // The escape byte is dropped and the $ or ( after it is read as text. In two-byte mode
            // $ then becomes a lead byte, which the next call of readEnd drops, so the loop in run
            // comes to an end.
            fail(1);
            --at_;
            return true;
        default:
            return false;
        }
    }

    /// Takes the byte for a character, or answers false when the character does not fit.
    bool write(char32_t codePoint)
    {
        // Asked before anything changes. On false, run rolls back, which also undoes the mode that
        // readTrail has already set.
        if (!out_.hasRoomFor(unitsOf(codePoint)))
            return false;
        state_.output = false;
        out_.put(codePoint);
        ++at_;
        return true;
    }

    // Only counts. The callers move at_ themselves, since some of them have bytes read again.
    void fail(std::size_t bytes)
    {
        state_.output = false;
        dropped_ += bytes;
    }

    // Takes state, output and counts back together, so that the next call can start at the byte
    // given here as if this one had stopped there.
    DecodeResult rollBack()
    {
        state_ = commit_.state;
        out_.truncate(commit_.units);
        return {commit_.at, commit_.units, commit_.dropped};
    }

    // Refers to the decoder's own state, which carries the chosen character set from one piece to
    // the next. The other members last for one run.
    JisState& state_;
    const char32_t* codes_;
    std::string_view text_;
    Output out_;
    std::size_t at_ = 0;
    std::size_t dropped_ = 0;
    Commit commit_;
};

DecodeResult LegacyDecoder::decodeIso2022Jp(std::string_view text, void* destination, std::size_t maxUnits, bool isLast)
{
    // Positions and counts start afresh with each piece; only jis_ outlives the call.
    return Iso2022JpReader(jis_, codes_, text, destination, maxUnits).run(isLast);
}
