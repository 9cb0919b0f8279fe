#include "stat/format/stat_read/stata_long_texts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <string_view>

namespace stat_read {
namespace {

using namespace std::string_view_literals;

/// How a release stores its counts and references, in bytes.
struct ReleaseLayout {
    std::string_view release;
    int variableCount;
    int rowCount;
    int labelLength;
    int labelSetName; ///< the name of a value-label table, padded by 3 bytes more
    int cellVariable; ///< v in a cell; o takes the other bytes of its eight
    int entryObservation;
};

constexpr std::array<ReleaseLayout, 3> layouts = {{
    {.release = "117",
     .variableCount = 2,
     .rowCount = 4,
     .labelLength = 1,
     .labelSetName = 33,
     .cellVariable = 4,
     .entryObservation = 4},
    {.release = "118",
     .variableCount = 2,
     .rowCount = 8,
     .labelLength = 2,
     .labelSetName = 129,
     .cellVariable = 2,
     .entryObservation = 8},
    {.release = "119",
     .variableCount = 4,
     .rowCount = 8,
     .labelLength = 2,
     .labelSetName = 129,
     .cellVariable = 3,
     .entryObservation = 8},
}};

/// The release whose references the library reads as those of release 118.
constexpr std::string_view misreadRelease = "119";

constexpr auto headerStart = "<stata_dta><header><release>"sv;
constexpr std::size_t releaseBytes = 3;
constexpr std::size_t byteOrderBytes = 3;
constexpr auto bigEndianOrder = "MSF"sv;
constexpr auto littleEndianOrder = "LSF"sv;

// The sections that the file's map gives the offsets of, by their place in it.
constexpr std::size_t mapEntries = 14;
constexpr std::size_t variableTypesEntry = 2;
constexpr std::size_t dataEntry = 9;
constexpr std::size_t strLsEntry = 10;
constexpr std::size_t valueLabelsEntry = 11;

/// Stata itself allows 120,000; anything far above is a damaged header.
constexpr std::uint64_t maxVariables = 1U << 20;

// Variable types: 1 to 2045 a text of that many bytes, then strL and the numbers, each with the bytes of its cell.
constexpr std::uint16_t longestFixedText = 2045;
constexpr std::uint16_t strLType = 32768;
constexpr std::array<std::pair<std::uint16_t, int>, 5> numberTypes = {
    {{65526, 8}, {65527, 4}, {65528, 4}, {65529, 2}, {65530, 1}}};
constexpr int strLCellBytes = 8;
constexpr int bitsPerByte = 8;

/// An entry: "GSO", v in 4 bytes, o, its kind in a byte, and the length of what follows in 4 bytes. A text (kind 130)
/// ends with a NUL, which is not part of it.
constexpr auto entryTag = "GSO"sv;
constexpr auto sectionEnd = "</s"sv; // of "</strls>"
constexpr int entryVariableBytes = 4;
constexpr int entryLengthBytes = 4;
constexpr std::uint8_t binaryKind = 129;

/// A value-label table: "<lbl>", the length of its body in 4 bytes, its name, 3 bytes of padding, the body, "</lbl>".
constexpr int labelTableLengthBytes = 4;
constexpr int labelSetPadding = 3;

/// Where an entry that holds no text stands among the texts.
constexpr std::size_t binaryEntry = std::numeric_limits<std::size_t>::max();

/// Longer than any tag that is expected.
constexpr std::size_t longestTag = 32;

std::uint64_t numberFrom(const unsigned char* bytes, int count, bool isBigEndian)
{
    std::uint64_t value = 0;
    for (int byte = 0; byte < count; ++byte)
        value = value << 8U | bytes[isBigEndian ? byte : count - 1 - byte];
    return value;
}

/// Reads the file's numbers and tags, one after the other.
class Cursor {
public:
    Cursor(ParserInput& input, std::int64_t position) : input_(input), position_(position) {}

    std::int64_t position() const { return position_; }
    bool isBigEndian() const { return isBigEndian_; }
    void setBigEndian(bool isBigEndian) { isBigEndian_ = isBigEndian; }

