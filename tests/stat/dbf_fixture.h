#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Small dBase tables and memo files, byte by byte.
namespace dbf_fixture {

struct Field {
    std::string name;
    char type = 'C';
    int width = 1;
    char flags = 0; ///< of Visual FoxPro
};

inline std::string littleEndian(std::uint32_t value, int bytes)
{
    std::string result;
    for (int byte = 0; byte < bytes; ++byte)
        result += static_cast<char>((value >> (8 * byte)) & 0xFF);
    return result;
}

inline std::string bigEndian(std::uint32_t value, int bytes)
{
    const std::string little = littleEndian(value, bytes);
    return {little.rbegin(), little.rend()};
}

/// `text` padded with blanks, or cut, to `width` bytes.
inline std::string padded(std::string text, std::size_t width, char pad = ' ')
{
    text.resize(width, pad);
    return text;
}

/// An active record: the deletion flag and then the fields' bytes.
inline std::string active(const std::string& fields)
{
    return " " + fields;
}

inline std::string deleted(const std::string& fields)
{
    return "*" + fields;
}

enum class Layout { Standard, Level7 };

/// A table whose header counts its records, or `count` of them.
inline std::string dbfTable(std::uint8_t version, const std::vector<Field>& fields,
                            const std::vector<std::string>& records, Layout layout = Layout::Standard,
                            std::optional<std::uint32_t> count = std::nullopt)
{
    const bool isLevel7 = layout == Layout::Level7;
    const std::size_t descriptorBytes = isLevel7 ? 48 : 32;
    const std::size_t headerBytes = (isLevel7 ? 68 : 32) + descriptorBytes * fields.size() + 1;
    std::size_t recordBytes = 1;
    for (const Field& field : fields)
        recordBytes += static_cast<std::size_t>(field.width);

    std::string bytes(1, static_cast<char>(version));
    bytes += std::string("\x7D\x01\x02", 3) + littleEndian(count.value_or(records.size()), 4) +
             littleEndian(headerBytes, 2) + littleEndian(recordBytes, 2);
    bytes.resize(isLevel7 ? 68 : 32, '\0');
    for (const Field& field : fields) {
        std::string descriptor = padded(field.name, isLevel7 ? 32 : 11, '\0') + field.type;
        if (!isLevel7)
            descriptor += std::string(4, '\0');
        descriptor += static_cast<char>(field.width);
        if (!isLevel7)
            descriptor += std::string(1, '\0') + field.flags;
        bytes += padded(descriptor, descriptorBytes, '\0');
    }
    bytes += '\x0D';
    for (const std::string& record : records)
        bytes += record;
    return bytes + '\x1A';
}

/// A memo file: its header, and the blocks at their numbers.
inline std::string memoFile(const std::string& header, std::size_t blockSize,
                            const std::vector<std::pair<std::uint32_t, std::string>>& blocks)
{
    std::string bytes = header;
    for (const auto& [number, content] : blocks) {
        const std::size_t offset = number * blockSize;
        bytes.resize(std::max(bytes.size(), offset + content.size()), '\0');
        bytes.replace(offset, content.size(), content);
    }
    return bytes;
}

inline std::string fptHeader(std::size_t blockSize)
{
    return padded(bigEndian(1000, 4) + std::string(2, '\0') + bigEndian(blockSize, 2), 512, '\0');
}

inline std::string fptBlock(const std::string& text, std::uint32_t storedLength)
{
    return bigEndian(1, 4) + bigEndian(storedLength, 4) + text;
}

inline std::string fptBlock(const std::string& text)
{
    return fptBlock(text, static_cast<std::uint32_t>(text.size()));
}

/// dBase III: 512-byte blocks, texts ended by two end marks.
inline std::string dbase3Header()
{
    return padded(littleEndian(1000, 4), 512, '\0');
}

inline std::string dbase3Block(const std::string& text)
{
    return text + "\x1A\x1A";
}

/// dBase IV: the block size at offset 20, and texts that state their length with the block's header.
inline std::string dbase4Header(std::size_t blockSize)
{
    return padded(padded(littleEndian(1000, 4), 20, '\0') + littleEndian(blockSize, 2), 512, '\0');
}

inline std::string dbase4Block(const std::string& text)
{
    return std::string("\xFF\xFF\x08\x00", 4) + littleEndian(text.size() + 8, 4) + text;
}

} // namespace dbf_fixture
