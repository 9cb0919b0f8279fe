#pragma once

#include "tree_write/format/levels.h"

#include <varnoque/xml_node.h>

namespace tree_write {

/// One level for each child of a Levels element.
std::vector<WriteLevel> loadLevels(const XMLNode& element, const Dialect& dialect);
/// Writes a Levels element.
void saveLevels(QTextStream& stream, const std::vector<WriteLevel>& levels);

} // namespace tree_write
