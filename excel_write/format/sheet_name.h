#pragma once

#include "excel_write/format/outcome.h"

namespace xlsx_write {

/// The name nearest to `wanted` that Excel accepts for a further sheet beside those named `existing`.
QString newSheetName(const QString& wanted, const QStringList& existing, const NoticeHandler& notify);

} // namespace xlsx_write
