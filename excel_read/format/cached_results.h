#pragma once

#include <QtGlobal>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace excel_read {

/// The values of a legacy workbook that FreeXL leaves out: what each formula gave when the workbook was last
/// calculated, the texts of cells in rich text, the error values, which FreeXL reads as truth values, the numbers in an
/// elapsed format such as [h]:mm, which FreeXL reads as times of day, and the numbers in a date format, of which FreeXL
/// gives only its own texts. Sheets are counted from 0 as FreeXL counts them, rows and columns from 0.
class CachedResults {
public:
    enum class Kind : std::uint8_t {
        Number,
        Text,
        Boolean,
        Error,
        ElapsedTime,
        DateSerial ///< where FreeXL, too, sees a date or a time
    };

    struct Value {
        std::uint32_t place = 0; ///< row × 65536 + column
        Kind kind = Kind::Number;
        double number = 0; ///< of a truth value, 0 or 1
        std::uint32_t textStart = 0;
        std::uint32_t textLength = 0;
    };

    static constexpr std::uint32_t placeOf(std::uint32_t row, std::uint32_t column) { return row << 16 | column; }

    /// Nothing where the cell has no such value. Most sheets have none at all, and are answered here.
    const Value* find(int sheet, qint64 row, int column) const
    {
        return isEmpty(sheet) ? nullptr : findInSheet(sheet, row, column);
    }
    std::u16string_view textOf(const Value& value) const { return {texts_.data() + value.textStart, value.textLength}; }
    bool isEmpty(int sheet) const { return sheet < 0 || sheet >= std::ssize(sheets_) || sheets_[sheet].empty(); }
    /// Whether the serial day numbers count from 1904.
    bool countsFrom1904() const { return countsFrom1904_; }

    // For the pass over the records. Values of a sheet come in any order, and the last one for a cell counts.
    /// Values added from now on belong to this sheet; to none for a negative index.
    void startSheet(int sheet);
    void add(const Value& value);
    /// The value added last; its text is the one that appendText writes.
    Value* lastValue() { return sheet_ && !sheet_->empty() ? &sheet_->back() : nullptr; }
    /// Where the next text starts; the caller appends its units and then sets the value's length.
    std::u16string& texts() { return texts_; }
    void setCountsFrom1904(bool on) { countsFrom1904_ = on; }
    /// Makes the values ready for find.
    void finish();

private:
    const Value* findInSheet(int sheet, qint64 row, int column) const;

    std::vector<std::vector<Value>> sheets_;
    std::vector<Value>* sheet_ = nullptr;
    std::u16string texts_;
    bool countsFrom1904_ = false;
};

} // namespace excel_read
