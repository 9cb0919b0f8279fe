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

constexpr auto releaseHeader = "<stata_dta><header><release>119</release><byteorder>LSF</byteorder><K>"sv;

// The sections that the file's map gives the offsets of, by their place in it.
constexpr std::size_t mapEntries = 14;
constexpr std::size_t variableTypesEntry = 2;
constexpr std::size_t dataEntry = 9;
constexpr std::size_t strLsEntry = 10;
constexpr std::size_t valueLabelsEntry = 11;

/// Stata itself allows 120,000; anything far above is a damaged header.
constexpr std::uint32_t maxVariables = 1U << 20;

// Variable types: 1 to 2045 a text of that many bytes, then strL and the numbers, each with the bytes of its cell.
constexpr std::uint16_t longestFixedText = 2045;
constexpr std::uint16_t strLType = 32768;
constexpr std::array<std::pair<std::uint16_t, int>, 5> numberTypes = {
    {{65526, 8}, {65527, 4}, {65528, 4}, {65529, 2}, {65530, 1}}};
constexpr int strLCellBytes = 8;

// A reference: v, the variable, in the three low bytes of the cell, and o, the observation, in the five high ones.
constexpr int variableBits = 24;
constexpr int observationBits = 40;

/// The text of a strL section entry of type 130 ends with a NUL, which is not part of it; that of type 129 is binary,
/// and the library also ends it at its first NUL.
constexpr auto entryTag = "GSO"sv;
constexpr auto sectionEnd = "</s"sv; // of "</strls>"
constexpr std::size_t entryHeaderBytes = 4 + 8 + 1 + 4;

constexpr std::size_t longestTag = releaseHeader.size();

/// Reads the file's little-endian numbers and tags, one after the other.
class Cursor {
public:
    Cursor(ParserInput& input, std::int64_t position) : input_(input), position_(position) {}

    std::int64_t position() const { return position_; }

    bool read(char* buffer, std::size_t count)
    {
        const bool complete = input_.readAt(position_, buffer, count) == static_cast<std::int64_t>(count);
        position_ += static_cast<std::int64_t>(count);
        return complete;
    }

    template <typename Number>
    std::optional<Number> number()
    {
        std::array<char, sizeof(Number)> bytes{};
        if (!read(bytes.data(), bytes.size()))
            return std::nullopt;
        Number value = 0;
        for (std::size_t i = bytes.size(); i-- > 0;)
            value =
                static_cast<Number>((static_cast<std::uint64_t>(value) << 8U) | static_cast<std::uint8_t>(bytes[i]));
        return value;
    }

    bool expect(std::string_view tag)
    {
        std::array<char, longestTag> bytes{};
        return tag.size() <= bytes.size() && read(bytes.data(), tag.size()) &&
               std::string_view(bytes.data(), tag.size()) == tag;
    }

    void skip(std::int64_t bytes) { position_ += bytes; }
    void moveTo(std::int64_t position) { position_ = position; }

private:
    ParserInput& input_;
    std::int64_t position_;
};

/// The bytes of a cell of that type, or nothing for a type that Stata does not have.
std::optional<int> cellBytesOf(std::uint16_t type)
{
    if (type >= 1 && type <= longestFixedText)
        return type;
    if (type == strLType)
        return strLCellBytes;
    for (const auto& [number, bytes] : numberTypes) {
        if (type == number)
            return bytes;
    }
    return std::nullopt;
}

} // namespace

