/*
 * Unpacks page bodies with Snappy or zlib and reports success only if the output is filled to its
 * last byte. PageCodecs::find picks the codec for a column chunk, and its codec objects are reused
 * from page to page.
 */
#include "parquet/format/page_codec.h"

#include "parquet/format/read_error.h"

#include <snappy.h>

namespace parquet {

Status SnappyPageCodec::decompress(Bytes compressed, std::span<Byte> output)
{
    const std::string_view input = charsOf(compressed);
    std::size_t size = 0;
    // The order matters: RawUncompress is not told how much room there is, so the length stated in
    // the stream must equal the output's size before it may write.
    return okIf(snappy::GetUncompressedLength(input.data(), input.size(), &size) && size == output.size() &&
                snappy::RawUncompress(input.data(), input.size(), reinterpret_cast<char*>(output.data())));
}

GzipPageCodec::~GzipPageCodec()
{
    // inflateEnd may only follow a successful inflateInit2.
    if (initialised_)
        inflateEnd(&stream_);
}

Status GzipPageCodec::decompress(Bytes compressed, std::span<Byte> output)
{
    stream_.next_in = const_cast<Byte*>(compressed.data());
    stream_.avail_in = static_cast<uInt>(compressed.size());
    stream_.next_out = output.data();
    stream_.avail_out = static_cast<uInt>(output.size());
    // Each pass unpacks one stream, and the next goes on where it stopped, as inflateReset leaves
    // the input and output positions alone. Streams of 60 and 40 bytes fill an output of 100 in
    // two passes. Input that ends too early gives no Z_STREAM_END and fails.
    do {
        if (failed(restart()) || inflate(&stream_, Z_FINISH) != Z_STREAM_END)
            return Status::Failed;
    } while (stream_.avail_out > 0);
    return Status::Ok;
}

Status GzipPageCodec::restart()
{
    // Resetting keeps the memory that zlib has already set aside, so only the first page pays for
    // it.
    if (initialised_)
        return okIf(inflateReset(&stream_) == Z_OK);
    constexpr int detectHeader = 32;
    initialised_ = inflateInit2(&stream_, MAX_WBITS + detectHeader) == Z_OK;
    return okIf(initialised_);
}

ParquetPageCodec* PageCodecs::find(CompressionCodec codec)
{
    switch (codec) {
    case CompressionCodec::Uncompressed:
        return nullptr;
    case CompressionCodec::Snappy:
        return &snappy_;
    case CompressionCodec::Gzip:
        return &gzip_;
    }
    // Reached by codec numbers that have no enumerator.
    throwUnsupported("codec " + nameOf(codec));
}

} // namespace parquet
