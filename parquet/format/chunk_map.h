#pragma once

#include "parquet/format/footer.h"

namespace parquet {

/// Where a chunk's first page lies.
std::int64_t chunkStart(const ColumnMetaData& chunk);

/// Tells how far the pages of a column chunk can reach, so that a damaged one is never read on into another column.
/// It goes by where the next chunk starts, because some writers get a chunk's own size wrong.
class ChunkMap {
public:
    ChunkMap() = default;
    explicit ChunkMap(const Footer& footer);

    /// Throws ReadError for a start that lies outside the file's data.
    std::int64_t endOfChunkAt(std::int64_t start) const;

private:
    std::vector<std::int64_t> boundaries_; ///< ascending; the last is the footer's offset
};

} // namespace parquet
