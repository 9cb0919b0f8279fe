#pragma once

#include <QStringList>

namespace excel_read {

/// The size of a worksheet: its last cell is XFD1048576.
inline constexpr int maxColumns = 16'384;
inline constexpr qint64 maxRows = 1'048'576;

/// A is 1, Z 26, AA 27, in either case. The first character counts whatever it is; the next one that is no letter ends
/// the number.
/// Text that is not column letters gives a number outside the sheet, but never one that is far outside.
int columnNumberFromLetters(QStringView text);

struct CellReference {
    int column = 0;
    qint64 row = 0; ///< 0 when the text has none
};

/// "AB12" is column 28, row 12. Of a range such as "A1:B2" it takes the first cell.
CellReference splitCellReference(QStringView text);

/// "A" to "XFD", in the order of the columns.
QStringList allColumnLetters();

} // namespace excel_read
