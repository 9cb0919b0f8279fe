#pragma once

#include "common/input/compressed_file_reader.h"

#include <optional>
#include <string>
#include <vector>

namespace dbf {

/// The user says which layout a table has: version bytes are too unreliable to tell.
enum class Layout { Standard, Level7 };

struct FieldDescriptor {
    /// Visual FoxPro: the field may be null, which takes a bit of the null flags.
    static constexpr std::uint8_t nullableFlag = 0x02;

    std::string name; ///< as stored
    char type = 0;
    std::size_t offset = 0; ///< in the record
    std::size_t width = 0;
    std::uint8_t flags = 0; ///< of Visual FoxPro; 0 elsewhere
};

/// The first byte of a table.
struct Version {
    std::uint8_t byte = 0;

    bool expectsMemoFile() const { return (byte & 0x80) != 0; }
    bool hasDbase3Memos() const { return byte == 0x83 || byte == 0x87; }
    bool hasFoxProMemos() const { return byte == 0xF5 || byte == 0xFB; }
    bool isVisualFoxPro() const { return byte == 0x30 || byte == 0x31 || byte == 0x32; }
    bool isFoxPro() const { return byte == 0x02 || isVisualFoxPro() || hasFoxProMemos(); }
};

/// The header's record count is often wrong, so records are read until the data ends; fewer than it counts are worth a
/// word. Only dBase II, which leaves anything behind its last record, is read up to its count.
struct TableHeader {
    Version version;
    std::size_t recordLength = 0; ///< with the deletion flag; never 0
    std::vector<FieldDescriptor> fields;
    std::size_t statedRecordCount = 0;
    std::optional<std::size_t> recordCount; ///< where it is to be trusted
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
