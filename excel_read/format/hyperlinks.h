#pragma once

#include "excel_read/format/cell_reference.h"
#include "excel_read/format/part_reader.h"

#include <QHash>

namespace excel_read {

/// The links that lead from the cells of a worksheet to the outside.
class Hyperlinks {
public:
    /// Passes over all the rows of the worksheet, since its links follow them.
    Status read(PartReader& part, const QString& worksheet);

    bool isEmpty() const { return targets_.isEmpty(); }
    /// Empty for a cell without a link.
    QString targetAt(const CellReference& cell) const { return targets_.value(keyOf(cell)); }

private:
    using CellKey = std::pair<qint64, int>;
    static CellKey keyOf(const CellReference& cell) { return {cell.row, cell.column}; }

    QHash<CellKey, QString> targets_;
};

} // namespace excel_read
