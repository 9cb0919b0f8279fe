/*
 * Reads and writes what follows the last row group of a Parquet file. Reading goes from the back:
 * the trailer gives the length of the metadata, which gives its offset. Writing goes forwards and
 * counts the bytes of the metadata on the way, since their length stands behind them.
 */
#include "parquet/format/footer.h"

#include "parquet/format/read_error.h"

#include <varnoque/main_ui.h>

namespace parquet {

namespace {

using FooterLength = std::uint32_t;

constexpr std::int64_t trailerBytes = sizeof(FooterLength) + fileMagic.size();
constexpr std::string_view encryptedMagic = "PARE";
constexpr std::size_t footerBufferBytes = 50 * 1024;

/// What the decoded footer may take in memory for each of its bytes, and beyond that in any case. The files with the
/// least metadata for each column, those of many short column names, need about 13 times their bytes.
constexpr std::size_t footerMemoryPerByte = 16;
constexpr std::size_t footerMemoryAllowance = 1024 * 1024;

FooterLength readTrailer(MyReadFile& file)
{
    ThriftMemoryBuffer trailer;
    if (file.size() < trailerBytes || failed(trailer.fill(file, file.size() - trailerBytes, trailerBytes)))
        throw ReadError("not a Parquet file");

    const auto length = loadUnaligned<FooterLength>(trailer.readAll(sizeof(FooterLength)).data());
    const std::string_view magic = charsOf(trailer.unread());
    if (magic == encryptedMagic)
        throwUnsupported("encryption");
    if (magic != fileMagic)
        throw ReadError("not a Parquet file, or one that lacks its end");
    return length;
}

} // namespace

Footer readFooter(MyReadFile& file)
{
    const FooterLength length = readTrailer(file);
    // The length comes from the file and may claim more than there is: 200 in a file of 100 bytes
    // gives an offset of -108, which is refused below.
    Footer footer{.offset = file.size() - trailerBytes - length};
    ThriftMemoryBuffer buffer;
    if (footer.offset < 0 || failed(buffer.fill(file, footer.offset, length)))
        throwDamagedFooter();

    try {
        // Limits what a small footer can make the decoder allocate: 10000 bytes may take 160000
        // and the allowance of 1048576.
        footer.metaData.read(buffer, footerMemoryPerByte * length + footerMemoryAllowance);
    } catch (const ThriftError&) {
        MainUI::addLog(LogLevel::Error, "Error (1) deserializing thrift meta-data");
        throwDamagedFooter();
    }
    return footer;
}

Status writeFooter(const FileMetaData& metaData, MyWriteFile& file)
{
    ThriftBufferedTransport transport(file, footerBufferBytes);
    metaData.write(transport);
    if (transport.bytesTaken() > std::numeric_limits<FooterLength>::max())
        return Status::Failed;

    // Taken before the length and the magic are written, so that it covers the metadata alone.
    const auto length = static_cast<FooterLength>(transport.bytesTaken());
    transport.write(std::bit_cast<std::array<Byte, sizeof length>>(length));
    transport.write(bytesOf(fileMagic));
    return transport.flush();
}

} // namespace parquet
