#pragma once

#include "excel_read/format/sheet_table.h"

namespace excel_read {

/// What only the reader of packages offers.
struct XlsxOptions {
    bool dropEmptyRows = false;
    bool readFormulas = false;
    bool extractLinks = false;

    /// Dates are found through the formats of the cells. Otherwise they are the numbers in dateColumns.
    bool datesByStyle = true;
    bool allDatesWithTime = false;
    std::vector<int> dateColumns;
    QString dateFormat;
    /// Allows for the 29 February 1900 that Excel counts.
    bool correct1900 = true;
};

/// Hears of the flaws in a workbook that do not stop its reading.
class XlsxObserver {
public:
    virtual ~XlsxObserver() = default;

    /// The cell is read as missing.
    virtual void unsupportedCell(const QString& type, qint64 row) = 0;
    /// The row is left out.
    virtual void rowOutOfOrder(qint64 row) = 0;
    /// A cell beyond the last column, or a row beyond the last row, of a sheet is left out. `place` names it.
    virtual void outsideSheet(const QString& place) = 0;
    /// Dates may be read as plain numbers.
    virtual void damagedStyles() = 0;
    /// The workbook names a styles part that the package lacks, so dates may be read as plain numbers.
    virtual void missingStyles(const QString& part) = 0;
    /// The workbook names a part of shared strings that the package lacks: the cells that refer to them are missing.
    virtual void missingSharedStrings(const QString& part) = 0;
};

} // namespace excel_read
