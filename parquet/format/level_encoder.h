#pragma once

#include "parquet/format/byte_buffer.h"

#include <climits>

namespace parquet {

/// Encodes the definition levels of a page, of one bit each, as repeated and bit-packed runs.
///
/// Levels are gathered in groups of eight, a byte each. A repeated run starts with the first group of a page if that
/// is all alike, and elsewhere with the second of two such equal groups; other groups are written as they are.
class DefinitionLevelEncoder {
public:
    void push(bool present)
    {
        group_ |= unsigned{present} << levelsInGroup_;
        if (++levelsInGroup_ == CHAR_BIT)
            endGroup();
    }

    /// Ends the page's levels and answers them. Only reset may follow.
    Bytes flush();
    void reset();

private:
    void endGroup();
    void endRepeatedRun();
    void appendLiteral(Byte group);
    void takeBackLiteral();
    void writeLiteralHeader();

    unsigned group_ = 0;
    unsigned levelsInGroup_ = 0;

    // One run at most is open: a repeated one, of which nothing is written yet, or a literal one at the output's end.
    std::size_t runLength_ = 0;
    bool runLevel_ = false;
    std::size_t literalGroups_ = 0;
    ByteBuffer output_;
};

} // namespace parquet
