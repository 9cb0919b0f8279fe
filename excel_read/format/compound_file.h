#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace excel_read {

/// Whether the bytes start like a compound document, the container of .xls files since Excel 5.
bool isCompoundFile(std::string_view file);

/// The bytes that FreeXL takes for the workbook stream of a compound document. Nothing when it finds none, or when a
/// table, chain or name on the way there is damaged. They lie in `file`, or in `scratch` where the stream is in pieces.
std::optional<std::string_view> workbookStreamOf(std::string_view file, std::string& scratch);

} // namespace excel_read
