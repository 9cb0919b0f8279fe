#pragma once

#include "excel_read/format/number_format.h"
#include "excel_read/format/part_reader.h"

namespace excel_read {

/// Which cell formats of a workbook show dates or times.
class DateStyles {
public:
    /// After a failure the formats that came before it are known.
    Status read(PartReader& part, const QString& name);

    /// `style` is a cell's index into the formats. The first one is the default, and never a date.
    DateKind kindOf(qint64 style) const
    {
        return style > 0 && style < std::ssize(kinds_) ? kinds_[style] : DateKind::None;
    }

private:
    std::vector<DateKind> kinds_;
};

} // namespace excel_read
