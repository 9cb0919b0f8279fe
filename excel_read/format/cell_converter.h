#pragma once

#include "excel_read/format/date_styles.h"
#include "excel_read/format/hyperlinks.h"
#include "excel_read/format/row_reader.h"
#include "excel_read/format/serial_dates.h"
#include "excel_read/format/xlsx_options.h"

namespace excel_read {

/// Turns the cells of a worksheet into what the table shows: dates spelled out, links as URL("label","target"), error
/// values replaced, and everything else as it is stored.
class CellConverter {
public:
    CellConverter(const XlsxOptions& options, Cell errorCell, bool date1904, XlsxObserver& observer);

    /// Ends the life of the texts made so far.
    void startRow(qint64 number)
    {
        row_ = number;
        texts_.reset();
    }

    Cell convert(const SheetCell& cell, bool inDateColumn);

    DateStyles styles;
    Hyperlinks links;

private:
    Cell convertValue(const SheetCell& cell, bool inDateColumn);
    Cell convertString(const SheetCell& cell);
    Cell linkText(const SheetCell& cell, const QString& target);

    SerialDates dates_;
    bool allDatesWithTime_;
    Cell errorCell_;
    XlsxObserver& observer_;
    qint64 row_ = 0;
    RowBuffer texts_;
};

} // namespace excel_read
