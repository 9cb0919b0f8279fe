#include "entry_checksum.h"

#include <climits>
#include <fstream>
#include <string>

using namespace std::string_view_literals;

namespace {

constexpr std::string_view signature = "Rar!\x1A\x07"sv;

/// Reads the little-endian numbers of archive headers. After a failure it answers zeros.
class HeaderReader {
public:
    explicit HeaderReader(const char* name) : file_(name, std::ios::binary) {}

    bool good() const { return file_.good(); }
    std::uint64_t position() { return static_cast<std::uint64_t>(file_.tellg()); }

    /// Only forwards, so that no archive can lead in a circle.
    void skipTo(std::uint64_t target)
    {
        if (target < position())
            file_.setstate(std::ios::failbit);
        file_.seekg(static_cast<std::streamoff>(target));
    }

    template <typename Integer>
    Integer fixed()
    {
        std::uint64_t value = 0;
        for (std::size_t index = 0; index < sizeof(Integer); ++index)
            value |= std::uint64_t{static_cast<unsigned char>(file_.get())} << index * CHAR_BIT;
        return good() ? static_cast<Integer>(value) : 0;
    }

    /// Seven bits in each byte; the eighth says that more follow.
    std::uint64_t variable()
    {
        constexpr unsigned groupBits = 7;
        constexpr unsigned more = 1 << groupBits;
        std::uint64_t value = 0;
        unsigned byte = more;
        for (unsigned shift = 0; (byte & more) && shift < sizeof value * CHAR_BIT; shift += groupBits) {
            byte = fixed<std::uint8_t>();
            value |= std::uint64_t{byte % more} << shift;
        }
        return value;
    }

private:
    std::ifstream file_;
};

/// File header `index` of a RAR 4 archive, counted from 0.
std::optional<std::uint32_t> rar4Checksum(HeaderReader& in, std::size_t index)
{
    constexpr unsigned fileBlock = 0x74;
    constexpr unsigned hasData = 0x8000;
    constexpr unsigned largeFile = 0x100;
    constexpr unsigned checksumAt = 16;
    constexpr unsigned highDataBytesAt = 32;
    constexpr unsigned wordBits = 32;
    while (in.good()) {
        const std::uint64_t start = in.position();
        in.fixed<std::uint16_t>(); // the header's own checksum
        const auto type = in.fixed<std::uint8_t>();
        const auto flags = in.fixed<std::uint16_t>();
        const auto headerBytes = in.fixed<std::uint16_t>();
        std::uint64_t dataBytes = flags & hasData ? in.fixed<std::uint32_t>() : 0;
        if (type == fileBlock && index-- == 0) {
            in.skipTo(start + checksumAt);
            const auto checksum = in.fixed<std::uint32_t>();
            return in.good() ? std::optional(checksum) : std::nullopt;
        }
        if (type == fileBlock && (flags & largeFile)) {
            in.skipTo(start + highDataBytesAt);
            dataBytes |= std::uint64_t{in.fixed<std::uint32_t>()} << wordBits;
        }
        in.skipTo(start + headerBytes + dataBytes);
    }
    return std::nullopt;
}

/// After the type and the flags of a RAR 5 file header.
std::optional<std::uint32_t> rar5FileChecksum(HeaderReader& in)
{
    constexpr unsigned hasTime = 2;
    constexpr unsigned hasChecksum = 4;
    const std::uint64_t flags = in.variable();
    in.variable(); // the unpacked size
    in.variable(); // the attributes
    if (flags & hasTime)
        in.fixed<std::uint32_t>();
    if (!(flags & hasChecksum))
        return std::nullopt;
    const auto checksum = in.fixed<std::uint32_t>();
    return in.good() ? std::optional(checksum) : std::nullopt;
}

/// File header `index` of a RAR 5 archive, counted from 0.
std::optional<std::uint32_t> rar5Checksum(HeaderReader& in, std::size_t index)
{
    constexpr unsigned fileBlock = 2;
    constexpr unsigned hasExtraArea = 1;
    constexpr unsigned hasData = 2;
    while (in.good()) {
        in.fixed<std::uint32_t>(); // the header's own checksum
        const std::uint64_t headerBytes = in.variable();
        const std::uint64_t headerEnd = in.position() + headerBytes;
        const std::uint64_t type = in.variable();
        const std::uint64_t flags = in.variable();
        if (flags & hasExtraArea)
            in.variable();
        const std::uint64_t dataBytes = flags & hasData ? in.variable() : 0;
        if (type == fileBlock && index-- == 0)
            return rar5FileChecksum(in);
        in.skipTo(headerEnd + dataBytes);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> entryChecksum(const char* archiveName, std::size_t index)
{
    HeaderReader in(archiveName);
    for (const char expected : signature) {
        if (in.fixed<char>() != expected)
            return std::nullopt;
    }
    // The signature of RAR 4 ends with a zero, that of RAR 5 with a one and a zero.
    if (in.fixed<std::uint8_t>() == 0)
        return rar4Checksum(in, index);
    in.fixed<std::uint8_t>();
    return rar5Checksum(in, index);
}
