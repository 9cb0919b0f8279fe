#pragma once

#include <QString>

class GlobalParameters;

namespace dbf {

/// The memo file with `extension` (".dbt" or ".fpt", in any case) that belongs to the table; null when there is none.
QString memoFileName(const GlobalParameters* globals, const QString& tablePath, const QString& extension);

} // namespace dbf
