/*
 * Converts between cell references such as "B2" and numeric positions; letters count in a base 26
 * without a zero, hence the shifts by one in both directions.
 */
#include "excel_write/format/cell_reference.h"

#include <charconv>

namespace xlsx_write {

namespace {

constexpr std::size_t alphabetSize = 26;

CellReference parseCell(std::string_view text)
{
    std::size_t number = 0;
    for (; !text.empty() && text.front() >= 'A' && text.front() <= 'Z'; text.remove_prefix(1))
        number = number * alphabetSize + static_cast<std::size_t>(text.front() - 'A') + 1;
    return {leadingNumber(text), number > 0 ? number - 1 : 0};
}

} // namespace

std::string columnLetters(std::size_t column)
{
    std::string letters;
    // For column 27, `rest` is 28 and gives 'B', then 27 / 26 = 1 gives 'A': "AB".
    for (std::size_t rest = column + 1; rest > 0; rest = (rest - 1) / alphabetSize)
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % alphabetSize));
    return letters;
}

CellRange parseRange(std::string_view text)
{
    // Without a colon, npos + 1 wraps to 0, so the whole text is parsed twice and both ends are
    // equal.
    return {parseCell(text), parseCell(text.substr(text.find(':') + 1))};
}

int leadingNumber(std::string_view text)
{
    int number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

} // namespace xlsx_write
