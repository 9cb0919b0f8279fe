#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

/// The CRC-32 in file header `index` (counted from 0, in the order of the archive, folders and links among them) of a
/// RAR 4 or RAR 5 archive; nothing when there is no such header or it holds none.
/// libarchive neither tells it nor checks it for entries that are stored uncompressed.
std::optional<std::uint32_t> entryChecksum(const char* archiveName, std::size_t index);
