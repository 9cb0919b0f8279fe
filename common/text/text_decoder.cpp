#include "common/text/text_decoder.h"

#include "common/text/utf.h"

#include <algorithm>
#include <cerrno>

#include <iconv.h>

namespace {

constexpr auto conversionFailed = static_cast<std::size_t>(-1);
/// The most that one sequence of a legacy encoding stands for: a surrogate pair, or a letter and its accent.
constexpr std::size_t maxUnitsPerSequence = 2;

/// How far to step past an invalid sequence, so that a wide encoding stays in step.
std::size_t codeUnitBytesOf(const QString& encoding)
{
    const QString name = encoding.toUpper().remove(u'-');
    if (name.startsWith("UTF32") || name.startsWith("UCS4"))
        return 4;
    return name.startsWith("UTF16") || name.startsWith("UCS2") || name.startsWith("UNICODE") ? 2 : 1;
}

/// glibc's CP949 takes the byte after A2 E8 with it. The legacy EUC-KR decoder, whose table CP949 fills, reads
/// what it cannot: nothing that it reads itself changes, and an invalid sequence goes as browsers drop it.
bool isCp949(const QString& encoding)
{
    const QString name = encoding.toUpper();
    return name == u"CP949" || name == u"UHC" || name == u"MSCP949";
}

constexpr bool isPrintableAscii(char byte)
{
    return byte >= ' ' && byte <= '~';
}

} // namespace

void TextDecoder::Closer::operator()(void* descriptor) const
{
    iconv_close(descriptor);
}

TextDecoder::TextDecoder(void* descriptor) : descriptor_(descriptor) {}

std::optional<TextDecoder> TextDecoder::open(const QString& encoding)
{
    // To iconv the empty name means the locale's encoding, and a slash starts options.
    if (encoding.isEmpty() || encoding.contains(u'/'))
        return std::nullopt;
    iconv_t descriptor = iconv_open("UTF-16LE", encoding.toLatin1().constData());
    if (reinterpret_cast<std::intptr_t>(descriptor) == -1)
        return std::nullopt;
    TextDecoder decoder(descriptor);
    decoder.codeUnitBytes_ = codeUnitBytesOf(encoding);
    decoder.shortcut_ = decoder.findShortcut(encoding);
    if (isCp949(encoding))
        decoder.legacy_ = LegacyDecoder::open(u"EUC-KR");
    return decoder;
}

std::optional<TextDecoder> TextDecoder::openAsBrowsers(const QString& encoding)
{
    std::optional<LegacyDecoder> legacy = LegacyDecoder::open(encoding);
    if (!legacy)
        return open(encoding);
    TextDecoder decoder(nullptr);
    decoder.legacy_ = legacy;
    decoder.shortcut_ = decoder.findShortcut(encoding);
    return decoder;
}

std::optional<TextDecoder> TextDecoder::openDeclared(const QString& declared, const QString& asBrowsers)
{
    const std::optional<LegacyDecoder> legacy = LegacyDecoder::open(asBrowsers);
    std::optional<TextDecoder> decoder = open(declared);
    if (!decoder)
        return legacy && legacy->isMultibyte() ? openAsBrowsers(asBrowsers) : std::nullopt;
    if (legacy && legacy->readsAlone())
        decoder->legacy_ = legacy;
    return decoder;
}

TextDecoder::Shortcut TextDecoder::findShortcut(const QString& encoding)
{
    if (encoding.compare(u"UTF-8", Qt::CaseInsensitive) == 0)
        return Shortcut::ValidUtf8;
    // The probe would fix the byte order of a wide encoding.
    if (codeUnitBytes_ != 1)
        return Shortcut::None;
    std::string probe;
    for (char byte = ' '; isPrintableAscii(byte); ++byte)
        probe += byte;
    return decode(probe) == QLatin1StringView(probe.c_str()) ? Shortcut::PrintableAscii : Shortcut::None;
}

/// Answers the number of code units, at most one per byte.
std::optional<std::size_t> TextDecoder::takeShortcut(std::string_view bytes, void* destination) const
{
    if (shortcut_ == Shortcut::ValidUtf8) {
        const Utf8Conversion conversion = utf8ToUtf16(bytes, destination);
        return conversion.hadInvalid ? std::nullopt : std::optional(conversion.unitsWritten);
    }
    if (shortcut_ == Shortcut::None || std::ranges::any_of(bytes, [](char byte) { return !isPrintableAscii(byte); }))
        return std::nullopt;
    latin1ToUtf16(bytes, destination);
    return bytes.size();
}

TextDecoder::Result TextDecoder::decodePiece(std::string_view bytes, void* destination, std::size_t maxUnits)
{
    inStream_ = true;
    if (!descriptor_)
        return legacy_->decode(bytes, destination, maxUnits, false);
    if (shortcut_ == Shortcut::ValidUtf8) {
        // A cut character is left for the next piece; a piece with invalid bytes goes through iconv again.
        const Utf8Conversion conversion = utf8ToUtf16(bytes.substr(0, maxUnits), destination, Utf8End::MoreFollows);
        if (!conversion.hadInvalid) {
            if (conversion.bytesRead < bytes.size()) // as iconv would tell why it stopped
                errno = bytes.size() > maxUnits ? E2BIG : EINVAL;
            return {conversion.bytesRead, conversion.unitsWritten, 0};
        }
    }
    char* in = const_cast<char*>(bytes.data());
    char* out = static_cast<char*>(destination);
    std::size_t inLeft = bytes.size();
    std::size_t outLeft = maxUnits * sizeof(char16_t);
    std::size_t dropped = 0;
    while (inLeft > 0) {
        const char* start = in;
        if (iconv(descriptor_.get(), &in, &inLeft, &out, &outLeft) != conversionFailed || errno != EILSEQ)
            break;
        if (legacy_ && in != start && (inLeft == 0 || static_cast<Byte>(*in) < 0x80)) {
            // No ASCII byte is invalid there: glibc's CP949 has stepped over A2 E8 before saying so.
            ++dropped;
            continue;
        }
        const Result step = readUnconvertible({in, inLeft}, out, outLeft / sizeof(char16_t), false);
        if (step.bytesRead == 0) {
            errno = outLeft < maxUnitsPerSequence * sizeof(char16_t) ? E2BIG : EINVAL;
            break;
        }
        in += step.bytesRead;
        inLeft -= step.bytesRead;
        out += step.unitsWritten * sizeof(char16_t);
        outLeft -= step.unitsWritten * sizeof(char16_t);
        dropped += step.bytesDropped;
    }
    return {bytes.size() - inLeft, maxUnits - outLeft / sizeof(char16_t), dropped};
}

