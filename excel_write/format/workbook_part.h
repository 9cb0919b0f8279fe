#pragma once

#include "excel_write/format/vocabulary.h"

#include <QString>

#include <vector>

namespace xlsx_write {

struct SheetEntry {
    QString name;
    int sheetId = 0;
    std::string relationshipId;
};

/// The part that lists a workbook's sheets and names, and changes to it.
class WorkbookPart {
public:
    static constexpr std::string_view usualName = "xl/workbook.xml";

    /// That of a new workbook, without a sheet yet.
    WorkbookPart();
    /// Throws Error when `xml` has no list of sheets.
    WorkbookPart(std::string xml, std::string partName);

    const Dialect& dialect() const { return dialect_; }
    /// Whether dates count from 1904, as they did on the Macintosh.
    bool isDate1904() const;
    const std::vector<SheetEntry>& sheets() const { return sheets_; }
    int highestSheetId() const;
    QStringList sheetNames() const;

    /// Adds a sheet after the others.
    void updateSheetList(const QString& name, const std::string& relationshipId);
    /// Makes `name` stand for `cells` ("$A$1:$C$9") of the sheet at that place of sheets(), whatever it stood for.
    void writeDefinedNames(const QString& name, std::size_t sheet, std::string_view cells);
    /// Has no effect on a workbook that Excel has never calculated, which it calculates anyway.
    void requestFullCalculation();

    const std::string& xml() const { return xml_; }

private:
    std::string xml_;
    std::string partName_;
    Dialect dialect_;
    std::vector<SheetEntry> sheets_;
};

} // namespace xlsx_write
