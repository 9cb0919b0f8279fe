/*
 * Decides whether a text can serve as a defined name: length and likeness to a cell reference are
 * tested first, on UTF-16 units, then the characters, on whole code points.
 */
#include "excel_write/format/defined_name.h"

#include <QRegularExpression>

#include <algorithm>

namespace xlsx_write {

namespace {

constexpr qsizetype maxNameLength = 255;
constexpr int maxColumn = 16384;
constexpr int maxRow = 1048576;

bool mayStartName(char32_t character)
{
    return QChar::isLetter(character) || character == U'_' || character == U'\\';
}

bool mayFollowInName(char32_t character)
{
    return mayStartName(character) || QChar::isNumber(character) || QChar::isMark(character) || character == U'.' ||
           character == U'?';
}

/// A1, XFD1048576 and the like.
bool isA1Reference(const QString& name)
{
    static const QRegularExpression pattern(R"(\A([A-Za-z]{1,3})(\d{1,7})\z)");
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    // "XFD" gives 24, then 24 * 26 + 6 = 630, then 630 * 26 + 4 = 16384, the last column. "XFE1"
    // is beyond it and therefore no reference.
    int column = 0;
    for (const QChar letter : match.capturedView(1))
        column = column * 26 + (letter.toUpper().unicode() - u'A' + 1);
    // The pattern admits seven digits at most, so the number fits an int. "A0" matches too, but
    // row 0 is no reference.
    const int row = match.capturedView(2).toInt();
    return column <= maxColumn && row >= 1 && row <= maxRow;
}

/// R, C, R1, C1, RC, R1C1 and the like, in any case.
bool isR1C1Reference(const QString& name)
{
    static const QRegularExpression pattern(R"(\A(?:[Rr]\d*(?:[Cc]\d*)?|[Cc]\d*)\z)");
    return pattern.match(name).hasMatch();
}

} // namespace

bool isAllowedDefinedName(const QString& name)
{
    if (name.isEmpty() || name.size() > maxNameLength || isA1Reference(name) || isR1C1Reference(name))
        return false;
    const auto characters = name.toUcs4();
    // front() needs the test for an empty name above.
    return mayStartName(characters.front()) && std::all_of(characters.begin() + 1, characters.end(), mayFollowInName);
}

} // namespace xlsx_write
