#pragma once

#include <varnoque/cell.h>
#include <varnoque/row_buffer.h>

#include <vector>

namespace excel_read {

/// The cells of the shared strings of a legacy workbook that several cells show, each converted once. FreeXL hands
/// every cell of a shared string the same text, which it keeps until the workbook is closed, so the address of the
/// text stands for the string.
class SharedTextCells {
public:
    /// Room for `count` strings; texts beyond that are converted at every sight.
    explicit SharedTextCells(std::size_t count = 0);

    /// The cell of one of FreeXL's shared strings. At the first sight it is made in `buffer`; from the second on it
    /// comes from storage of its own, which lasts as long as this object.
    Cell cellOf(const char* utf8, RowBuffer& buffer);

private:
    struct Slot {
        const char* text = nullptr;
        Cell cell = nullptr; ///< until the text is seen a second time
    };

    Slot& slotOf(const char* text);

    std::vector<Slot> slots_; ///< open addressing, never more than three quarters full
    int addressShift_ = 0;
    std::size_t slotsLeft_ = 0;
    RowBuffer cells_;
};

} // namespace excel_read
