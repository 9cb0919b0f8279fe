#pragma once

namespace excel_read {

/// Where a package is damaged. Messages show these numbers, so they never change.
enum class [[nodiscard]] StructureError{
    None = 0,
    NoStringTable = 1,
    BadSharedString = 2,
    NoWorkbookPart = 3,
    NoSheetList = 4,
    BadSheetByNumber = 5,
    BadSheetByName = 6,
    NoRelationshipsPart = 7,
    NoRelationshipList = 8,
    BadRelationship = 9,
    NoWorksheet = 12,
    BadRowAfterHeader = 14,
    BadRow = 15,
    BadHyperlinks = 16,
};

constexpr bool failed(StructureError error)
{
    return error != StructureError::None;
}

} // namespace excel_read
