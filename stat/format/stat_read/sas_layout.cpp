#include "stat/format/stat_read/sas_layout.h"

#include <array>
#include <climits>
#include <limits>
#include <string_view>
#include <type_traits>
#include <vector>

namespace stat_read {
namespace {

// The file header begins with these bytes. A '3' at the first two places after them means 64-bit numbers, and 4
// bytes more before the sizes.
constexpr std::string_view magicNumber{"\0\0\0\0\0\0\0\0\0\0\0\0\xC2\xEA\x81\x60"
                                       "\xB3\x14\x11\xCF\xBD\x92\x08\x00\x09\xC7\x31\x8C\x18\x1F\x10\x11",
                                       32};
constexpr std::size_t wideNumbersPosition = 32;
constexpr std::size_t paddedPosition = 35;
constexpr char flagSet = '3';
constexpr std::size_t paddingBytes = 4;
constexpr std::size_t byteOrderPosition = 37;
constexpr char littleEndianFlag = 1;
constexpr std::size_t headerSizePosition = 196;
constexpr std::size_t pageSizePosition = 200;
constexpr std::size_t pageCountPosition = 204;
constexpr std::size_t headerStartBytes = pageCountPosition + paddingBytes + sizeof(std::int64_t);

// A page begins with 16 or 32 bytes that nobody reads, then its type and its number of subheaders, then a table of
// pointers to them: offset and length, then whether it is compressed.
constexpr std::size_t narrowPageStart = 16;
constexpr std::size_t widePageStart = 32;
constexpr std::size_t pageTypeOffset = 0;
constexpr std::size_t subheaderCountOffset = 4;
constexpr std::size_t pointersOffset = 8;
constexpr std::uint16_t pageTypeMask = 0xFF00;
constexpr std::uint16_t metaPage = 0x0000;
constexpr std::uint16_t otherMetaPage = 0x4000;
constexpr std::uint16_t amendedPage = 0x0400;
constexpr std::uint16_t mixedPage = 0x0200;
constexpr std::uint16_t dataPage = 0x0100;
constexpr std::uint8_t truncatedSubheader = 1;

// A subheader begins with its signature, four bytes repeated; in 64-bit files they fill half of a number.
constexpr std::uint32_t rowSizeSignature = 0xF7F7F7F7;
constexpr std::uint32_t columnSizeSignature = 0xF6F6F6F6;
// Where the subheaders hold their counts, in numbers from their start.
constexpr std::size_t rowCountField = 6;
constexpr std::size_t firstVariableCountField = 9;
constexpr std::size_t secondVariableCountField = 10;
constexpr std::size_t variableCountField = 1;

/// SAS puts these subheaders first; the limit keeps a damaged file from being read whole.
constexpr std::int64_t maxPagesSearched = 64;
/// Far beyond the usual pages. A file of larger ones is left to the library alone.
constexpr std::int64_t maxPageBytes = 16 << 20;

/// The numbers of one file: 32 or 64 bits, in either byte order.
class Numbers {
public:
    explicit Numbers(const SasLayout& layout) : wide_(layout.wideNumbers), little_(layout.littleEndian) {}

    std::size_t bytes() const { return wide_ ? sizeof(std::int64_t) : sizeof(std::int32_t); }

    std::int64_t number(const char* at) const { return wide_ ? load<std::int64_t>(at) : load<std::int32_t>(at); }

    template <typename Integer>
    Integer load(const char* at) const
    {
        using Unsigned = std::make_unsigned_t<Integer>;
        Unsigned value = 0;
        for (std::size_t index = 0; index < sizeof(Integer); ++index) {
            const auto byte = static_cast<std::uint8_t>(at[little_ ? sizeof(Integer) - 1 - index : index]);
            value = static_cast<Unsigned>(value << CHAR_BIT | byte);
        }
        return static_cast<Integer>(value);
    }

