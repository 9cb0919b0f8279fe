#include "common/text/utf.h"

#include <varnoque/cell.h>

#include <bit>

#ifdef __SSE2__
#include <array>

#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace {

constexpr char32_t firstNonAscii = 0x80;
constexpr char32_t firstSupplementary = 0x10000;

// Most text is ASCII, so both directions copy runs of it in blocks of 16 units. A text shorter than a block is copied
// by two loads that overlap in its middle. Every store is whole and the answer says how much of it was ASCII: the
// callers' worst-case room covers the rest, since the units so far never outnumber the bytes so far, nor the bytes
// three times the units.

constexpr std::size_t blockUnits = 16;

/// Copies nothing and takes no short cut: the conversions then go one character at a time, as a reference for the
/// fast ones.
struct UnitByUnit {
    static constexpr bool decodesCommonSequences = false;
    static std::size_t widenAscii(const Byte* /*in*/, std::size_t /*count*/, Byte* /*out*/) { return 0; }
    static std::size_t narrowAscii(const Byte* /*in*/, std::size_t /*count*/, char* /*out*/) { return 0; }
    static char* narrowTwoByteBlock(const Byte* /*in*/, char* /*out*/) { return nullptr; }
};

/// The code units that narrowTwoByteBlock takes at a time.
constexpr std::size_t twoByteBlockUnits = 8;

#ifdef __SSE2__

/// SSE2, which every x86-64 processor has.
struct Sse2Blocks {
    static constexpr bool decodesCommonSequences = true;

    /// Widens the ASCII that starts `count` bytes and answers its length.
    static std::size_t widenAscii(const Byte* in, std::size_t count, Byte* out)
    {
        std::size_t done = 0;
        for (; count - done >= blockUnits; done += blockUnits) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(in + done));
            Byte* const to = out + done * sizeof(char16_t);
            _mm_storeu_si128(reinterpret_cast<__m128i_u*>(to), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i_u*>(to + blockUnits),
                             _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
            if (const auto nonAscii = static_cast<unsigned>(_mm_movemask_epi8(bytes)); nonAscii != 0)
                return done + std::countr_zero(nonAscii);
        }
        const std::size_t rest = count - done;
        if (rest >= blockUnits / 2)
            return done + widenShort<8>(in + done, rest, out + done * sizeof(char16_t));
        if (rest >= blockUnits / 4)
            return done + widenShort<4>(in + done, rest, out + done * sizeof(char16_t));
        return done;
    }

    /// Narrows the ASCII that starts `count` code units and answers its length.
    [[gnu::always_inline]] static std::size_t narrowAscii(const Byte* in, std::size_t count, char* out)
    {
        std::size_t done = 0;
        for (; count - done >= blockUnits; done += blockUnits) {
            const Byte* const from = in + done * sizeof(char16_t);
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(from));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(from + blockUnits));
            _mm_storeu_si128(reinterpret_cast<__m128i_u*>(out + done), _mm_packus_epi16(low, high));
            if (const unsigned nonAscii = nonAsciiUnits(low, high); nonAscii != 0)
                return done + std::countr_zero(nonAscii);
        }
        const std::size_t rest = count - done;
        if (rest >= blockUnits / 2)
            return done + narrowShort<8>(in + done * sizeof(char16_t), rest, out + done);
        if (rest >= blockUnits / 4)
            return done + narrowShort<4>(in + done * sizeof(char16_t), rest, out + done);
        return done;
    }

    /// Narrows 8 code units below U+0800, ASCII and two-byte characters as in most names, and answers the end of
    /// their bytes; null when another unit is among them. It stores 16 bytes, which the room for 8 units covers.
    static char* narrowTwoByteBlock(const Byte* in, char* out)
    {
        static const bool hasShuffle = __builtin_cpu_supports("ssse3");
        return hasShuffle ? narrowTwoByteShuffled(in, out) : nullptr;
    }

