#pragma once

#include "parquet/format/page_codec.h"

namespace parquet {

/// Where the pages of a column chunk lie, and how they are compressed.
struct ChunkSource {
    MyReadFile* file = nullptr;
    std::int64_t begin = 0;
    std::int64_t end = 0;
    CompressionCodec codec = CompressionCodec::Uncompressed;
    PageCodecs* codecs = nullptr;
};

/// A page as it is stored.
struct Page {
    PageHeader header;
    Bytes body;
};

/// Reads the pages of one column, chunk after chunk, with a position and a look-ahead of its own. Throws ReadError.
class PageReader {
public:
    void startChunk(const ChunkSource& source);
    /// The page, and what is decompressed from it, is valid until the next call.
    Page nextPage();
    /// Unpacks the body of the current page, or its compressed part, to `size` bytes.
    Bytes decompress(Bytes stored, std::size_t size);

private:
    PageHeader readHeader();
    /// Whether `count` bytes are at hand afterwards; fewer are only at the end of the chunk.
    bool readAhead(std::size_t count);
    std::size_t bytesLeftInFile() const { return static_cast<std::size_t>(chunkEnd_ - filePosition_); }

    MyReadFile* file_ = nullptr;
    std::int64_t filePosition_ = 0;
    std::int64_t chunkEnd_ = 0;
    ParquetPageCodec* codec_ = nullptr;
    ThriftMemoryBuffer ahead_;
    ByteBuffer decompressed_;
};

} // namespace parquet
