#pragma once

#include "common/input/compressed_file_reader.h"

#include <optional>
#include <string>
#include <vector>

namespace dbf {

/// The user says which layout a table has: version bytes are too unreliable to tell.
enum class Layout { Standard, Level7 };

struct FieldDescriptor {
    std::string name; ///< as stored
    char type = 0;
    std::size_t offset = 0; ///< in the record
    std::size_t width = 0;
};

/// The first byte of a table.
struct Version {
    std::uint8_t byte = 0;

    bool expectsMemoFile() const { return (byte & 0x80) != 0; }
    bool hasDbase3Memos() const { return byte == 0x83 || byte == 0x87; }
    bool hasFoxProMemos() const { return byte == 0xF5 || byte == 0xFB; }
    bool isFoxPro() const { return byte == 0x02 || byte == 0x30 || byte == 0x31 || hasFoxProMemos(); }
};

/// The header's record count is left out on purpose: it is often wrong, so records are read until the data ends.
/// Only dBase II, which leaves anything behind its last record, is read up to its count.
struct TableHeader {
    Version version;
    std::size_t recordLength = 0; ///< with the deletion flag; never 0
    std::vector<FieldDescriptor> fields;
    std::optional<std::size_t> recordCount;
};

enum class HeaderResult {
    Ok,
    EmptyFile,
    Malformed, ///< cut short, or not the header of a table of that layout
    ReadFailed
};

/// Reads from the start of the file up to its first record. A dBase II table, whose header has a layout of its own,
/// is recognised as such in the standard layout.
HeaderResult readTableHeader(CompressedFileReader& file, Layout layout, TableHeader& header);

} // namespace dbf