private:
    /// For each set of two-byte units among 8, the bytes to keep of their 16: the first of each unit, and the second
    /// of a two-byte one.
    static constexpr auto twoByteShuffles = [] {
        std::array<std::array<char, blockUnits>, 1U << twoByteBlockUnits> shuffles{};
        for (std::size_t set = 0; set < shuffles.size(); ++set) {
            std::size_t next = 0;
            for (std::size_t unit = 0; unit < twoByteBlockUnits; ++unit) {
                shuffles[set][next++] = static_cast<char>(2 * unit);
                if ((set >> unit & 1) != 0)
                    shuffles[set][next++] = static_cast<char>(2 * unit + 1);
            }
            for (; next < blockUnits; ++next)
                shuffles[set][next] = static_cast<char>(0x80); // a zero byte
        }
        return shuffles;
    }();

    [[gnu::target("ssse3")]] static char* narrowTwoByteShuffled(const Byte* in, char* out)
    {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(in));
        const __m128i zero = _mm_setzero_si128();
        const __m128i belowTwoByteEnd = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(-0x800)), zero);
        if (_mm_movemask_epi8(belowTwoByteEnd) != 0xFFFF)
            return nullptr;
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(-0x80)), zero);
        // A two-byte unit becomes its lead byte, then its continuation byte; an ASCII one keeps its low byte.
        const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0xC0));
        const __m128i continuation =
            _mm_slli_epi16(_mm_or_si128(_mm_and_si128(units, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80)), 8);
        const __m128i bytes =
            _mm_or_si128(_mm_and_si128(ascii, units), _mm_andnot_si128(ascii, _mm_or_si128(lead, continuation)));
        const auto twoByte =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(ascii, zero))) ^ ((1U << twoByteBlockUnits) - 1);
        const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(twoByteShuffles[twoByte].data()));
        _mm_storeu_si128(reinterpret_cast<__m128i_u*>(out), _mm_shuffle_epi8(bytes, shuffle));
        return out + twoByteBlockUnits + std::popcount(twoByte);
    }

    /// Loads 4, 8 or 16 bytes into the low end of a register.
    template <std::size_t Bytes>
    static __m128i load(const Byte* in)
    {
        if constexpr (Bytes == sizeof(__m128i))
            return _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(in));
        else if constexpr (Bytes == sizeof(std::uint64_t))
            return _mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(in));
        else
            return _mm_cvtsi32_si128(loadUnaligned<int>(in));
    }

    /// Stores the low 4, 8 or 16 bytes of a register.
    template <std::size_t Bytes>
    static void store(Byte* out, __m128i value)
    {
        if constexpr (Bytes == sizeof(__m128i))
            _mm_storeu_si128(reinterpret_cast<__m128i_u*>(out), value);
        else if constexpr (Bytes == sizeof(std::uint64_t))
            _mm_storel_epi64(reinterpret_cast<__m128i_u*>(out), value);
        else
            storeUnaligned(out, _mm_cvtsi128_si32(value));
    }

    /// One bit for each of 16 code units that is not ASCII.
    static unsigned nonAsciiUnits(__m128i low, __m128i high)
    {
        const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        const __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(low, highBits), zero),
                                              _mm_cmpeq_epi16(_mm_and_si128(high, highBits), zero));
        return ~static_cast<unsigned>(_mm_movemask_epi8(ascii)) & 0xFFFF;
    }

    /// `count` bytes, from Units to twice as many, as two runs of Units that overlap.
    template <std::size_t Units>
    static std::size_t widenShort(const Byte* in, std::size_t count, Byte* out)
    {
        constexpr unsigned unitBits = (1U << Units) - 1;
        const __m128i head = load<Units>(in);
        const __m128i tail = load<Units>(in + count - Units);
        store<Units * 2>(out, _mm_unpacklo_epi8(head, _mm_setzero_si128()));
        const unsigned headNonAscii = static_cast<unsigned>(_mm_movemask_epi8(head)) & unitBits;
        if (headNonAscii != 0)
            return std::countr_zero(headNonAscii);
        if ((static_cast<unsigned>(_mm_movemask_epi8(tail)) & unitBits) != 0)
            return Units;
        store<Units * 2>(out + (count - Units) * sizeof(char16_t), _mm_unpacklo_epi8(tail, _mm_setzero_si128()));
        return count;
    }

    /// `count` code units, from Units to twice as many, as two runs of Units that overlap.
    template <std::size_t Units>
    static std::size_t narrowShort(const Byte* in, std::size_t count, char* out)
    {
        constexpr unsigned unitBits = (1U << Units) - 1;
        const __m128i head = load<Units * 2>(in);
        const __m128i tail = load<Units * 2>(in + (count - Units) * sizeof(char16_t));
        const __m128i bytes = _mm_packus_epi16(head, tail);
        store<Units>(reinterpret_cast<Byte*>(out), bytes);
        const unsigned nonAscii = nonAsciiUnits(head, tail);
        if ((nonAscii & unitBits) != 0)
            return std::countr_zero(nonAscii);
        if ((nonAscii >> blockUnits / 2 & unitBits) != 0)
            return Units;
        store<Units>(reinterpret_cast<Byte*>(out + count - Units), _mm_srli_si128(bytes, blockUnits / 2));
        return count;
    }
};

using Blocks = Sse2Blocks;

#else

