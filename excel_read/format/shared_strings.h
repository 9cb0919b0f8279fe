#pragma once

#include "excel_read/format/part_reader.h"
#include "excel_read/format/structure_error.h"

#include <varnoque/cell.h>

namespace excel_read {

/// The texts that the cells of a workbook refer to by number, kept as string cells so that rows can point to them.
class SharedStrings {
public:
    StructureError read(PartReader& part, const QString& name);

    /// Null for an index outside the table.
    Cell at(qint64 index) const { return static_cast<std::size_t>(index) < cells_.size() ? cells_[index] : nullptr; }

private:
    std::vector<Cell> cells_;
    RowBuffer texts_;
};

} // namespace excel_read
