#pragma once

#include "stat/format/stat_read/parser_input.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace stat_read {

/// The long texts (strL) of a Stata file of release 119 whose numbers are stored least significant byte first.
///
/// A strL cell of the data holds a reference (v, o) to a text in the file's strL section, where the texts stand once
/// each. Release 119 gives v three bytes of the cell and o five; the library reads these references otherwise and
/// hands every such value over as an empty text. This reads the section, and answers each cell's text from its
/// reference, which it reads from the row that the library has just read.
class StataLongTexts {
public:
    /// Nothing when the file is of another release or byte order, has no strL column, or its header cannot be read
    /// (which the library then reports).
    static std::optional<StataLongTexts> read(ParserInput& input);

    bool isLongText(std::size_t column) const { return column < columnOffsets_.size() && columnOffsets_[column] >= 0; }
    /// The strL columns, in order.
    const std::vector<std::size_t>& columns() const { return columns_; }

    /// The text of a strL cell; null for the empty reference, which refers to no text; nothing when the text cannot
    /// be read.
    std::optional<const char*> find(ParserInput& input, std::int64_t row, std::size_t column) const;

private:
    StataLongTexts() = default;

    bool readTexts(ParserInput& input, std::int64_t start, std::int64_t end);

    std::int64_t rowCount_ = 0;
    std::int64_t dataStart_ = 0;
    std::int64_t rowBytes_ = 0;
    /// Where each column's cell starts in a row; -1 for a column that is no strL.
    std::vector<std::int64_t> columnOffsets_;
    std::vector<std::size_t> columns_;
    /// The texts one after the other, each ended by a NUL, and where each starts, by the reference as the eight bytes
    /// of a cell read it.
    std::string texts_;
    std::unordered_map<std::uint64_t, std::size_t> starts_;
    bool textsRead_ = false;
};

} // namespace stat_read
