#pragma once

#include <QChar>

#include <algorithm>
#include <string_view>

namespace markup {

constexpr bool isBlank(char16_t unit)
{
    return unit <= u' ' && (unit == u' ' || unit == u'\n' || unit == u'\r' || unit == u'\t');
}

constexpr std::u16string_view trimBlanks(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

/// The character that makes one line break together with `unit`, a carriage return or a line feed.
constexpr char16_t lineBreakPartner(char16_t unit)
{
    return unit == u'\r' ? u'\n' : u'\r';
}

inline constexpr unsigned notADigit = 16;

/// The value of a decimal or hexadecimal digit, or notADigit.
constexpr unsigned digitValue(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    return unit >= u'A' && unit <= u'F' ? unit - u'A' + 10 : notADigit;
}

/// Writes one or two code units and answers their end. What lies beyond Unicode becomes U+FFFD.
inline char16_t* encodeUtf16(char32_t codePoint, char16_t* out)
{
    if (codePoint > QChar::LastValidCodePoint)
        codePoint = QChar::ReplacementCharacter;
    const auto units = QChar::fromUcs4(codePoint);
    return std::copy(units.begin(), units.end(), out);
}

/// Names of elements and attributes are compared without regard to case.
inline bool isSameName(std::u16string_view a, std::u16string_view b)
{
    const auto lower = [](char16_t unit) -> char32_t {
        if (unit >= 0x80)
            return QChar::toLower(unit);
        return unit >= u'A' && unit <= u'Z' ? unit - u'A' + u'a' : unit;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [lower](char16_t x, char16_t y) { return x == y || lower(x) == lower(y); });
}

// The functions below work on text that ends in a zero.

inline const char16_t* skipBlanks(const char16_t* text)
{
    while (isBlank(*text))
        ++text;
    return text;
}

inline const char16_t* skipLineBreak(const char16_t* lineBreak)
{
    return lineBreak + (lineBreak[1] == lineBreakPartner(*lineBreak) ? 2 : 1);
}

inline bool startsWith(const char16_t* text, std::u16string_view word)
{
    return std::mismatch(word.begin(), word.end(), text).first == word.end();
}

inline bool startsWithAnyCase(const char16_t* text, std::u16string_view word)
{
    const auto same = [](char16_t wanted, char16_t unit) { return isSameName({&wanted, 1}, {&unit, 1}); };
    return std::mismatch(word.begin(), word.end(), text, same).first == word.end();
}

} // namespace markup
