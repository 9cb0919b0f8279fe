#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace xlsx_write {

/// "A" for column 0, "Z" for 25, "AA" for 26.
std::string columnLetters(std::size_t column);

/// Ordered as the cells of a sheet are.
struct CellReference {
    std::int64_t row = 0;   ///< from 1
    std::size_t column = 0; ///< from 0

    auto operator<=>(const CellReference&) const = default;
};

struct CellRange {
    CellReference first;
    CellReference last;
};

/// "B2:D9", or "B2" for a single cell.
CellRange parseRange(std::string_view text);

/// The decimal number at the start of `text`; 0 when there is none, or it is too large for an int.
int leadingNumber(std::string_view text);

} // namespace xlsx_write
