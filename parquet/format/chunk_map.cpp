/*
 * Finds where a column chunk ends from the sorted starts of all chunks and the footer's offset,
 * not from a stored length.
 */
#include "parquet/format/chunk_map.h"

#include "parquet/format/read_error.h"

namespace parquet {

std::int64_t chunkStart(const ColumnMetaData& chunk)
{
    // Some writers say 0 for a chunk without a dictionary.
    const std::int64_t dictionary = chunk.dictionary_page_offset.value_or(0);
    return dictionary > 0 ? std::min(dictionary, chunk.data_page_offset) : chunk.data_page_offset;
}

ChunkMap::ChunkMap(const Footer& footer) : boundaries_{footer.offset}
{
    for (const RowGroup& group : footer.metaData.row_groups) {
        if (group.num_rows == 0)
            continue;
        for (const ColumnChunk& chunk : group.columns) {
            if (chunk.meta_data)
                boundaries_.push_back(std::min(chunkStart(*chunk.meta_data), footer.offset));
        }
    }
    std::sort(boundaries_.begin(), boundaries_.end());
}

std::int64_t ChunkMap::endOfChunkAt(std::int64_t start) const
{
    // Starts equal to this one are passed over: with boundaries 4, 50 and 90, start 4 ends at 50.
    // From 90 on, nothing follows, so the footer is damaged.
    const auto next = std::upper_bound(boundaries_.begin(), boundaries_.end(), start);
    if (start < 0 || next == boundaries_.end())
        throwDamagedFooter();
    return *next;
}

} // namespace parquet
