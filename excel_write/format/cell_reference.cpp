#include "excel_write/format/cell_reference.h"

#include <charconv>

namespace xlsx_write {

namespace {

constexpr std::size_t alphabetSize = 26;

} // namespace

std::string columnLetters(std::size_t column)
{
    std::string letters;
    for (std::size_t rest = column + 1; rest > 0; rest = (rest - 1) / alphabetSize)
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % alphabetSize));
    return letters;
}

CellReference firstCellOf(std::string_view range)
{
    std::size_t number = 0;
    for (; !range.empty() && range.front() >= 'A' && range.front() <= 'Z'; range.remove_prefix(1))
        number = number * alphabetSize + static_cast<std::size_t>(range.front() - 'A') + 1;
    return {number > 0 ? number - 1 : 0, leadingNumber(range)};
}

int leadingNumber(std::string_view text)
{
    int number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

} // namespace xlsx_write
