#pragma once

#include "tree_write/format/syntax.h"

#include <varnoque/one_row.h>

#include <variant>

namespace tree_write {

struct CompiledItem {
    ItemWriter writer; ///< empty for a sub-level
    std::optional<std::size_t> calledLevel;
};

/// A level with its names resolved against the columns of a table.
struct CompiledLevel {
    std::vector<CompiledItem> items;
    bool commaSeparated = true;
    int partitionColumn = -1;
    MetaType partitionMetaType = MetaType::Text;
    std::size_t lastSubLevelItem = 0; ///< 0 when there is none
    /// What the items after the first sub-level read, when the row that began the iteration is long gone.
    std::vector<int> retainedColumns;
};

/// Resolves `levels` against the columns of `row`. No level of the result leads back to itself.
std::variant<std::vector<CompiledLevel>, LevelFault>
compileLevels(const std::vector<WriteLevel>& levels, const OneRow& row, const Dialect& dialect, Syntax& syntax);

} // namespace tree_write
