#pragma once

#include <varnoque/utf16_view.h>

#include <string>
#include <string_view>

inline constexpr char16_t replacementCharacter = 0xFFFD;
inline constexpr std::size_t maxUtf8BytesPerUnit = 3;

constexpr bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr char32_t joinSurrogates(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

constexpr bool isUtf8Continuation(char byte)
{
    return (static_cast<Byte>(byte) & 0xC0) == 0x80;
}

/// Writes one to four bytes and answers their end. A surrogate is written like any other 16-bit value.
inline char* encodeUtf8(char32_t codePoint, char* out)
{
    const auto continuation = [codePoint](int shift) { return static_cast<char>(0x80 | (codePoint >> shift & 0x3F)); };
    if (codePoint < 0x80) {
        *out++ = static_cast<char>(codePoint);
        return out;
    }
    if (codePoint < 0x800) {
        *out++ = static_cast<char>(0xC0 | codePoint >> 6);
    } else if (codePoint < 0x10000) {
        *out++ = static_cast<char>(0xE0 | codePoint >> 12);
        *out++ = continuation(6);
    } else {
        *out++ = static_cast<char>(0xF0 | codePoint >> 18);
        *out++ = continuation(12);
        *out++ = continuation(6);
    }
    *out++ = continuation(0);
    return out;
}

/// The room that utf16ToUtf8 needs.
constexpr std::size_t utf8Capacity(std::size_t units)
{
    return units * maxUtf8BytesPerUnit + 1;
}

/// What becomes of a surrogate without its partner.
enum class LoneSurrogate {
    Keep,   ///< its own value, in three bytes: what a later UTF-16 reading gives back as it was
    Replace ///< U+FFFD, for formats whose readers refuse anything but valid UTF-8
};

/// Writes `text` as UTF-8 and a zero byte into utf8Capacity(text.size()) bytes, and answers the address of that zero.
char* utf16ToUtf8(Utf16View text, char* destination, LoneSurrogate lone = LoneSurrogate::Keep);

/// Converts into `scratch`, which only ever grows; the result lasts until its next use.
std::string_view utf16ToUtf8(Utf16View text, std::string& scratch, LoneSurrogate lone = LoneSurrogate::Keep);

/// The longest start of `utf8` that fits `maxBytes` and ends between two characters.
std::string_view cutUtf8(std::string_view utf8, std::size_t maxBytes);

struct Utf8Conversion {
    std::size_t bytesRead = 0;
    std::size_t unitsWritten = 0;
    /// Ill-formed bytes were met. Each such sequence became U+FFFD.
    bool hadInvalid = false;
};

enum class Utf8End {
    Final,      ///< a character cut off by the end of the bytes is ill-formed
    MoreFollows ///< it is left unread, for the next call
};

/// Converts to UTF-16. `destination` needs no alignment, and room for one code unit per byte.
Utf8Conversion utf8ToUtf16(std::string_view utf8, void* destination, Utf8End end = Utf8End::Final);

/// Widens every byte to the code unit of the same value. `destination` needs no alignment.
void latin1ToUtf16(std::string_view latin1, void* destination);

/// The same two conversions without the copies in blocks, one character at a time: the reference that the tests hold
/// the fast paths against.
namespace unit_by_unit {
char* utf16ToUtf8(Utf16View text, char* destination, LoneSurrogate lone);
Utf8Conversion utf8ToUtf16(std::string_view utf8, void* destination, Utf8End end);
} // namespace unit_by_unit
