/*
 * Gives a text that comes back at the same address one shared cell, through a hash table keyed by
 * the pointer, not the characters. The first sighting notes the address and makes a cell in the
 * caller's buffer, the second makes one in the table's own buffer, and later ones return that. A
 * text must therefore stay unchanged at its address while the table is in use.
 */
#include "excel_read/format/shared_text_cells.h"

#include "common/text/string_cell.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace excel_read {

SharedTextCells::SharedTextCells(std::size_t count)
{
    constexpr std::size_t fewestSlots = 4;
    if (count == 0)
        return;
    // For 10 texts, 15 is rounded up to 16 slots, the shift is 60, and 12 slots may be filled.
    slots_.resize(std::bit_ceil(std::max(fewestSlots, count + count / 2)));
    addressShift_ = std::numeric_limits<std::uint64_t>::digits - std::countr_zero(slots_.size());
    slotsLeft_ = slots_.size() - slots_.size() / 4;
}

Cell SharedTextCells::cellOf(const char* utf8, RowBuffer& buffer)
{
    if (slots_.empty())
        return cellFromUtf8(buffer, utf8);
    Slot& slot = slotOf(utf8);
    if (slot.cell)
        return slot.cell;
    if (slot.text)
        return slot.cell = cellFromUtf8(cells_, utf8);
    // The quarter kept free ensures that a search ends at an empty slot. Once the rest is used up,
    // new texts are no longer noted.
    if (slotsLeft_ > 0) {
        slot.text = utf8;
        --slotsLeft_;
    }
    return cellFromUtf8(buffer, utf8);
}

SharedTextCells::Slot& SharedTextCells::slotOf(const char* text)
{
    // Fibonacci hashing: the product's top bits depend on all bits of the address.
    constexpr std::uint64_t spread = 0x9E37'79B9'7F4A'7C15;
    const std::size_t mask = slots_.size() - 1;
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text));
    for (std::size_t at = (address * spread) >> addressShift_;; at = (at + 1) & mask) {
        if (slots_[at].text == text || !slots_[at].text)
            return slots_[at];
    }
}

} // namespace excel_read
