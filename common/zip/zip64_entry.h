#pragma once

#include <varnoque/files.h>

#include <optional>

#include <zlib.h>

// minizip 1.1 overlooks Zip64 sizes and offsets wherever `long` has 64 bits. Entries of 4 GiB and more need them, and
// some producers write them for every entry, so these entries are unpacked here.

struct Zip64Location {
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t headerOffset = 0;
    std::uint32_t crc = 0;
    unsigned method = 0;
};

/// Nothing unless a directory record starts at `directoryOffset` and takes a value from a Zip64 field.
std::optional<Zip64Location> readZip64Location(MyReadFile& file, std::uint64_t directoryOffset);

class Zip64Entry {
public:
    /// Null when the entry's header is damaged or its method is neither "stored" nor "deflated".
    static std::unique_ptr<Zip64Entry> open(MyReadFile& file, const Zip64Location& location);
    ~Zip64Entry() { inflateEnd(&stream_); }
    Q_DISABLE_COPY_MOVE(Zip64Entry)

    /// Fails unless the entry holds `count` more bytes.
    Status read(char* buffer, unsigned count);
    /// Whether the bytes read so far have the entry's checksum.
    bool checksumMatches() const { return crc_ == location_.crc; }

private:
    Zip64Entry(MyReadFile& file, const Zip64Location& location);
    Status readPacked(void* buffer, std::size_t count);
    Status inflateInto(char* buffer, unsigned count);

    MyReadFile& file_;
    Zip64Location location_;
    std::uint64_t packedLeft_;
    std::vector<Bytef> input_;
    z_stream stream_{};
    uLong crc_ = 0;
};
