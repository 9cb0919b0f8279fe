#pragma once

#include <cstdint>
#include <optional>

/// The CRC-32 in the header of the first entry of a RAR 4 or RAR 5 archive; nothing when none can be found.
/// libarchive neither tells it nor checks it for entries that are stored uncompressed.
std::optional<std::uint32_t> firstEntryChecksum(const char* archiveName);