    bool hasSignature(std::string_view subheader, std::uint32_t signature) const
    {
        return load<std::uint32_t>(subheader.data()) == signature ||
               (wide_ && load<std::uint32_t>(subheader.data() + sizeof signature) == signature);
    }

private:
    bool wide_;
    bool little_;
};

void readSubheader(std::string_view subheader, const Numbers& numbers, SasMetadata& metadata)
{
    const std::size_t width = numbers.bytes();
    const auto field = [&](std::size_t index) { return numbers.number(subheader.data() + index * width); };
    if (numbers.hasSignature(subheader, rowSizeSignature) && !metadata.rows &&
        subheader.size() >= (secondVariableCountField + 1) * width) {
        metadata.rows = {field(rowCountField), field(firstVariableCountField) + field(secondVariableCountField)};
    } else if (numbers.hasSignature(subheader, columnSizeSignature) && !metadata.variables &&
               subheader.size() >= (variableCountField + 1) * width) {
        metadata.variables = field(variableCountField);
    }
}

/// Answers whether further pages may hold metadata.
bool readPage(std::string_view page, const Numbers& numbers, std::size_t pageStart, SasMetadata& metadata)
{
    const std::size_t pointers = pageStart + pointersOffset;
    if (page.size() < pointers)
        return false;
    const auto type = static_cast<std::uint16_t>(numbers.load<std::uint16_t>(page.data() + pageStart + pageTypeOffset) &
                                                 pageTypeMask);
    if (type == dataPage)
        return false;
    if (type != metaPage && type != otherMetaPage && type != amendedPage && type != mixedPage)
        return true;

    const std::size_t width = numbers.bytes();
    const std::size_t pointerBytes = 3 * width;
    const std::size_t count =
        std::min<std::size_t>(numbers.load<std::uint16_t>(page.data() + pageStart + subheaderCountOffset),
                              (page.size() - pointers) / pointerBytes);
    for (std::size_t index = 0; index < count; ++index) {
        const char* pointer = page.data() + pointers + index * pointerBytes;
        const std::int64_t offset = numbers.number(pointer);
        const std::int64_t length = numbers.number(pointer + width);
        const auto compression = static_cast<std::uint8_t>(pointer[2 * width]);
        const bool fits = offset >= 0 && length >= static_cast<std::int64_t>(2 * width) &&
                          length <= static_cast<std::int64_t>(page.size()) - offset;
        if (fits && compression != truncatedSubheader) {
            readSubheader(page.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)), numbers,
                          metadata);
        }
    }
    return type != mixedPage && !(metadata.rows && metadata.variables);
}

} // namespace

std::optional<SasLayout> readSasLayout(ParserInput& input)
{
    std::array<char, headerStartBytes> header{};
    if (input.readAt(0, header.data(), header.size()) != static_cast<std::int64_t>(header.size()) ||
        std::string_view(header.data(), magicNumber.size()) != magicNumber)
        return std::nullopt;
    SasLayout layout{.wideNumbers = header[wideNumbersPosition] == flagSet,
                     .littleEndian = header[byteOrderPosition] == littleEndianFlag,
                     .fileBytes = input.size()};
    const std::size_t padding = header[paddedPosition] == flagSet ? paddingBytes : 0;
    const Numbers numbers(layout);
    layout.headerBytes = numbers.load<std::int32_t>(header.data() + headerSizePosition + padding);
    layout.pageBytes = numbers.load<std::int32_t>(header.data() + pageSizePosition + padding);
    layout.pageCount = numbers.number(header.data() + pageCountPosition + padding);
    const bool isPlausible =
        layout.headerBytes >= static_cast<std::int64_t>(headerStartBytes) && layout.pageBytes > 0 &&
        layout.pageBytes <= maxPageBytes && layout.pageCount >= 0 &&
        layout.pageCount <= (std::numeric_limits<std::int64_t>::max() - layout.headerBytes) / layout.pageBytes;
    return isPlausible ? std::optional(layout) : std::nullopt;
}

SasMetadata readSasMetadata(ParserInput& input, const SasLayout& layout)
{
    SasMetadata metadata;
    const Numbers numbers(layout);
    const std::size_t pageStart = layout.wideNumbers ? widePageStart : narrowPageStart;
    std::vector<char> page(static_cast<std::size_t>(layout.pageBytes));
    for (std::int64_t index = 0; index < std::min(layout.pageCount, maxPagesSearched); ++index) {
        if (input.readAt(layout.headerBytes + index * layout.pageBytes, page.data(), page.size()) != layout.pageBytes ||
            !readPage({page.data(), page.size()}, numbers, pageStart, metadata))
            break;
    }
    return metadata;
}

bool isSasTransportFile(ParserInput& input)
{
    // The first record of every version, which goes on to name it: "LIBRARY" for 5 and 6, "LIBV8" for 8 and 9.
    static constexpr std::string_view libraryRecord = "HEADER RECORD*******LIB";
    std::array<char, libraryRecord.size()> start{};
    return input.readAt(0, start.data(), start.size()) == static_cast<std::int64_t>(start.size()) &&
           std::string_view(start.data(), start.size()) == libraryRecord;
}

} // namespace stat_read