struct Blocks : UnitByUnit {
    static constexpr bool decodesCommonSequences = true;
};

#endif

struct Sequence {
    enum Kind { Valid, Invalid, CutOff };

    Kind kind;
    int length; ///< of the character, or of its longest start that could still have become one
    char32_t codePoint = replacementCharacter;
};

/// Decodes a valid sequence of two or three bytes, the most that texts hold beyond ASCII, and answers its length;
/// zero for any other, which decodeSequence then takes.
int decodeCommonSequence(const Byte* in, const Byte* end, char32_t& codePoint)
{
    const auto available = end - in;
    const Byte lead = in[0];
    if (lead < 0xE0) {
        if (lead < 0xC2 || available < 2 || !isUtf8Continuation(static_cast<char>(in[1])))
            return 0;
        codePoint = (lead & 0x1FU) << 6 | (in[1] & 0x3FU);
        return 2;
    }
    if (lead >= 0xF0 || available < 3 || !isUtf8Continuation(static_cast<char>(in[1])) ||
        !isUtf8Continuation(static_cast<char>(in[2])))
        return 0;
    codePoint = (lead & 0x0FU) << 12 | (in[1] & 0x3FU) << 6 | (in[2] & 0x3FU);
    // Overlong forms and surrogates are ill-formed.
    return codePoint >= 0x800 && !isHighSurrogate(codePoint) && !isLowSurrogate(codePoint) ? 3 : 0;
}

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

template <typename Copy>
[[gnu::noinline]] char* narrow(Utf16View text, char* destination, LoneSurrogate lone)
{
    std::size_t next = 0;
    while (next < text.size()) {
        if (text[next] < firstNonAscii) {
            if (const std::size_t count = Copy::narrowAscii(text.from(next).bytes(), text.size() - next, destination)) {
                next += count;
                destination += count;
                continue;
            }
        }
        if (text.size() - next >= twoByteBlockUnits && text[next] < 0x800) {
            if (char* const end = Copy::narrowTwoByteBlock(text.from(next).bytes(), destination)) {
                next += twoByteBlockUnits;
                destination = end;
                continue;
            }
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

template <typename Copy>
Utf8Conversion widen(std::string_view utf8, void* destination, Utf8End end)
{
    const Byte* const first = reinterpret_cast<const Byte*>(utf8.data());
    const Byte* const last = first + utf8.size();
    const Byte* in = first;
    Byte* out = static_cast<Byte*>(destination);
    bool hadInvalid = false;

    while (in != last) {
        if (*in < firstNonAscii) {
            const std::size_t count = Copy::widenAscii(in, static_cast<std::size_t>(last - in), out);
            in += count;
            out += count * sizeof(char16_t);
            if (count == 0)
                out = encodeUtf16(*in++, out);
            continue;
        }
        if constexpr (Copy::decodesCommonSequences) {
            char32_t codePoint = 0;
            if (const int length = decodeCommonSequence(in, last, codePoint)) {
                in += length;
                out = encodeUtf16(codePoint, out);
                continue;
            }
        }
        const Sequence sequence = decodeSequence(in, last);
        if (sequence.kind == Sequence::CutOff && end == Utf8End::MoreFollows)
            break;
        hadInvalid |= sequence.kind != Sequence::Valid;
        in += sequence.length;
        out = encodeUtf16(sequence.codePoint, out);
    }
    return {static_cast<std::size_t>(in - first), (out - static_cast<Byte*>(destination)) / sizeof(char16_t),
            hadInvalid};
}

} // namespace

char* utf16ToUtf8(Utf16View text, char* destination, LoneSurrogate lone)
{
    // Most texts are ASCII, and many short: they are done without the set-up of the general path.
    const std::size_t ascii = Blocks::narrowAscii(text.bytes(), text.size(), destination);
    if (ascii == text.size()) {
        destination[ascii] = 0;
        return destination + ascii;
    }
    return narrow<Blocks>(text.from(ascii), destination + ascii, lone);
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
    return widen<Blocks>(utf8, destination, end);
}

void latin1ToUtf16(std::string_view latin1, void* destination)
{
    Byte* out = static_cast<Byte*>(destination);
    for (const char byte : latin1)
        out = encodeUtf16(static_cast<Byte>(byte), out);
}

namespace unit_by_unit {

char* utf16ToUtf8(Utf16View text, char* destination, LoneSurrogate lone)
{
    return narrow<UnitByUnit>(text, destination, lone);
}

Utf8Conversion utf8ToUtf16(std::string_view utf8, void* destination, Utf8End end)
{
    return widen<UnitByUnit>(utf8, destination, end);
}

} // namespace unit_by_unit
