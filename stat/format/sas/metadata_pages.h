#pragma once

#include <varnoque/status.h>

#include <string>

namespace sas {

/// Lays out anew the column-text subheaders of the metadata that ReadStat writes, as real SAS files have them:
/// - each ends with 12 zero bytes, since pandas reads such a subheader without its last 12 bytes;
/// - none holds more than a signed 16-bit number reaches, since pandas reads the offsets of the texts, their lengths
///   and the size of the subheader so. ReadStat fills a subheader up to the size of a page, which may be 64 KiB.
///
/// `metadata` is the start of a 64-bit file: its header and its metadata pages. The names, labels and formats point
/// to the same texts afterwards. The subheaders keep their order, the new column-text subheaders taking the place of
/// the first one, and are packed into pages as ReadStat packs them; the header's page count follows. Fails when
/// ReadStat pointed into a subheader beyond the reach of its 16-bit offsets, when a subheader is too large for a
/// page, and for bytes that are not laid out as expected.
Status layOutColumnTexts(std::string& metadata);

} // namespace sas
