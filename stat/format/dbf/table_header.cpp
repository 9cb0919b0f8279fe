/*
 * Reads a table's header into field descriptors and leaves the file at the first record. The
 * standard layout and that of level 7 share one routine steered by a Geometry; dBase II has its
 * own, tried on the same parser when the standard layout does not fit. What has been read stays in
 * `bytes_`, and the file stands right behind it until the records are sought, so the second
 * attempt goes on from the first without rereading. Field widths are summed and compared with the
 * record length to choose between possible readings.
 */
#include "stat/format/dbf/table_header.h"

#include <QtEndian>

namespace dbf {
namespace {

constexpr std::size_t recordCountOffset = 4;
constexpr std::size_t headerLengthOffset = 8;
constexpr std::size_t recordLengthOffset = 10;
// The most that the two bytes of the header length can state; it bounds the search for the end
// mark.
constexpr std::size_t maxHeaderLength = 0xFFFF;
constexpr std::size_t deletionFlagBytes = 1;
constexpr char descriptorsEnd = 0x0D;

struct Geometry {
    std::size_t fixedHeaderBytes;
    std::size_t descriptorBytes;
    std::size_t nameBytes;   ///< the type letter follows the name
    std::size_t widthOffset; ///< the number of decimals follows the width
    std::optional<std::size_t> flagsOffset;
};

constexpr Geometry standardGeometry{
    .fixedHeaderBytes = 32, .descriptorBytes = 32, .nameBytes = 11, .widthOffset = 16, .flagsOffset = 18};
constexpr Geometry level7Geometry{
    .fixedHeaderBytes = 68, .descriptorBytes = 48, .nameBytes = 32, .widthOffset = 33, .flagsOffset = std::nullopt};

/// Whether the width of a text field takes the byte of the decimals too, as in Clipper's fields of over 255 bytes.
enum class TextWidth { OneByte, TwoBytes };

/// dBase II: the record count and length at offsets 1 and 6, then up to 32 descriptors of 16 bytes from offset 8.
namespace dbase2 {
constexpr std::uint8_t version = 0x02;
constexpr std::size_t countOffset = 1;
constexpr std::size_t recordLengthOffset = 6;
constexpr std::size_t firstDescriptor = 8;
constexpr std::size_t descriptorBytes = 16;
constexpr std::size_t maxFields = 32;
// 8 + 32 * 16 + 1 = 521: the last byte has room for the end mark behind a full set of descriptors.
// The records start here however few fields there are.
constexpr std::size_t headerBytes = firstDescriptor + maxFields * descriptorBytes + 1;
constexpr std::size_t nameBytes = 11;
} // namespace dbase2

class HeaderParser {
public:
    HeaderParser(CompressedFileReader& file, const Geometry& geometry) : file_(file), geometry_(geometry) {}

    HeaderResult parse(TableHeader& header);
    HeaderResult parseDbase2(TableHeader& header);

private:
    Status readUpTo(std::size_t end);
    Status findDescriptorsEnd(std::size_t headerLength);
    Status moveToRecords(std::size_t offset);
    std::vector<FieldDescriptor> fields(TextWidth textWidth) const;
    HeaderResult failure() const;

