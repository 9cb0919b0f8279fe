/*
 * Keeps one vector of values for each sheet and looks them up by binary search on the packed
 * place. finish() has to run between the last add() and the first lookup, because it does the
 * sorting that the search relies on.
 */
#include "excel_read/format/cached_results.h"

#include <algorithm>

namespace excel_read {

const CachedResults::Value* CachedResults::findInSheet(int sheet, qint64 row, int column) const
{
    constexpr qint64 maxRow = 0xFFFF;
    constexpr int maxColumn = 0xFFFF;
    // Checked before packing: column 65536 of row 0 would otherwise get the place of row 1, column
    // 0.
    if (row < 0 || row > maxRow || column < 0 || column > maxColumn)
        return nullptr;
    const std::vector<Value>& values = sheets_[sheet];
    const std::uint32_t place = placeOf(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
    const auto found = std::ranges::lower_bound(values, place, {}, &Value::place);
    return found != values.end() && found->place == place ? &*found : nullptr;
}

void CachedResults::startSheet(int sheet)
{
    if (sheet < 0) {
        sheet_ = nullptr;
        return;
    }
    if (sheet >= std::ssize(sheets_))
        sheets_.resize(sheet + 1);
    sheet_ = &sheets_[sheet];
}

void CachedResults::add(const Value& value)
{
    if (sheet_)
        sheet_->push_back(value);
}

void CachedResults::finish()
{
    sheet_ = nullptr;
    for (std::vector<Value>& values : sheets_) {
        // Stable, and then the last of equal places kept: a cell that a later record writes again has that value.
        std::ranges::stable_sort(values, {}, &Value::place);
        const auto samePlace = [](const Value& one, const Value& other) { return one.place == other.place; };
        // std::unique keeps the first of equals, so going backwards keeps the one added last. The
        // survivors gather at the back, and kept.base() is where they start.
        const auto kept = std::unique(values.rbegin(), values.rend(), samePlace);
        values.erase(values.begin(), kept.base());
        values.shrink_to_fit();
    }
}

} // namespace excel_read
