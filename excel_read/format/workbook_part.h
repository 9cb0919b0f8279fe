#pragma once

#include "excel_read/format/part_reader.h"
#include "excel_read/format/structure_error.h"
#include "excel_read/format/zip_entry_input.h"

#include <QStringList>

namespace excel_read {

/// What the workbook part says: the main part of the package, usually xl/workbook.xml.
struct WorkbookPart {
    static constexpr QStringView usualName = u"xl/workbook.xml";

    /// As the package names it.
    QString partName;
    /// In the order of the tabs.
    QStringList sheetNames;
    /// For each sheet, the id of the relationship that leads to its part.
    QStringList sheetIds;
    bool date1904 = false;

    /// After an error the lists hold the sheets that came before it. A damaged list is BadSheetByName.
    StructureError read(PartReader& part);
};

/// The names of the sheets of the open package, as far as they can be read. Closes the package.
QStringList xlsxSheetNames(ZipEntryInput& input);

} // namespace excel_read
