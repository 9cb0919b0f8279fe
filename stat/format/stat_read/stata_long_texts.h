#pragma once

#include "stat/format/stat_read/parser_input.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace stat_read {

/// The long texts (strL) of a Stata file of release 117 to 119, where the library cannot give them.
///
/// A strL cell of the data holds a reference (v, o) to an entry of the file's strL section, where the texts stand
/// once each. The library reads the references of release 119 as those of release 118, and hands such a value over
/// as an empty text or another cell's. It also refuses a whole file whose section holds a binary entry (a picture,
/// say). In these files this reads the section, and answers each cell's text from its reference, which it reads from
/// the row that the library has just read.
class StataLongTexts {
public:
    /// The kind byte of an entry that holds a text, ended by a NUL.
    static constexpr char textKind = static_cast<char>(130);

    /// What a cell refers to.
    struct Found {
        enum class Kind { Text, Nothing, Binary, Unread };
        Kind kind = Kind::Unread;
        const char* text = nullptr; ///< of a Text
    };

    /// Why the long texts are to be read here.
    enum class Cause {
        Release,     ///< the library reads the references of this release otherwise
        BinaryEntry, ///< the library refused the file, and a binary entry may be the reason
    };

    /// Nothing when there is no such cause, or the file has no long texts, or its header cannot be read (which the
    /// library then reports).
    static std::optional<StataLongTexts> read(ParserInput& input, Cause cause);

    bool isLongText(std::size_t column) const { return column < columnOffsets_.size() && columnOffsets_[column] >= 0; }
    /// The strL columns, in order.
    const std::vector<std::size_t>& columns() const { return columns_; }
    /// Where the kind byte of each binary entry stands. Shown textKind there, the library reads past the entry.
    const std::vector<std::int64_t>& binaryKindOffsets() const { return binaryKindOffsets_; }

    /// What a strL cell refers to. Nothing for the empty reference (0, 0).
    Found find(ParserInput& input, std::int64_t row, std::size_t column) const;

private:
    StataLongTexts() = default;

    bool readTexts(ParserInput& input, std::int64_t start, std::int64_t end);
    std::optional<std::uint64_t> keyOf(std::uint64_t variable, std::uint64_t observation) const;

    bool isBigEndian_ = false;
    int cellVariableBytes_ = 0;     ///< v in a cell, whose other bytes hold o
    int entryObservationBytes_ = 0; ///< o in the header of an entry
    std::int64_t rowCount_ = 0;
    std::int64_t dataStart_ = 0;
    std::int64_t rowBytes_ = 0;
    /// Where each column's cell starts in a row; -1 for a column that is no strL.
    std::vector<std::int64_t> columnOffsets_;
    std::vector<std::size_t> columns_;
    /// The texts one after the other, each ended by a NUL, and where each starts, by its reference.
    std::string texts_;
    std::unordered_map<std::uint64_t, std::size_t> starts_;
    std::vector<std::int64_t> binaryKindOffsets_;
    bool textsRead_ = false;
};

/// Whether the value labels of a Stata file of release 117 to 119 run table by table to the end of their section. The
/// library takes whatever is no table there for that end, and drops the tables behind it without a word. True where
/// the header cannot be read, which the library then reports, and for other releases.
bool stataValueLabelsAreWhole(ParserInput& input);

} // namespace stat_read
