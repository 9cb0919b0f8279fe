/*
 * Parses a number at the start of a UTF-16 text in one pass. NumberScanner moves through the text
 * and decides what belongs to the number, while Decimal collects the significant digits and a
 * power of ten. At the end Decimal writes both as plain characters and leaves the rounding to
 * std::from_chars, which needs no locale and no memory of its own.
 */
#include "excel_read/format/number_parser.h"

#include <varnoque/cell.h>

#include <array>
#include <charconv>
#include <limits>

namespace excel_read {
namespace {

constexpr char16_t softHyphen = 0x00AD;
constexpr int maxFractionDigits = 17;
constexpr int maxExponent = 9999;
constexpr double notANumber = std::bit_cast<double>(0xFFF8'0000'0000'0000);
constexpr double smallestMagnitude = std::bit_cast<double>(0x0010'0000'0000'0001);

/// A whole number of significant digits, times a power of ten.
class Decimal {
public:
    void addIntegerDigit(char digit)
    {
        // A digit that finds no room still counts as a place: 42 digits keep the first 40 and an
        // exponent of 2.
        if (!append(digit))
            ++exponent_;
    }

    void addFractionDigit(char digit)
    {
        if (fractionDigits_ == maxFractionDigits || !append(digit))
            return;
        --exponent_;
        // Zeros before the first significant digit move the exponent but use up none of the 17
        // digits. "0.05" becomes the digit 5 with exponent -2 and counts one.
        fractionDigits_ += digitCount_ > 0;
    }

    void scale(int exponent) { exponent_ += exponent; }

    double toDouble()
    {
        // Zeros are not stored, so "0e5" has no digits here and from_chars would find no number.
        if (digitCount_ == 0)
            return 0;
        // 1.25 is written as "125e-2".
        text_[digitCount_] = 'e';
        const char* end = std::to_chars(&text_[digitCount_ + 1], text_.data() + text_.size(), exponent_).ptr;
        double value = 0;
        if (std::from_chars(text_.data(), end, value).ec == std::errc())
            return value;
        // The digits and exponent are well formed, so only the range can fail. from_chars then
        // leaves `value` alone, and the sign of the exponent tells too large from too small.
        return exponent_ > 0 ? std::numeric_limits<double>::max() : smallestMagnitude;
    }

private:
    static constexpr std::size_t maxDigits = 40;
    static constexpr std::size_t exponentRoom = 16;

    /// False when there is no room left. Leading zeros need none.
    bool append(char digit)
    {
        if (digitCount_ == maxDigits)
            return false;
        if (digitCount_ > 0 || digit != '0')
            text_[digitCount_++] = digit;
        return true;
    }

    std::array<char, maxDigits + exponentRoom> text_{};
    std::size_t digitCount_ = 0;
    int fractionDigits_ = 0;
    int exponent_ = 0;
};

class NumberScanner {
public:
    explicit NumberScanner(Utf16View text) : text_(text) {}

    std::optional<ParsedNumber> scan()
    {
        while (take(u' ') || take(u'\t') || take(u'\r') || take(u'\n')) {
        }
        const double sign = takeSign();
        // A point may come first, so ".5" is a number, but "." alone is refused for want of
        // digits.
        const std::optional<double> value = atDigit() || peek() == u'.' ? takeDecimal(sign) : takeSpecial(sign);
        if (!value)
            return std::nullopt;
        // Blanks after the number count as further text: "12 " is not whole.
        return ParsedNumber{*value, position_ == text_.size()};
    }

private:
    char16_t peek(std::size_t ahead = 0) const
    {
        // The zero past the end matches no digit, sign or letter, so the callers need no check of
        // their own for the end.
        return position_ + ahead < text_.size() ? text_[position_ + ahead] : u'\0';
    }

    bool atDigit() const { return peek() >= u'0' && peek() <= u'9'; }
    char takeDigit() { return static_cast<char>(text_[position_++]); }

    bool take(char16_t unit)
    {
        const bool found = peek() == unit;
        position_ += found;
        return found;
    }

    // At most one sign is taken. In "+-5" the minus is left over, and the text is no number.
    int takeSign() { return take(u'+') || !(take(u'-') || take(softHyphen)) ? 1 : -1; }

    std::optional<double> takeDecimal(double sign)
    {
        Decimal decimal;
        bool hasDigits = atDigit();
        while (atDigit())
            decimal.addIntegerDigit(takeDigit());
        // Only a comma right after the integer digits refuses the text. "1.5,2" gives 1.5 and is
        // not whole.
        if (peek() == u',')
            return std::nullopt;
        if (take(u'.')) {
            hasDigits = hasDigits || atDigit();
            while (atDigit())
                decimal.addFractionDigit(takeDigit());
        }
        if (!hasDigits)
            return std::nullopt;
        decimal.scale(takeExponent());
        return sign * decimal.toDouble();
    }

    int takeExponent()
    {
        if (!take(u'e') && !take(u'E'))
            return 0;
        const int sign = takeSign();
        int exponent = 0;
        // The limit is applied at each digit, so a long exponent cannot overflow the int.
        while (atDigit())
            exponent = std::min(exponent * 10 + (takeDigit() - '0'), maxExponent);
        return sign * exponent;
    }

    std::optional<double> takeSpecial(double sign)
    {
        if (takeWord(u"nan"))
            return notANumber;
        if (takeWord(u"inf"))
            return sign * std::numeric_limits<double>::infinity();
        if (takeWord(u"null"))
            return std::bit_cast<double>(missingFloatBits);
        return std::nullopt;
    }

    bool takeWord(std::u16string_view word)
    {
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (QChar::toLower(peek(i)) != word[i])
                return false;
        }
        // A letter right after the word makes it another word: "info" is not "inf". The position
        // moves only on a match, so that the next word is tried from the same place.
        const char32_t next = QChar::toLower(peek(word.size()));
        if (next >= u'a' && next <= u'z')
            return false;
        position_ += word.size();
        return true;
    }

    Utf16View text_;
    std::size_t position_ = 0;
};

} // namespace

std::optional<ParsedNumber> parseUtf16Double(Utf16View text)
{
    return NumberScanner(text).scan();
}

} // namespace excel_read
