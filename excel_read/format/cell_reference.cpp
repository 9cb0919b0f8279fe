/*
 * Converts between column letters and column numbers. Letters are read as digits in base 26 that
 * run from 1 to 26, and takeColumnNumber shortens the view it is given, so that splitCellReference
 * finds the row in what is left.
 */
#include "excel_read/format/cell_reference.h"

#include <varnoque/xml_node.h>

#include <algorithm>

namespace excel_read {
namespace {

constexpr int letterCount = 26;

/// Column letters are taken without regard to case: some programs write "a1".
QChar upperCase(QChar character)
{
    return character >= u'a' && character <= u'z' ? QChar(character.unicode() - (u'a' - u'A')) : character;
}

bool isLetter(QChar character)
{
    const QChar upper = upperCase(character);
    return upper >= u'A' && upper <= u'Z';
}

int valueOfLetter(QChar letter)
{
    return upperCase(letter).unicode() - u'A' + 1;
}

/// Takes the column letters off the front of `text`.
int takeColumnNumber(QStringView& text)
{
    if (text.isEmpty())
        return 0;
    int number = valueOfLetter(text[0]);
    qsizetype end = 1;
    // For "AB", 1 becomes 1 * 26 + 2 = 28. Clamping at each step keeps a long run of letters from
    // overflowing the int.
    for (; end < text.size() && isLetter(text[end]); ++end)
        number = std::clamp(number * letterCount + valueOfLetter(text[end]), -maxColumns, maxColumns + 1);
    text = text.sliced(end);
    return number;
}

} // namespace

int columnNumberFromLetters(QStringView text)
{
    return takeColumnNumber(text);
}

CellReference splitCellReference(QStringView text)
{
    const int column = takeColumnNumber(text);
    return {column, xmltol(text)};
}

QStringList allColumnLetters()
{
    QStringList letters;
    letters.reserve(maxColumns);
    for (int index = 0; index < maxColumns; ++index) {
        // Index 27 takes the name at 27 / 26 - 1 = 0, "A", and adds "B". For the first 26 the
        // position is -1, where value() answers an empty string.
        const QString start = letters.value(index / letterCount - 1);
        letters.append(start + QChar(u'A' + index % letterCount));
    }
    return letters;
}

} // namespace excel_read