    bool read(char* buffer, std::size_t count)
    {
        const bool complete = input_.readAt(position_, buffer, count) == static_cast<std::int64_t>(count);
        position_ += static_cast<std::int64_t>(count);
        return complete;
    }

    /// An unsigned number of `bytes` bytes, 1 to 8, in the file's byte order.
    std::optional<std::uint64_t> number(int bytes)
    {
        std::array<unsigned char, sizeof(std::uint64_t)> buffer{};
        if (!read(reinterpret_cast<char*>(buffer.data()), static_cast<std::size_t>(bytes)))
            return std::nullopt;
        return numberFrom(buffer.data(), bytes, isBigEndian_);
    }

    bool expect(std::string_view tag)
    {
        std::array<char, longestTag> bytes{};
        return tag.size() <= bytes.size() && read(bytes.data(), tag.size()) &&
               std::string_view(bytes.data(), tag.size()) == tag;
    }

    /// Skips a field whose length stands before it in `lengthBytes` bytes.
    bool skipCounted(int lengthBytes)
    {
        const std::optional<std::uint64_t> length = number(lengthBytes);
        if (!length)
            return false;
        position_ += static_cast<std::int64_t>(*length);
        return true;
    }

    void skip(std::int64_t bytes) { position_ += bytes; }
    void moveTo(std::int64_t position) { position_ = position; }

private:
    ParserInput& input_;
    std::int64_t position_;
    bool isBigEndian_ = false;
};

/// The bytes of a cell of that type, or nothing for a type that Stata does not have.
std::optional<int> cellBytesOf(std::uint64_t type)
{
    if (type >= 1 && type <= longestFixedText)
        return static_cast<int>(type);
    if (type == strLType)
        return strLCellBytes;
    for (const auto& [number, bytes] : numberTypes) {
        if (type == number)
            return bytes;
    }
    return std::nullopt;
}

/// The release's layout, from the start of the header to its variable count.
const ReleaseLayout* readRelease(Cursor& cursor)
{
    std::array<char, releaseBytes> release{};
    std::array<char, byteOrderBytes> order{};
    if (!cursor.expect(headerStart) || !cursor.read(release.data(), release.size()) ||
        !cursor.expect("</release><byteorder>") || !cursor.read(order.data(), order.size()) ||
        !cursor.expect("</byteorder><K>"))
        return nullptr;
    const std::string_view byteOrder(order.data(), order.size());
    if (byteOrder != bigEndianOrder && byteOrder != littleEndianOrder)
        return nullptr;
    cursor.setBigEndian(byteOrder == bigEndianOrder);
    const auto layout =
        std::ranges::find(layouts, std::string_view(release.data(), release.size()), &ReleaseLayout::release);
    return layout == layouts.end() ? nullptr : &*layout;
}

struct Header {
    std::uint64_t variables = 0;
    std::uint64_t rows = 0;
    /// Where the sections start.
    std::array<std::int64_t, mapEntries> map{};
};

/// From the variable count to the end of the map.
std::optional<Header> readHeader(Cursor& cursor, const ReleaseLayout& layout, std::int64_t fileSize)
{
    Header header;
    const std::optional<std::uint64_t> variables = cursor.number(layout.variableCount);
    if (!variables || *variables > maxVariables || !cursor.expect("</K><N>"))
        return std::nullopt;
    const std::optional<std::uint64_t> rows = cursor.number(layout.rowCount);
    if (!rows || !cursor.expect("</N><label>") || !cursor.skipCounted(layout.labelLength) ||
        !cursor.expect("</label><timestamp>") || !cursor.skipCounted(1) || !cursor.expect("</timestamp></header><map>"))
        return std::nullopt;
    for (std::int64_t& offset : header.map) {
        const std::optional<std::uint64_t> entry = cursor.number(sizeof(std::uint64_t));
        if (!entry || *entry > static_cast<std::uint64_t>(fileSize))
            return std::nullopt;
        offset = static_cast<std::int64_t>(*entry);
    }
    header.variables = *variables;
    header.rows = *rows;
    return header;
}

/// Where each column's cell lies in a row: the offsets, -1 for a column that is no strL.
struct Columns {
    std::vector<std::int64_t> offsets;
    std::vector<std::size_t> longTexts;
    std::int64_t rowBytes = 0;
};

std::optional<Columns> readVariableTypes(Cursor& cursor, std::uint64_t variables)
{
    if (!cursor.expect("<variable_types>"))
        return std::nullopt;
    Columns columns;
    for (std::size_t column = 0; column < variables; ++column) {
        const std::optional<std::uint64_t> type = cursor.number(sizeof(std::uint16_t));
        const std::optional<int> cellBytes = type ? cellBytesOf(*type) : std::nullopt;
        if (!cellBytes)
            return std::nullopt;
        columns.offsets.push_back(*type == strLType ? columns.rowBytes : -1);
        if (*type == strLType)
            columns.longTexts.push_back(column);
        columns.rowBytes += *cellBytes;
    }
    return columns;
}

} // namespace

std::optional<StataLongTexts> StataLongTexts::read(ParserInput& input, Cause cause)
{
    Cursor cursor(input, 0);
    const ReleaseLayout* layout = readRelease(cursor);
    if (!layout || (cause == Cause::Release && layout->release != misreadRelease))
        return std::nullopt;
    const std::optional<Header> header = readHeader(cursor, *layout, input.size());
    if (!header)
        return std::nullopt;

    cursor.moveTo(header->map[variableTypesEntry]);
    std::optional<Columns> columns = readVariableTypes(cursor, header->variables);
    if (!columns || columns->longTexts.empty())
        return std::nullopt;

    StataLongTexts texts;
    texts.isBigEndian_ = cursor.isBigEndian();
    texts.cellVariableBytes_ = layout->cellVariable;
    texts.entryObservationBytes_ = layout->entryObservation;
    texts.rowBytes_ = columns->rowBytes;
    texts.columnOffsets_ = std::move(columns->offsets);
    texts.columns_ = std::move(columns->longTexts);

    // From here on the columns are known, and a damaged section leaves their texts unread.
    const std::array<std::int64_t, mapEntries>& map = header->map;
    cursor.moveTo(map[dataEntry]);
    const bool dataFits =
        cursor.expect("<data>") && map[strLsEntry] >= cursor.position() &&
        header->rows <= static_cast<std::uint64_t>((map[strLsEntry] - cursor.position()) / texts.rowBytes_);
    if (dataFits) {
        texts.rowCount_ = static_cast<std::int64_t>(header->rows);
        texts.dataStart_ = cursor.position();
        texts.textsRead_ = texts.readTexts(input, map[strLsEntry], map[valueLabelsEntry]);
    }
    if (cause == Cause::BinaryEntry && texts.binaryKindOffsets_.empty())
        return std::nullopt;
    return texts;
}

bool stataValueLabelsAreWhole(ParserInput& input)
{
    Cursor cursor(input, 0);
    const ReleaseLayout* layout = readRelease(cursor);
    const std::optional<Header> header = layout ? readHeader(cursor, *layout, input.size()) : std::nullopt;
    if (!header)
        return true;
    cursor.moveTo(header->map[valueLabelsEntry]);
    if (!cursor.expect("<value_labels>"))
        return false;
    for (;;) {
        const std::int64_t table = cursor.position();
        if (!cursor.expect("<lbl>")) {
            cursor.moveTo(table);
            return cursor.expect("</value_labels>");
        }
        const std::optional<std::uint64_t> bodyBytes = cursor.number(labelTableLengthBytes);
        if (!bodyBytes)
            return false;
        cursor.skip(layout->labelSetName + labelSetPadding + static_cast<std::int64_t>(*bodyBytes));
        if (!cursor.expect("</lbl>"))
            return false;
    }
}

/// Reads the section, which ends before `end`: its texts, and where its binary entries stand. Fails when it is
/// damaged.
bool StataLongTexts::readTexts(ParserInput& input, std::int64_t start, std::int64_t end)
{
    Cursor cursor(input, start);
    cursor.setBigEndian(isBigEndian_);
    if (!cursor.expect("<strls>"))
        return false;
    texts_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(end - cursor.position(), 0)));
    const std::int64_t headerBytes = std::int64_t{entryVariableBytes} + entryObservationBytes_ + 1 + entryLengthBytes;
    while (end - cursor.position() >= static_cast<std::int64_t>(entryTag.size())) {
        std::array<char, entryTag.size()> tag{};
        if (!cursor.read(tag.data(), tag.size()))
            return false;
        if (std::string_view(tag.data(), tag.size()) == sectionEnd)
            return true;
        if (std::string_view(tag.data(), tag.size()) != entryTag || end - cursor.position() < headerBytes)
            return false;
        const std::optional<std::uint64_t> variable = cursor.number(entryVariableBytes);
        const std::optional<std::uint64_t> observation = cursor.number(entryObservationBytes_);
        const std::int64_t kindOffset = cursor.position();
        const std::optional<std::uint64_t> kind = cursor.number(1);
        const std::optional<std::uint64_t> bytes = cursor.number(entryLengthBytes);
        if (!variable || !observation || !kind || !bytes || static_cast<std::int64_t>(*bytes) > end - cursor.position())
            return false;
        // No cell can refer to an entry beyond what a reference holds.
        const std::optional<std::uint64_t> key = keyOf(*variable, *observation);
        if (*kind == binaryKind) {
            binaryKindOffsets_.push_back(kindOffset);
            cursor.skip(static_cast<std::int64_t>(*bytes));
            if (key)
                starts_.emplace(*key, binaryEntry);
            continue;
        }
        const std::size_t at = texts_.size();
        texts_.resize(at + *bytes + 1);
        if (!cursor.read(texts_.data() + at, *bytes))
            return false;
        texts_.resize(at + std::strlen(texts_.c_str() + at) + 1);
        if (key)
            starts_.emplace(*key, at);
    }
    return false;
}

