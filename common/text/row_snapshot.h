#pragma once

#include <varnoque/one_row.h>

#include <vector>

/// Copies chosen cells of a row into one block, so that they outlast the row.
class RowSnapshot {
public:
    /// Chooses `columns`. Only the meta-types of `row` matter.
    void setup(const OneRow& row, const std::vector<int>& columns);

    /// The bytes that pack needs for these cells.
    std::size_t packedSize(const Cell* cells) const;
    /// Copies the keys, then the floats, then the texts into `buffer`, without gaps, and answers the end.
    /// `copies` is indexed by column like `cells`; only the entries of the chosen columns are set.
    Byte* pack(const Cell* cells, Cell* copies, Byte* buffer) const;

private:
    std::vector<int> keyColumns_;
    std::vector<int> floatColumns_;
    std::vector<int> textColumns_;
};
