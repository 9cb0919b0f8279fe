#pragma once

#include <QString>

namespace xlsx_write {

/// Whether Excel takes `name` for a defined name. It refuses, and repairs the workbook, when a name has characters
/// other than letters, digits, '_', '.', '\' and '?', starts with a digit, '.' or '?', or could be read as a cell
/// reference.
bool isAllowedDefinedName(const QString& name);

} // namespace xlsx_write
