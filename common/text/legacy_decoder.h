#pragma once

#include "common/text/legacy_tables.h"

#include <QStringView>

#include <optional>
#include <string_view>

/// What a decoder made of a piece of text.
struct DecodeResult {
    std::size_t bytesRead = 0;
    std::size_t unitsWritten = 0;
    std::size_t bytesDropped = 0;
};

/// Decodes the legacy encodings of web pages as browsers do. The bytes are parsed as the Encoding Standard parses
/// them: an invalid sequence is dropped whole, and a byte that cannot continue it, such as the `<` after a lone lead
/// byte, starts the next one. Each code is looked up in legacy_tables.
class LegacyDecoder {
public:
    /// `encoding` is the standard's name of the encoding, in any case: "EUC-JP", "Shift_JIS", "windows-1252" and so
    /// on. Nothing for another name, or when iconv lacks the converter that fills the tables.
    static std::optional<LegacyDecoder> open(QStringView encoding);

    enum class Kind { SingleByte, EucJp, Iso2022Jp, ShiftJis, EucKr, Big5, Gb18030 };

    bool isMultibyte() const { return kind_ != Kind::SingleByte; }
    /// Whether decodeOne serves: the encoding has codes of more than one byte, and no states.
    bool readsAlone() const { return kind_ != Kind::SingleByte && kind_ != Kind::Iso2022Jp; }

    /// Decodes into `destination`, which needs no alignment, what fits of `bytes`. A sequence that their end cuts off
    /// is left unread, unless `isLast`: then it is invalid, and the decoder starts afresh for the next text.
    DecodeResult decode(std::string_view bytes, void* destination, std::size_t maxUnits, bool isLast);
    /// Decodes only the one sequence that `bytes` start with, which is no ASCII; for a stateless multibyte encoding.
    DecodeResult decodeOne(std::string_view bytes, void* destination, std::size_t maxUnits, bool isLast) const;

private:
    /// Where ISO-2022-JP's state machine stands, in the standard's terms.
    struct JisState {
        enum class Mode { Ascii, Roman, Katakana, LeadByte, TrailByte, EscapeStart, Escape };
        Mode mode = Mode::Ascii;
        Mode outputMode = Mode::Ascii;
        bool output = false; ///< the last thing read was an escape sequence
        unsigned char lead = 0;

        /// Whether no byte read so far may have to be read again.
        bool isSettled() const { return mode != Mode::TrailByte && mode != Mode::EscapeStart && mode != Mode::Escape; }
    };
    class Iso2022JpReader;

    /// What one sequence stands for: nothing when it is invalid, and `length` 0 when the end cuts it off.
    struct Sequence {
        std::size_t length = 0;
        char32_t first = 0;
        char32_t second = 0; ///< for the Big5 codes that stand for a letter and an accent
    };

    explicit LegacyDecoder(Kind kind) : kind_(kind) {}

    Sequence readSequence(const unsigned char* bytes, std::size_t size) const;
    Sequence readEucJp(const unsigned char* bytes, std::size_t size) const;
    Sequence readShiftJis(const unsigned char* bytes, std::size_t size) const;
    Sequence readEucKr(const unsigned char* bytes, std::size_t size) const;
    Sequence readBig5(const unsigned char* bytes, std::size_t size) const;
    Sequence readGb18030(const unsigned char* bytes, std::size_t size) const;
    Sequence readSingleByte(unsigned char byte) const;
    DecodeResult decodeIso2022Jp(std::string_view bytes, void* destination, std::size_t maxUnits, bool isLast);

    Kind kind_;
    const legacy_tables::SingleByteTable* singleByte_ = nullptr;
    const char32_t* codes_ = nullptr; ///< the table of the two-byte codes
    JisState jis_;
};
