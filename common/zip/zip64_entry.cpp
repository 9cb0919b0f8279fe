/*
 * Finds and unpacks a ZIP member whose directory record holds a marker in place of a size or
 * header position too large for it. The location is read first, from the central directory and its
 * extra field; opening an entry with it checks the local header and leaves the file at the first
 * packed byte. Reads then go on from the file's current position without seeking, so they must
 * follow in order and nothing else may move that file in between.
 */
#include "common/zip/zip64_entry.h"

#include "common/zip/zip_format.h"

#include <QtEndian>

using namespace zip_format;

namespace {

constexpr std::size_t inputBlockBytes = 1 << 16;

template <typename Integer>
Integer numberAt(std::string_view bytes, std::size_t offset)
{
    return qFromLittleEndian<Integer>(bytes.data() + offset);
}

/// Empty unless all `count` bytes are there.
std::string readAt(MyReadFile& file, std::uint64_t offset, std::size_t count)
{
    std::string bytes(count, '\0');
    // Comparing with the file size first also keeps the cast to a signed offset from overflowing.
    const bool complete = offset <= static_cast<std::uint64_t>(file.size()) &&
                          !failed(file.seek(static_cast<std::int64_t>(offset))) &&
                          file.read(bytes.data(), count) == static_cast<std::int64_t>(count);
    return complete ? bytes : std::string();
}

std::string_view zip64Field(std::string_view extra)
{
    while (extra.size() >= fieldHeaderBytes) {
        // The id takes the first two bytes and the data length the next two. substr clips a length
        // that runs past the end, so the step to the next field stays inside the text.
        const std::string_view data = extra.substr(fieldHeaderBytes, numberAt<quint16>(extra, sizeof(quint16)));
        if (numberAt<quint16>(extra, 0) == zip64FieldId)
            return data;
        extra.remove_prefix(fieldHeaderBytes + data.size());
    }
    return {};
}

/// The field holds, in this order, just those values that did not fit.
Status widen(Zip64Location& location, std::string_view field)
{
    // With markers in size and headerOffset only, the first eight bytes go to size and the next
    // eight to headerOffset, while packedSize keeps its 32-bit value.
    for (std::uint64_t* value : {&location.size, &location.packedSize, &location.headerOffset}) {
        if (*value != zip64Marker)
            continue;
        if (field.size() < sizeof(quint64))
            return Status::Failed;
        *value = numberAt<quint64>(field, 0);
        field.remove_prefix(sizeof(quint64));
    }
    return Status::Ok;
}

} // namespace

std::optional<Zip64Location> readZip64Location(MyReadFile& file, std::uint64_t directoryOffset)
{
    using namespace directory_record;
    const std::string record = readAt(file, directoryOffset, bytes);
    if (record.empty() || numberAt<quint32>(record, 0) != signature)
        return std::nullopt;

    Zip64Location location{.size = numberAt<quint32>(record, sizeAt),
                           .packedSize = numberAt<quint32>(record, packedSizeAt),
                           .headerOffset = numberAt<quint32>(record, headerOffsetAt),
                           .crc = numberAt<quint32>(record, crcAt),
                           .method = numberAt<quint16>(record, methodAt)};
    if (location.size != zip64Marker && location.packedSize != zip64Marker && location.headerOffset != zip64Marker)
        return std::nullopt;

    const std::string extra = readAt(file, directoryOffset + bytes + numberAt<quint16>(record, nameLengthAt),
                                     numberAt<quint16>(record, extraLengthAt));
    // At least one marker is present here, so an extra field that is missing or cut short fails in
    // widen.
    if (failed(widen(location, zip64Field(extra))))
        return std::nullopt;
    return location;
}

std::unique_ptr<Zip64Entry> Zip64Entry::open(MyReadFile& file, const Zip64Location& location)
{
    using namespace local_header;
    const std::string header = readAt(file, location.headerOffset, bytes);
    if (header.empty() || numberAt<quint32>(header, 0) != signature)
        return nullptr;
    if (location.method != storedMethod && location.method != Z_DEFLATED)
        return nullptr;
    // readAt has left the file just behind the fixed header; the name and extra lengths come from
    // this header, as they may differ from those in the directory.
    if (failed(file.seek(file.tell() + numberAt<quint16>(header, nameLengthAt) +
                         numberAt<quint16>(header, extraLengthAt))))
        return nullptr;

    std::unique_ptr<Zip64Entry> entry(new Zip64Entry(file, location));
    // Negative window bits select raw deflate data, without a zlib header.
    return inflateInit2(&entry->stream_, -MAX_WBITS) == Z_OK ? std::move(entry) : nullptr;
}

Zip64Entry::Zip64Entry(MyReadFile& file, const Zip64Location& location)
    : file_(file), location_(location), packedLeft_(location.packedSize), input_(inputBlockBytes)
{
}

Status Zip64Entry::read(char* buffer, unsigned count)
{
    if (failed(location_.method == storedMethod ? readPacked(buffer, count) : inflateInto(buffer, count)))
        return Status::Failed;
    // The checksum runs over the unpacked bytes, across calls.
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(buffer), count);
    return Status::Ok;
}

Status Zip64Entry::readPacked(void* buffer, std::size_t count)
{
    // Keeps a read from running into whatever follows this entry's packed data.
    if (count > packedLeft_)
        return Status::Failed;
    packedLeft_ -= count;
    return okIf(file_.read(buffer, count) == static_cast<std::int64_t>(count));
}

Status Zip64Entry::inflateInto(char* buffer, unsigned count)
{
    stream_.next_out = reinterpret_cast<Bytef*>(buffer);
    stream_.avail_out = count;
    int result = Z_OK;
    while (stream_.avail_out > 0 && result == Z_OK) {
        // Input left over from one call serves the next. With 100000 packed bytes, the first
        // refill takes 65536 and the second 34464.
        if (stream_.avail_in == 0) {
            stream_.next_in = input_.data();
            stream_.avail_in = static_cast<uInt>(std::min<std::uint64_t>(input_.size(), packedLeft_));
            if (failed(readPacked(input_.data(), stream_.avail_in)))
                return Status::Failed;
        }
        result = inflate(&stream_, Z_NO_FLUSH);
    }
    // Data that ends early or is damaged stops the loop with room left in the buffer, which counts
    // as failure.
    return okIf(stream_.avail_out == 0);
}