TextDecoder::Result TextDecoder::readUnconvertible(std::string_view bytes, void* destination, std::size_t maxUnits,
                                                   bool isLast) const
{
    if (legacy_)
        return legacy_->decodeOne(bytes, destination, maxUnits, isLast);
    const std::size_t step = std::min(codeUnitBytes_, bytes.size());
    return {step, 0, step};
}

TextDecoder::Result TextDecoder::decode(std::string_view bytes, void* destination, std::size_t maxUnits)
{
    if (!inStream_ && bytes.size() <= maxUnits) {
        if (const std::optional<std::size_t> units = takeShortcut(bytes, destination))
            return {.bytesRead = bytes.size(), .unitsWritten = *units};
    }
    if (!descriptor_) {
        const Result result = legacy_->decode(bytes, destination, maxUnits, true);
        inStream_ = result.bytesRead < bytes.size();
        return result;
    }
    return decodeWithIconv(bytes, destination, maxUnits);
}

TextDecoder::Result TextDecoder::decodeWithIconv(std::string_view bytes, void* destination, std::size_t maxUnits)
{
    const auto rest = [&](const Result& done) {
        return static_cast<char*>(destination) + done.unitsWritten * sizeof(char16_t);
    };
    const auto add = [](const Result& done, const Result& more) {
        return Result{done.bytesRead + more.bytesRead, done.unitsWritten + more.unitsWritten,
                      done.bytesDropped + more.bytesDropped};
    };

    // Encodings that combine accents hold the last letter back until they are told that nothing follows: room stays
    // for it, as long as what comes before it can still go into the room.
    const std::size_t heldBack = maxUnits >= 2 * maxUnitsPerSequence ? maxUnitsPerSequence : 0;
    const std::size_t roomBefore = maxUnits - heldBack;
    Result result = decodePiece(bytes, destination, roomBefore);
    while (result.bytesRead < bytes.size()) {
        if (errno == E2BIG)
            return result;
        // Only the cut-off character goes: sound characters may hide in what follows it.
        const Result cut =
            readUnconvertible(bytes.substr(result.bytesRead), rest(result), roomBefore - result.unitsWritten, true);
        if (cut.bytesRead == 0)
            return result;
        result = add(result, cut);
        result =
            add(result, decodePiece(bytes.substr(result.bytesRead), rest(result), roomBefore - result.unitsWritten));
    }

    char* out = rest(result);
    std::size_t outLeft = (maxUnits - result.unitsWritten) * sizeof(char16_t);
    if (out == nullptr || iconv(descriptor_.get(), nullptr, nullptr, &out, &outLeft) == conversionFailed)
        iconv(descriptor_.get(), nullptr, nullptr, nullptr, nullptr);
    inStream_ = false;
    result.unitsWritten = maxUnits - outLeft / sizeof(char16_t);
    return result;
}

QString TextDecoder::decode(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size() * maxUnitsPerByte), Qt::Uninitialized);
    text.truncate(static_cast<qsizetype>(decode(bytes, text.data(), text.size()).unitsWritten));
    return text;
}

QStringList availableEncodings()
{
    // glibc's iconv cannot list its encodings.
    QStringList names =
        QString("ASCII BIG5 BIG5-HKSCS CP437 CP737 CP775 CP850 CP852 CP855 CP857 CP858 CP860 CP861 "
                "CP862 CP863 CP864 CP865 CP866 CP869 CP874 CP932 CP936 CP949 CP950 EUC-CN EUC-JP EUC-KR "
                "EUC-TW GB18030 GBK HP-ROMAN8 ISO-2022-CN ISO-2022-JP ISO-2022-KR ISO-8859-1 ISO-8859-2 "
                "ISO-8859-3 ISO-8859-4 ISO-8859-5 ISO-8859-6 ISO-8859-7 ISO-8859-8 ISO-8859-9 "
                "ISO-8859-10 ISO-8859-11 ISO-8859-13 ISO-8859-14 ISO-8859-15 ISO-8859-16 JOHAB KOI8-R "
                "KOI8-U MACINTOSH SHIFT_JIS TIS-620 UTF-7 UTF-8 UTF-16 UTF-16BE UTF-16LE UTF-32 "
                "UTF-32BE UTF-32LE VISCII WINDOWS-1250 WINDOWS-1251 WINDOWS-1252 WINDOWS-1253 "
                "WINDOWS-1254 WINDOWS-1255 WINDOWS-1256 WINDOWS-1257 WINDOWS-1258")
            .split(u' ');
    names.removeIf([](const QString& name) { return !TextDecoder::open(name); });
    return names;
}
