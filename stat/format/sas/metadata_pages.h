#pragma once

#include <varnoque/status.h>

#include <string>

namespace sas {

inline constexpr std::size_t columnTextPaddingBytes = 12;

/// Real SAS files end every column-text subheader with 12 zero bytes, and pandas reads such a subheader without its
/// last 12 bytes. ReadStat puts texts there, so the metadata that it writes is laid out anew with that padding.
///
/// `metadata` is the start of a 64-bit file: its header and its metadata pages. The subheaders keep their order, and
/// are packed into pages as ReadStat packs them; the header's page count follows. Fails when a subheader is too
/// large for a page, and for bytes that are not laid out as expected.
Status padColumnTexts(std::string& metadata);

} // namespace sas
