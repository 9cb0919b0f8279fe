#include "common/text/utf.h"

#include <varnoque/cell.h>

#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr char32_t firstNonAscii = 0x80;
constexpr char32_t firstSupplementary = 0x10000;

// Most text is ASCII, so both directions copy it in blocks. A block is always stored whole and the answer says how
// much of it was ASCII; the callers' worst-case room covers the rest.

constexpr std::size_t blockSize = 8;

#ifdef __SSE2__

std::size_t widenAsciiBlock(const Byte* in, Byte* out)
{
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i_u*>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    return std::countr_zero(static_cast<unsigned>(_mm_movemask_epi8(bytes)) | 1U << blockSize);
}

std::size_t narrowAsciiBlock(const Byte* in, char* out)
{
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(in));
    _mm_storel_epi64(reinterpret_cast<__m128i_u*>(out), _mm_packus_epi16(units, units));
    const __m128i isAscii = _mm_cmpeq_epi16(_mm_srli_epi16(units, 7), _mm_setzero_si128());
    return std::countr_one(static_cast<unsigned>(_mm_movemask_epi8(isAscii))) / sizeof(char16_t);
}

#else

std::size_t widenAsciiBlock(const Byte* in, Byte* out)
{
    std::size_t count = 0;
    for (; count < blockSize && in[count] < firstNonAscii; ++count)
        storeUnaligned<char16_t>(out + count * sizeof(char16_t), in[count]);
    return count;
}

std::size_t narrowAsciiBlock(const Byte* in, char* out)
{
    const Utf16View units(in, blockSize);
    std::size_t count = 0;
    for (; count < blockSize && units[count] < firstNonAscii; ++count)
        out[count] = static_cast<char>(units[count]);
    return count;
}

#endif

/// Copies the ASCII that starts a text of one block or more, and answers its length. The last block overlaps the one
/// before it, so that no tail is left to be copied unit by unit.
std::size_t narrowAsciiRun(Utf16View text, char* out)
{
    const std::size_t lastBlock = text.size() - blockSize;
    for (std::size_t block = 0; block < lastBlock; block += blockSize)
        if (const std::size_t count = narrowAsciiBlock(text.from(block).bytes(), out + block); count < blockSize)
            return block + count;
    return lastBlock + narrowAsciiBlock(text.from(lastBlock).bytes(), out + lastBlock);
}

struct Sequence {
    enum Kind { Valid, Invalid, CutOff };

    Kind kind;
    int length; ///< of the character, or of its longest start that could still have become one
    char32_t codePoint = replacementCharacter;
};

/// Decodes a sequence of two to four bytes.
Sequence decodeSequence(const Byte* in, const Byte* end)
{
    const Byte lead = *in;
    if (lead < 0xC2 || lead > 0xF4)
        return {Sequence::Invalid, 1};
    const int length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;

    // These limits on the second byte exclude overlong forms, surrogates and values above U+10FFFF.
    Byte lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    Byte highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    char32_t codePoint = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if (in + i == end)
            return {Sequence::CutOff, i};
        if (in[i] < lowest || in[i] > highest)
            return {Sequence::Invalid, i};
        codePoint = codePoint << 6 | (in[i] & 0x3F);
        lowest = 0x80;
        highest = 0xBF;
    }
    return {Sequence::Valid, length, codePoint};
}

Byte* encodeUtf16(char32_t codePoint, Byte* out)
{
    if (codePoint >= firstSupplementary) {
        storeUnaligned<char16_t>(out, QChar::highSurrogate(codePoint));
        out += sizeof(char16_t);
        codePoint = QChar::lowSurrogate(codePoint);
    }
    storeUnaligned(out, static_cast<char16_t>(codePoint));
    return out + sizeof(char16_t);
}

} // namespace

char* utf16ToUtf8(Utf16View text, char* destination, LoneSurrogate lone)
{
    std::size_t next = 0;
    while (next < text.size()) {
        if (text[next] < firstNonAscii && text.size() - next >= blockSize) {
            const std::size_t count = narrowAsciiRun(text.from(next), destination);
            next += count;
            destination += count;
            continue;
        }
        char32_t codePoint = text[next++];
        if (isHighSurrogate(codePoint) && next < text.size() && isLowSurrogate(text[next]))
            codePoint = joinSurrogates(codePoint, text[next++]);
        else if (lone == LoneSurrogate::Replace && (isHighSurrogate(codePoint) || isLowSurrogate(codePoint)))
            codePoint = replacementCharacter;
        destination = encodeUtf8(codePoint, destination);
    }
    *destination = 0;
    return destination;
}

std::string_view utf16ToUtf8(Utf16View text, std::string& scratch, LoneSurrogate lone)
{
    if (scratch.size() < utf8Capacity(text.size()))
        scratch.resize(utf8Capacity(text.size()));
    return {scratch.data(), utf16ToUtf8(text, scratch.data(), lone)};
}

std::string_view cutUtf8(std::string_view utf8, std::size_t maxBytes)
{
    if (utf8.size() <= maxBytes)
        return utf8;
    while (maxBytes > 0 && isUtf8Continuation(utf8[maxBytes]))
        --maxBytes;
    return utf8.substr(0, maxBytes);
}

Utf8Conversion utf8ToUtf16(std::string_view utf8, void* destination, Utf8End end)
{
    const Byte* const first = reinterpret_cast<const Byte*>(utf8.data());
    const Byte* const last = first + utf8.size();
    const Byte* in = first;
    Byte* out = static_cast<Byte*>(destination);
    bool hadInvalid = false;

    while (in != last) {
        if (*in >= firstNonAscii) {
            const Sequence sequence = decodeSequence(in, last);
            if (sequence.kind == Sequence::CutOff && end == Utf8End::MoreFollows)
                break;
            hadInvalid |= sequence.kind != Sequence::Valid;
            in += sequence.length;
            out = encodeUtf16(sequence.codePoint, out);
        } else if (static_cast<std::size_t>(last - in) >= blockSize) {
            const std::size_t count = widenAsciiBlock(in, out);
            in += count;
            out += count * sizeof(char16_t);
        } else {
            out = encodeUtf16(*in++, out);
        }
    }
    return {static_cast<std::size_t>(in - first), (out - static_cast<Byte*>(destination)) / sizeof(char16_t),
            hadInvalid};
}

void latin1ToUtf16(std::string_view latin1, void* destination)
{
    Byte* out = static_cast<Byte*>(destination);
    for (const char byte : latin1)
        out = encodeUtf16(static_cast<Byte>(byte), out);
}
