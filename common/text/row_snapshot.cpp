/*
 * Sorts the chosen columns by meta-type once, so that sizing and copying a row need no type
 * lookups; both walk the same three lists, which keeps the computed size and the bytes written
 * equal.
 */
#include "common/text/row_snapshot.h"

void RowSnapshot::setup(const OneRow& row, const std::vector<int>& columns)
{
    *this = {};
    // Whatever is neither key nor float is measured as a string cell later.
    for (const int column : columns) {
        const MetaType type = row.getMetaType(column);
        (type == MetaType::Key     ? keyColumns_
         : type == MetaType::Float ? floatColumns_
                                   : textColumns_)
            .push_back(column);
    }
}

std::size_t RowSnapshot::packedSize(const Cell* cells) const
{
    std::size_t size = keyColumns_.size() * sizeof(std::uint32_t) + floatColumns_.size() * sizeof(double);
    for (const int column : textColumns_)
        size += stringCellSize(cells[column]);
    return size;
}

Byte* RowSnapshot::pack(const Cell* cells, Cell* copies, Byte* buffer) const
{
    // One key puts the first float at offset 4 of `buffer`, so a copied double may lie unaligned.
    const auto copy = [&](int column, std::size_t size) {
        std::memcpy(buffer, cells[column], size);
        copies[column] = buffer;
        buffer += size;
    };
    for (const int column : keyColumns_)
        copy(column, sizeof(std::uint32_t));
    for (const int column : floatColumns_)
        copy(column, sizeof(double));
    for (const int column : textColumns_)
        copy(column, stringCellSize(cells[column]));
    return buffer;
}
