#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xlsx_write {

/// "A" for column 0, "Z" for 25, "AA" for 26.
std::string columnLetters(std::size_t column);

struct CellReference {
    std::size_t column = 0; ///< from 0
    std::int64_t row = 0;   ///< from 1
};

/// The first cell of a range such as "B2:D9".
CellReference firstCellOf(std::string_view range);

/// The decimal number at the start of `text`; 0 when there is none, or it is too large for an int.
int leadingNumber(std::string_view text);

} // namespace xlsx_write
