#include "common/markup/text_encoding.h"

#include "common/markup/utf8_sequence.h"

#include <varnoque/files.h>

#include <QRegularExpression>

using namespace markup;
using namespace std::string_view_literals;

namespace {

constexpr std::size_t minBytesToGuess = 25;
constexpr std::size_t declarationSearchBytes = 200;

/// Recognises UTF-16 and UTF-32 by a byte-order mark, or by the zeros in a first character that is ASCII.
std::optional<InputEncoding> guessUnicodeForm(std::string_view bytes)
{
    if (const auto marked = skipByteOrderMark(bytes))
        return marked;
    if (bytes[0] == 0)
        return bytes[1] == 0 ? InputEncoding::Utf32BigEndian : InputEncoding::Utf16BigEndian;
    if (bytes[1] == 0)
        return bytes[2] == 0 && bytes[3] == 0 ? InputEncoding::Utf32 : InputEncoding::Utf16;
    return std::nullopt;
}

QString guessName(InputEncoding encoding)
{
    if (encoding == InputEncoding::Utf16)
        return QStringLiteral("UTF-16");
    return encoding == InputEncoding::Utf32 ? QStringLiteral("UTF-32") : encodingName(encoding);
}

bool looksLikeUtf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size() && bytes[at] != 0;) {
        const std::size_t length = utf8SequenceLength(bytes[at]);
        if (length > 1 && !isContinued(bytes.substr(at, length)))
            return false;
        at += length;
    }
    return true;
}

/// Null when there is no XML declaration, or it names no encoding.
QString declaredEncoding(std::string_view bytes)
{
    static const QRegularExpression declaration(QStringLiteral(R"(<\?(?i:xml)[^>]*?encoding\s*=\s*["']\s*([^"']*))"));
    bytes = bytes.substr(0, declarationSearchBytes);
    return declaration.match(QString::fromLatin1(bytes.data(), std::ssize(bytes))).captured(1);
}

bool isAnyOf(const QString& name, std::initializer_list<QStringView> candidates)
{
    return std::any_of(candidates.begin(), candidates.end(),
                       [&name](QStringView candidate) { return name.compare(candidate, Qt::CaseInsensitive) == 0; });
}

} // namespace

QString encodingName(InputEncoding encoding)
{
    switch (encoding) {
    case InputEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case InputEncoding::Utf16:
        return QStringLiteral("UTF-16LE");
    case InputEncoding::Utf16BigEndian:
        return QStringLiteral("UTF-16BE");
    case InputEncoding::Utf32:
        return QStringLiteral("UTF-32LE");
    case InputEncoding::Utf32BigEndian:
        return QStringLiteral("UTF-32BE");
    case InputEncoding::SystemCodePage:
        break;
    }
    return currentACPName();
}

std::optional<InputEncoding> skipByteOrderMark(std::string_view& bytes)
{
    static constexpr std::pair<std::string_view, InputEncoding> marks[] = {
        {"\xFE\xFF"sv, InputEncoding::Utf16BigEndian},
        {"\xFF\xFE\0\0"sv, InputEncoding::Utf32},
        {"\xFF\xFE"sv, InputEncoding::Utf16},
        {"\xEF\xBB\xBF"sv, InputEncoding::Utf8},
        {"\0\0\xFE\xFF"sv, InputEncoding::Utf32BigEndian},
    };
    for (const auto& [mark, encoding] : marks) {
        if (bytes.starts_with(mark)) {
            bytes.remove_prefix(mark.size());
            return encoding;
        }
    }
    return std::nullopt;
}

QString guessTextEncoding(std::string_view bytes)
{
    if (bytes.size() < minBytesToGuess)
        return systemEncodingGuess.toString();
    if (const auto form = guessUnicodeForm(bytes))
        return guessName(*form);

    const QString declared = declaredEncoding(bytes);
    const bool declaresUtf8 =
        declared.startsWith(u"utf-8", Qt::CaseInsensitive) || declared.startsWith(u"utf8", Qt::CaseInsensitive);
    if (!declared.isEmpty() && !declaresUtf8)
        return declared;
    if (looksLikeUtf8(bytes))
        return encodingName(InputEncoding::Utf8);
    return (declaresUtf8 ? contradictoryEncodingGuess : systemEncodingGuess).toString();
}

std::optional<InputEncoding> xmlEncodingCode(std::string_view bytes)
{
    const QString name = guessTextEncoding(bytes);
    if (isAnyOf(name, {u"utf-8", u"utf8"}))
        return InputEncoding::Utf8;
    if (isAnyOf(name, {u"utf-16", u"utf16"}))
        return InputEncoding::Utf16;
    if (isAnyOf(name, {u"utf-16be"}))
        return InputEncoding::Utf16BigEndian;
    if (isAnyOf(name, {u"utf-32", u"utf32"}))
        return InputEncoding::Utf32;
    if (isAnyOf(name, {u"utf-32be"}))
        return InputEncoding::Utf32BigEndian;
    if (isAnyOf(name, {u"shiftjis", u"shift-jis", u"sjis", u"gb2312", u"big5", u"gbk", contradictoryEncodingGuess}))
        return std::nullopt;
    return InputEncoding::SystemCodePage;
}

std::optional<InputEncoding> jsonEncodingCode(std::string_view bytes)
{
    constexpr std::size_t bytesLookedAt = 4;
    if (bytes.size() < bytesLookedAt)
        return InputEncoding::Utf8;
    return guessUnicodeForm(bytes).value_or(InputEncoding::Utf8);
}