    CompressedFileReader& file_;
    const Geometry& geometry_;
    std::string bytes_; ///< all that has been read
    std::size_t descriptorsEnd_ = 0;
    // Tells an error while reading from a file that merely ends too early; failure() depends on
    // it.
    bool readFailed_ = false;
};

// Whether the fields end exactly where the record does. Widths of 10 and 5 give offsets 1 and 11
// behind the deletion flag, so the record must have 16 bytes. Without fields it consists of the
// flag alone.
bool fillRecord(const std::vector<FieldDescriptor>& fields, std::size_t recordLength)
{
    return recordLength == (fields.empty() ? deletionFlagBytes : fields.back().offset + fields.back().width);
}

// Fills `header` step by step, so after a result other than Ok it may hold values that mean
// nothing.
HeaderResult HeaderParser::parse(TableHeader& header)
{
    if (failed(readUpTo(geometry_.fixedHeaderBytes)))
        return failure();
    const std::size_t headerLength = qFromLittleEndian<quint16>(&bytes_[headerLengthOffset]);
    header.version = {static_cast<std::uint8_t>(bytes_[0])};
    header.recordLength = qFromLittleEndian<quint16>(&bytes_[recordLengthOffset]);
    header.statedRecordCount = qFromLittleEndian<quint32>(&bytes_[recordCountOffset]);
    if (failed(findDescriptorsEnd(headerLength)))
        return failure();

    const bool hasEndMark = bytes_[descriptorsEnd_] == descriptorsEnd;
    // Beside an empty shapefile, GIS programs write a table without fields whose records take no bytes at all. Such
    // a record would still have its deletion flag.
    if (header.recordLength == 0 && hasEndMark && descriptorsEnd_ == geometry_.fixedHeaderBytes)
        header.recordLength = deletionFlagBytes;
    if (header.recordLength == 0)
        return HeaderResult::Malformed;

    // The width bytes 2C 01 of a text field make 300 when taken together, but 44 with one decimal
    // when taken apart. The wide reading is kept only if it fills the record. If neither does, the
    // narrow one stays, and is accepted when there was an end mark.
    header.fields = fields(TextWidth::TwoBytes);
    if (!fillRecord(header.fields, header.recordLength))
        header.fields = fields(TextWidth::OneByte);

    // Some programs leave the end mark out, but so it looks too when the layout is the other one.
    if (!hasEndMark && !fillRecord(header.fields, header.recordLength))
        return HeaderResult::Malformed;
    // A stated length that ends before the mark is overruled, since records cannot start inside
    // the descriptors. A larger one is followed, which skips whatever lies between the mark and
    // the records.
    const std::size_t firstRecord = hasEndMark ? std::max(headerLength, descriptorsEnd_ + 1) : headerLength;
    return failed(moveToRecords(firstRecord)) ? failure() : HeaderResult::Ok;
}

// Extends `bytes_` to `end` bytes, which must not be less than it already holds. After a short
// read it keeps just the bytes that came, so its size stays in step with the file's position.
Status HeaderParser::readUpTo(std::size_t end)
{
    const std::size_t start = bytes_.size();
    bytes_.resize(end);
    const std::int64_t count = file_.read(&bytes_[start], end - start);
    readFailed_ = count < 0;
    bytes_.resize(start + std::max<std::int64_t>(count, 0));
    return okIf(bytes_.size() == end);
}

/// Reads up to the end mark or, failing that, to the last place before `headerLength` where it could stand.
Status HeaderParser::findDescriptorsEnd(std::size_t headerLength)
{
    // The mark is looked for only where a descriptor could start, so a 0x0D inside a descriptor
    // does not end the list. With a stated length of 96 and no mark in the standard layout, the
    // places 32 and 64 are passed and the search stops at 96.
    for (std::size_t at = geometry_.fixedHeaderBytes; at <= maxHeaderLength; at += geometry_.descriptorBytes) {
        if (failed(readUpTo(at + 1)))
            break;
        if (bytes_[at] == descriptorsEnd || (at <= headerLength && headerLength < at + geometry_.descriptorBytes)) {
            descriptorsEnd_ = at;
            return Status::Ok;
        }
    }
    return Status::Failed;
}

Status HeaderParser::moveToRecords(std::size_t offset)
{
    // Reading on avoids a seek in the usual case. Going back is needed when more was read than the
    // header has: without an end mark, a header of 96 bytes has had 97 read, and the last one
    // belongs to the first record.
    if (offset >= bytes_.size())
        return readUpTo(offset);
    readFailed_ = failed(file_.seek(offset));
    return okIf(!readFailed_);
}

std::vector<FieldDescriptor> HeaderParser::fields(TextWidth textWidth) const
{
    std::vector<FieldDescriptor> result;
    // Offsets are summed up from the widths, starting behind the deletion flag, so a width read
    // wrongly shifts all fields after it.
    std::size_t offset = deletionFlagBytes;
    for (std::size_t at = geometry_.fixedHeaderBytes; at < descriptorsEnd_; at += geometry_.descriptorBytes) {
        const char* descriptor = &bytes_[at];
        const char type = descriptor[geometry_.nameBytes];
        const char* width = descriptor + geometry_.widthOffset;
        const bool isWide = type == 'C' && textWidth == TextWidth::TwoBytes;
        // The name ends at its first NUL or, if it fills its place, at `nameBytes`. The width byte
        // goes through an unsigned type, as 200 would otherwise turn negative where char is
        // signed.
        result.push_back({.name = {descriptor, qstrnlen(descriptor, geometry_.nameBytes)},
                          .type = type,
                          .offset = offset,
                          .width = isWide ? qFromLittleEndian<quint16>(width) : quint16{static_cast<quint8>(*width)},
                          .flags = geometry_.flagsOffset ? static_cast<std::uint8_t>(descriptor[*geometry_.flagsOffset])
                                                         : std::uint8_t{0}});
        offset += result.back().width;
    }
    return result;
}

HeaderResult HeaderParser::parseDbase2(TableHeader& header)
{
    // The maximum keeps readUpTo() from cutting off bytes that the first attempt has already read
    // beyond 521. With another version byte nothing more is read, and the result stays Malformed.
    if (bytes_.empty() || static_cast<std::uint8_t>(bytes_[0]) != dbase2::version ||
        failed(readUpTo(std::max(bytes_.size(), dbase2::headerBytes))))
        return failure();
    // Replaces all that the first attempt left in `header`, its fields included.
    header = {.version = {dbase2::version},
              .recordLength = qFromLittleEndian<quint16>(&bytes_[dbase2::recordLengthOffset]),
              .fields = {},
              .statedRecordCount = qFromLittleEndian<quint16>(&bytes_[dbase2::countOffset]),
              .recordCount = qFromLittleEndian<quint16>(&bytes_[dbase2::countOffset])};
    std::size_t offset = deletionFlagBytes;
    // After 32 descriptors `at` is 520, the last byte read. If that is no end mark the check below
    // returns, so the index never runs past `bytes_`.
    for (std::size_t at = dbase2::firstDescriptor; bytes_[at] != descriptorsEnd; at += dbase2::descriptorBytes) {
        if (header.fields.size() == dbase2::maxFields)
            return HeaderResult::Malformed;
        const char* descriptor = &bytes_[at];
        header.fields.push_back({.name = {descriptor, qstrnlen(descriptor, dbase2::nameBytes)},
                                 .type = descriptor[dbase2::nameBytes],
                                 .offset = offset,
                                 .width = static_cast<quint8>(descriptor[dbase2::nameBytes + 1]),
                                 .flags = 0});
        offset += header.fields.back().width;
    }
    // Stricter than parse(): here the widths must fill the record even though the end mark was
    // found, since a version byte alone says little.
    if (header.recordLength == 0 || !fillRecord(header.fields, header.recordLength))
        return HeaderResult::Malformed;
    return failed(moveToRecords(dbase2::headerBytes)) ? failure() : HeaderResult::Ok;
}

HeaderResult HeaderParser::failure() const
{
    // Asked first, because a read that fails at once leaves `bytes_` empty as well and would pass
    // for an empty file.
    if (readFailed_)
        return HeaderResult::ReadFailed;
    return bytes_.empty() ? HeaderResult::EmptyFile : HeaderResult::Malformed;
}

} // namespace

// Only Malformed leads to the second attempt: the other failures have nothing to do with the
// layout, and parse() has not sought away from the end of its bytes when it returns Malformed.
HeaderResult readTableHeader(CompressedFileReader& file, Layout layout, TableHeader& header)
{
    HeaderParser parser(file, layout == Layout::Level7 ? level7Geometry : standardGeometry);
    const HeaderResult result = parser.parse(header);
    // FoxBASE writes the version byte of dBase II too, but in the standard layout.
    return result == HeaderResult::Malformed && layout == Layout::Standard ? parser.parseDbase2(header) : result;
}

} // namespace dbf
