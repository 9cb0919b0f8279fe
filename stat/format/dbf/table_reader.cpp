#include "stat/format/dbf/table_reader.h"

#include <varnoque/files.h>

namespace dbf {
namespace {

/// Any other first byte, be it the deletion mark or the end-of-file mark, is that of a record to pass over.
constexpr char activeFlag = ' ';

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

    recordLength_ = header.recordLength;
    recordsLeft_ = header.recordCount;
    for (const FieldDescriptor& field : header.fields) {
        if (failed(addFieldConverter(field, header.version)))
            return HeaderResult::Malformed;
    }
    bufferBytes_ = (options_.bufferBytes / recordLength_ + 1) * recordLength_;
    buffer_ = std::make_unique_for_overwrite<char[]>(bufferBytes_);

    expectsMemoFile_ = header.version.expectsMemoFile();
    context_.memo = MemoFile::openBeside(&globals_, path_, header.version, {options_.memoInRam, options_.bufferBytes});
    return HeaderResult::Ok;
}

/// Fails for a field that is to be read and lies outside the record.
Status TableReader::addFieldConverter(const FieldDescriptor& field, Version version)
{
    const auto conversion = chooseConversion(field, {options_.layout, options_.encoding, version});
    if (!conversion)
        return Status::Ok;
    fields_.push_back({conversion->converter, field.offset, field.width});
    names_.append(decodeFieldName(field.name));
    metaData_.append({conversion->type});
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
        *cells++ = field.converter(context_, {unread_.data() + field.offset, field.width});
    unread_.remove_prefix(recordLength_);
    return context_.memo && context_.memo->hasFailed() ? RecordResult::MemoReadFailed : RecordResult::Row;
}

RecordResult TableReader::findActiveRecord()
{
    while (globals_.isRunning() && recordsLeft_ != 0) {
        if (unread_.empty()) {
            const std::int64_t count = file_.read(buffer_.get(), bufferBytes_);
            if (count <= 0)
                return count < 0 ? RecordResult::ReadFailed : RecordResult::End;
            unread_ = {buffer_.get(), static_cast<std::size_t>(count)};
        }
        if (recordsLeft_)
            --*recordsLeft_;
        if (unread_.front() == activeFlag)
            return unread_.size() < recordLength_ ? RecordResult::CutShort : RecordResult::Row;
        unread_.remove_prefix(std::min(recordLength_, unread_.size()));
    }
    return RecordResult::End;
}

} // namespace dbf