/// The reference as a cell holds it, v in the low bytes and o in the high ones; nothing when a cell cannot hold it.
std::optional<std::uint64_t> StataLongTexts::keyOf(std::uint64_t variable, std::uint64_t observation) const
{
    const auto variableBits = static_cast<unsigned>(cellVariableBytes_ * bitsPerByte);
    const auto observationBits = static_cast<unsigned>((strLCellBytes - cellVariableBytes_) * bitsPerByte);
    if (std::bit_width(variable) > variableBits || std::bit_width(observation) > observationBits)
        return std::nullopt;
    return variable | observation << variableBits;
}

StataLongTexts::Found StataLongTexts::find(ParserInput& input, std::int64_t row, std::size_t column) const
{
    if (!textsRead_ || row < 0 || row >= rowCount_ || !isLongText(column))
        return {};
    std::array<unsigned char, strLCellBytes> cell{};
    const std::int64_t at = dataStart_ + row * rowBytes_ + columnOffsets_[column];
    if (input.readAt(at, reinterpret_cast<char*>(cell.data()), cell.size()) != strLCellBytes)
        return {};
    const std::uint64_t variable = numberFrom(cell.data(), cellVariableBytes_, isBigEndian_);
    const std::uint64_t observation =
        numberFrom(cell.data() + cellVariableBytes_, strLCellBytes - cellVariableBytes_, isBigEndian_);
    if (variable == 0 && observation == 0)
        return {.kind = Found::Kind::Nothing};
    const std::optional<std::uint64_t> key = keyOf(variable, observation);
    const auto found = key ? starts_.find(*key) : starts_.end();
    if (found == starts_.end())
        return {};
    if (found->second == binaryEntry)
        return {.kind = Found::Kind::Binary};
    return {.kind = Found::Kind::Text, .text = texts_.c_str() + found->second};
}

} // namespace stat_read
