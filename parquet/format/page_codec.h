#pragma once

#include "parquet/format/metadata.h"

#include <zlib.h>

namespace parquet {

/// Decompresses pages.
class ParquetPageCodec {
public:
    ParquetPageCodec() = default;
    virtual ~ParquetPageCodec() = default;
    Q_DISABLE_COPY_MOVE(ParquetPageCodec)

    /// No byte of input can yield more bytes than this, so a page that claims more needs no memory set aside.
    virtual std::size_t maxExpansion() const = 0;
    /// Fails unless the result fills `output` exactly.
    virtual Status decompress(Bytes compressed, std::span<Byte> output) = 0;
};

class SnappyPageCodec final : public ParquetPageCodec {
public:
    /// An instruction of 3 bytes copies 64 at most.
    std::size_t maxExpansion() const override { return 22; }
    Status decompress(Bytes compressed, std::span<Byte> output) override;
};

/// Takes gzip and zlib streams, and several of them in a row.
class GzipPageCodec final : public ParquetPageCodec {
public:
    ~GzipPageCodec() override;

    /// A match of 2 bits copies 258 bytes at most.
    std::size_t maxExpansion() const override { return 1032; }
    Status decompress(Bytes compressed, std::span<Byte> output) override;

private:
    Status restart();

    z_stream stream_{};
    bool initialised_ = false;
};

/// The codecs that the columns of a file share.
class PageCodecs {
public:
    /// Null for uncompressed pages. Throws ReadError for a codec that is not among them.
    ParquetPageCodec* find(CompressionCodec codec);

private:
    SnappyPageCodec snappy_;
    GzipPageCodec gzip_;
};

} // namespace parquet
