/*
 * Gives messages a readable name for encoding and codec numbers, and carries page headers and the
 * footer across a Thrift transport. Each read or write makes a compact protocol object for that
 * one structure and leaves the fields to thriftRead or thriftWrite.
 */
#include "parquet/format/metadata.h"

#include "parquet/format/thrift_struct.h"

namespace parquet {

namespace {

std::string nameAt(std::span<const char* const> names, std::int32_t number)
{
    // The number may come from a damaged file, so both ends are checked: codec 6 gives ZSTD, while
    // 8 and -1 come back as digits.
    return number >= 0 && number < std::ssize(names) ? names[number] : std::to_string(number);
}

} // namespace

std::string nameOf(Encoding encoding)
{
    // The position is the number, so entry 1 must stay although it has no enumerator; without it,
    // 2 would be called RLE.
    static constexpr const char* names[] = {
        "PLAIN",          "GROUP_VAR_INT",       "PLAIN_DICTIONARY",        "RLE",
        "BIT_PACKED",     "DELTA_BINARY_PACKED", "DELTA_LENGTH_BYTE_ARRAY", "DELTA_BYTE_ARRAY",
        "RLE_DICTIONARY", "BYTE_STREAM_SPLIT"};
    return nameAt(names, static_cast<std::int32_t>(encoding));
}

std::string nameOf(CompressionCodec codec)
{
    static constexpr const char* names[] = {"UNCOMPRESSED", "SNAPPY", "GZIP", "LZO",
                                            "BROTLI",       "LZ4",    "ZSTD", "LZ4_RAW"};
    return nameAt(names, static_cast<std::int32_t>(codec));
}

void PageHeader::read(ThriftTransport& transport)
{
    ThriftCompactProtocol protocol(transport);
    thriftRead(protocol, *this);
}

void PageHeader::write(ThriftTransport& transport) const
{
    ThriftCompactProtocol protocol(transport);
    thriftWrite(protocol, *this);
}

void FileMetaData::read(ThriftTransport& transport, std::size_t maxMemory)
{
    ThriftCompactProtocol protocol(transport);
    protocol.limitMemory(maxMemory);
    thriftRead(protocol, *this);
}

void FileMetaData::write(ThriftTransport& transport) const
{
    ThriftCompactProtocol protocol(transport);
    thriftWrite(protocol, *this);
}

} // namespace parquet