std::optional<StataLongTexts> StataLongTexts::read(ParserInput& input)
{
    Cursor cursor(input, 0);
    if (!cursor.expect(releaseHeader))
        return std::nullopt;
    const std::optional<std::uint32_t> variables = cursor.number<std::uint32_t>();
    if (!variables || *variables > maxVariables || !cursor.expect("</K><N>"))
        return std::nullopt;
    const std::optional<std::uint64_t> rows = cursor.number<std::uint64_t>();
    if (!rows || !cursor.expect("</N><label>"))
        return std::nullopt;
    const std::optional<std::uint16_t> labelBytes = cursor.number<std::uint16_t>();
    if (!labelBytes)
        return std::nullopt;
    cursor.skip(*labelBytes);
    if (!cursor.expect("</label><timestamp>"))
        return std::nullopt;
    const std::optional<std::uint8_t> timestampBytes = cursor.number<std::uint8_t>();
    if (!timestampBytes)
        return std::nullopt;
    cursor.skip(*timestampBytes);
    if (!cursor.expect("</timestamp></header><map>"))
        return std::nullopt;
    std::array<std::int64_t, mapEntries> map{};
    for (std::int64_t& offset : map) {
        const std::optional<std::uint64_t> entry = cursor.number<std::uint64_t>();
        if (!entry || *entry > static_cast<std::uint64_t>(input.size()))
            return std::nullopt;
        offset = static_cast<std::int64_t>(*entry);
    }

    StataLongTexts texts;
    cursor.moveTo(map[variableTypesEntry]);
    if (!cursor.expect("<variable_types>"))
        return std::nullopt;
    for (std::size_t column = 0; column < *variables; ++column) {
        const std::optional<std::uint16_t> type = cursor.number<std::uint16_t>();
        const std::optional<int> cellBytes = type ? cellBytesOf(*type) : std::nullopt;
        if (!cellBytes)
            return std::nullopt;
        texts.columnOffsets_.push_back(*type == strLType ? texts.rowBytes_ : -1);
        if (*type == strLType)
            texts.columns_.push_back(column);
        texts.rowBytes_ += *cellBytes;
    }
    if (texts.columns_.empty())
        return std::nullopt;

    // From here on the columns are known, and a damaged section leaves their texts unread.
    cursor.moveTo(map[dataEntry]);
    const bool dataFits = cursor.expect("<data>") && map[strLsEntry] >= cursor.position() &&
                          *rows <= static_cast<std::uint64_t>((map[strLsEntry] - cursor.position()) / texts.rowBytes_);
    if (dataFits) {
        texts.rowCount_ = static_cast<std::int64_t>(*rows);
        texts.dataStart_ = cursor.position();
        texts.textsRead_ = texts.readTexts(input, map[strLsEntry], map[valueLabelsEntry]);
    }
    return texts;
}

/// Reads the section of the texts, which ends before `end`. Fails when it is damaged.
bool StataLongTexts::readTexts(ParserInput& input, std::int64_t start, std::int64_t end)
{
    Cursor cursor(input, start);
    if (!cursor.expect("<strls>"))
        return false;
    texts_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(end - cursor.position(), 0)));
    while (end - cursor.position() >= static_cast<std::int64_t>(entryTag.size())) {
        std::array<char, entryTag.size()> tag{};
        if (!cursor.read(tag.data(), tag.size()))
            return false;
        if (std::string_view(tag.data(), tag.size()) == sectionEnd)
            return true;
        if (std::string_view(tag.data(), tag.size()) != entryTag ||
            end - cursor.position() < static_cast<std::int64_t>(entryHeaderBytes))
            return false;
        const auto variable = cursor.number<std::uint32_t>();
        const auto observation = cursor.number<std::uint64_t>();
        cursor.skip(1); // binary or text: both end at their first NUL
        const auto bytes = cursor.number<std::uint32_t>();
        if (!variable || !observation || !bytes || static_cast<std::int64_t>(*bytes) > end - cursor.position())
            return false;
        const std::size_t at = texts_.size();
        texts_.resize(at + *bytes + 1);
        if (!cursor.read(texts_.data() + at, *bytes))
            return false;
        texts_.resize(at + std::strlen(texts_.c_str() + at) + 1);
        // No cell can refer to an entry beyond what a reference holds.
        if (std::bit_width(*variable) <= variableBits && std::bit_width(*observation) <= observationBits)
            starts_.emplace(*variable | *observation << variableBits, at);
    }
    return false;
}

std::optional<const char*> StataLongTexts::find(ParserInput& input, std::int64_t row, std::size_t column) const
{
    if (!textsRead_ || row < 0 || row >= rowCount_ || !isLongText(column))
        return std::nullopt;
    Cursor cursor(input, dataStart_ + row * rowBytes_ + columnOffsets_[column]);
    const std::optional<std::uint64_t> reference = cursor.number<std::uint64_t>();
    if (!reference)
        return std::nullopt;
    if (*reference == 0)
        return nullptr;
    const auto found = starts_.find(*reference);
    return found == starts_.end() ? std::nullopt : std::optional<const char*>(texts_.c_str() + found->second);
}

} // namespace stat_read
