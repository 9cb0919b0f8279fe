/*
 * Turns the records of a dBase table into rows of cells. start reads the header, gives the fields
 * that can be converted a converter and allocates the buffer. readRow then has findActiveRecord
 * bring a record to the front of unread_, and converts the bytes that storedBytes cuts out for
 * each field. unread_ is a view of the part of buffer_ that is still to be consumed, and the file
 * is read again once it is empty.
 */
#include "stat/format/dbf/table_reader.h"

#include <varnoque/files.h>

#include <algorithm>

namespace dbf {
namespace {

/// Any other first byte, be it the deletion mark or the end-of-file mark, is that of a record to pass over.
constexpr char activeFlag = ' ';
constexpr std::size_t bitsPerByte = 8;

// Null flags that reach beyond the record count as absent, and the fields are then read at their
// full width. The pointer leads into header.fields.
const FieldDescriptor* findNullFlags(const TableHeader& header)
{
    const auto found = std::ranges::find_if(header.fields, isNullFlags);
    const bool fits = found != header.fields.end() && found->offset + found->width <= header.recordLength;
    return fits ? &*found : nullptr;
}

/// Visual FoxPro gives a bit of its null flags, in the order of the fields, to each field of varying length (it tells
/// that the field holds fewer bytes than its width), and then one to each field that may be null. Answers the first
/// kind, for each field.
std::vector<std::optional<std::size_t>> lengthBitsOf(const TableHeader& header, const FieldDescriptor* nullFlags)
{
    std::vector<std::optional<std::size_t>> bits(header.fields.size());
    if (!nullFlags)
        return bits;
    std::size_t next = 0;
    // A nullable V, a nullable C and a plain Q, in this order, take bits 0 and 1, bit 2, and bit
    // 3. The answer is then 0, nothing, 3.
    for (std::size_t number = 0; number < header.fields.size(); ++number) {
        const FieldDescriptor& field = header.fields[number];
        if (&field == nullFlags)
            continue;
        if (field.type == 'V' || field.type == 'Q') {
            if (next < nullFlags->width * bitsPerByte)
                bits[number] = next;
            ++next;
        }
        if ((field.flags & FieldDescriptor::nullableFlag) != 0)
            ++next;
    }
    return bits;
}

QString describe(const FieldDescriptor& field, const QString& name)
{
    // Both places are filled in one pass, so a "%2" within a field name stays as it is.
    return QString("%1 (%2)").arg(name, QChar::fromLatin1(field.type));
}

} // namespace

QString codePageOf(Encoding encoding)
{
    return encoding == Encoding::System ? currentACPName() : "WINDOWS-1252";
}

TableReader::TableReader(const GlobalParameters& globals, const QString& path, const TableOptions& options,
                         TextDecoder& codePage)
    : globals_(globals), path_(path), options_(options), file_(&globals, path, /*randomAccess=*/true)
{
    context_.codePage = &codePage;
}

HeaderResult TableReader::start()
{
    TableHeader header;
    if (const HeaderResult result = readTableHeader(file_, options_.layout, header); result != HeaderResult::Ok)
        return result;

    // addFieldConverter compares each field with this length, so it must be set before the loop
    // below.
    recordLength_ = header.recordLength;
    recordsLeft_ = header.recordCount;
    statedRecordCount_ = header.statedRecordCount;
    const FieldDescriptor* nullFlags = findNullFlags(header);
    nullFlagsOffset_ = nullFlags ? nullFlags->offset : 0;
    const std::vector<std::optional<std::size_t>> lengthBits = lengthBitsOf(header, nullFlags);
    for (std::size_t number = 0; number < header.fields.size(); ++number) {
        if (failed(addFieldConverter(header.fields[number], header.version, lengthBits[number])))
            return HeaderResult::Malformed;
    }
    // Rounds up to whole records, with at least one: 250 bytes asked for and records of 100 give
    // 300. A full read thus never splits a record.
    bufferBytes_ = (options_.bufferBytes / recordLength_ + 1) * recordLength_;
    buffer_ = std::make_unique_for_overwrite<char[]>(bufferBytes_);

    expectsMemoFile_ = header.version.expectsMemoFile();
    context_.memo = MemoFile::openBeside(&globals_, path_, header.version, {options_.memoInRam, options_.bufferBytes});
    return HeaderResult::Ok;
}

/// Fails for a field that is to be read and lies outside the record.
Status TableReader::addFieldConverter(const FieldDescriptor& field, Version version,
                                      std::optional<std::size_t> lengthBit)
{
    const auto conversion = chooseConversion(field, {options_.layout, options_.encoding, version});
    if (!conversion) {
        if (!isNullFlags(field))
            leftOutFields_.append(describe(field, decodeFieldName(field.name)));
        // This comes before the range check, so a field that gives no column may lie outside the
        // record.
        return Status::Ok;
    }
    // The three lists grow together, so a column has the same index in fields_, names_ and
    // metaData_.
    fields_.push_back({conversion->converter, field.offset, field.width, lengthBit});
    names_.append(decodeFieldName(field.name));
    metaData_.append({conversion->type});
    hasMemoFields_ |= field.type == 'M';
    return okIf(field.offset + field.width <= recordLength_);
}

QString TableReader::decodeFieldName(std::string_view name)
{
    if (options_.encoding == Encoding::Utf8)
        return qStringFromBytes(utf8ToStringCell(name, context_.arena, hasInvalidName_)).trimmed();
    return context_.codePage->decode(name).trimmed();
}

RecordResult TableReader::readRow(Cell* cells)
{
    if (const RecordResult result = findActiveRecord(); result != RecordResult::Row)
        return result;

    context_.arena.reset();
    for (const Field& field : fields_)
        *cells++ = field.converter(context_, storedBytes(field));
    // The record goes only now, because storedBytes reads it at the front of unread_.
    unread_.remove_prefix(recordLength_);
    return context_.memo && context_.memo->hasFailed() ? RecordResult::MemoReadFailed : RecordResult::Row;
}

/// A field of varying length that holds fewer bytes than its width keeps their number in its last byte.
std::string_view TableReader::storedBytes(const Field& field) const
{
    const std::string_view bytes(unread_.data() + field.offset, field.width);
    if (!field.lengthBit || bytes.empty())
        return bytes;
    // Bit 10, for example, is bit 2 of the second byte, counted from the lowest.
    const auto flags = static_cast<unsigned char>(unread_[nullFlagsOffset_ + *field.lengthBit / bitsPerByte]);
    if ((flags >> (*field.lengthBit % bitsPerByte) & 1U) == 0)
        return bytes;
    // With a width of 10, a last byte of 3 gives the first 3 bytes, and one of 200 gives 9, since
    // the last byte is never text. Without the cast, 200 could turn negative where char is signed.
    return bytes.substr(0, std::min<std::size_t>(static_cast<unsigned char>(bytes.back()), bytes.size() - 1));
}

RecordResult TableReader::findActiveRecord()
{
    // Without a count recordsLeft_ is empty, which also differs from 0, so the loop then goes on
    // until the file ends.
    while (globals_.isRunning() && recordsLeft_ != 0) {
        if (unread_.empty()) {
            const std::int64_t count = file_.read(buffer_.get(), bufferBytes_);
            if (count <= 0)
                return count < 0 ? RecordResult::ReadFailed : RecordResult::End;
            unread_ = {buffer_.get(), static_cast<std::size_t>(count)};
        }
        // Passed-over records use up the header's count too.
        if (recordsLeft_)
            --*recordsLeft_;
        const bool isWhole = unread_.size() >= recordLength_;
        recordsFound_ += isWhole ? 1 : 0;
        // An active record stays at the front of unread_ for readRow, which removes it after the
        // conversion.
        if (unread_.front() == activeFlag)
            return isWhole ? RecordResult::Row : RecordResult::CutShort;
        unread_.remove_prefix(std::min(recordLength_, unread_.size()));
    }
    return RecordResult::End;
}

} // namespace dbf
