/*
 * Writes zip packages through minizip and copies entries from one package to another. An entry is
 * opened, written and closed before the next one starts, and close adds the directory at the end.
 * minizip's callbacks share file_ with the writer, and a null file_ is the one mark of failure:
 * either side may set it, and check turns it into the result. copyZipEntry joins a ZipReader to a
 * ZipWriter through CopiedBytes, which an inspector can read from while the copy is made.
 */
#include "common/zip/zip_writer.h"

#include "common/zip/zip_file_layer.h"
#include "common/zip/zip_format.h"

#include <QDate>
#include <QTime>
#include <QtEndian>

#include <array>

using namespace zip_format;

namespace {

/// minizip counts in 32 bits.
constexpr std::size_t maxWriteBytes = 1 << 30;
constexpr std::size_t copyBlockBytes = 1 << 20;
/// Below this size an entry stays under 4 GiB even if deflating makes it grow.
constexpr std::uint64_t surelySmallBytes = std::uint64_t{3} << 30;

constexpr std::uint16_t growthHintFieldId = 0xA220;
constexpr std::uint16_t growthHintSignature = 0xA028;
constexpr std::uint16_t zip64SizesBytes = 2 * sizeof(std::uint64_t);

// The type of each argument sets its width, so pass fixed-width integers: zip64Version, a 16-bit
// 45, becomes the two bytes 2D 00. The fold writes them from left to right.
template <typename... Integers>
std::string littleEndian(Integers... values)
{
    std::string bytes((sizeof(values) + ...), '\0');
    char* out = bytes.data();
    ((qToLittleEndian(values, out), out += sizeof(values)), ...);
    return bytes;
}

/// The padding that Office itself puts into local headers, here just long enough to give way to Zip64 sizes.
/// A Zip64 field in every header would make some Office versions repair the package.
std::string growthHintField()
{
    // These 6 bytes are filled up with zeros to 4 + 16 = 20, exactly the length of the Zip64 field
    // that markZip64 may put in their place.
    std::string field = littleEndian(growthHintFieldId, zip64SizesBytes, growthHintSignature);
    field.resize(fieldHeaderBytes + zip64SizesBytes);
    return field;
}

// Leaves the file positioned behind the written bytes, so the caller has to seek back to the end.
Status writeAt(MyWriteFile& file, std::int64_t offset, std::string_view bytes)
{
    return failed(file.seek(offset)) ? Status::Failed : file.write(bytes.data(), bytes.size());
}

bool isRealDosDate(std::uint32_t dosDate)
{
    using namespace dos_date;
    // The bit fields can hold values that no calendar or clock has: month 0, or 30 half-seconds,
    // which make 60 seconds. The Qt checks refuse those.
    const auto field = [dosDate](unsigned shift, std::uint32_t mask) {
        return static_cast<int>(dosDate >> shift & mask);
    };
    return QDate::isValid(firstYear + field(yearShift, yearMask), field(monthShift, monthMask),
                          field(dayShift, dayMask)) &&
           QTime::isValid(field(hourShift, hourMask), field(minuteShift, minuteMask), 2 * field(0, halfSecondsMask));
}

/// minizip would turn a date of zero into day 0 of January 1980.
zip_fileinfo copyZipFileInfo(const ZipEntryAttributes& attributes)
{
    return {.dosDate = isRealDosDate(attributes.dosDate) ? attributes.dosDate : dos_date::earliest,
            .internal_fa = attributes.internal,
            .external_fa = attributes.external};
}

} // namespace

std::unique_ptr<ZipWriter> ZipWriter::create(const GlobalParameters* globals, const QString& fileName)
{
    std::unique_ptr<MyWriteFile> file = zipOpenWriteFile(globals, fileName);
    if (!file)
        return nullptr;
    std::unique_ptr<ZipWriter> package(new ZipWriter(std::move(file)));
    return package->handle_ ? std::move(package) : nullptr;
}

// minizip keeps the address of file_, so file_ must be declared before handle_ and the writer must
// never move.
ZipWriter::ZipWriter(std::unique_ptr<MyWriteFile> file) : file_(std::move(file)), handle_(zipOpen(file_)) {}

ZipWriter::~ZipWriter()
{
    // With the file gone first, the directory that zipClose tries to write is dropped, while
    // minizip's memory is still freed. After close() both members are null already.
    file_.reset();
    zipClose(handle_, nullptr);
}

Status ZipWriter::openEntry(const std::string& name, const ZipEntryAttributes& attributes)
{
    return startEntry(name, attributes, {});
}

Status ZipWriter::openLargeEntry(const std::string& name, const ZipEntryAttributes& attributes)
{
    return startEntry(name, attributes, growthHintField());
}

Status ZipWriter::startEntry(const std::string& name, const ZipEntryAttributes& attributes, std::string_view localExtra)
{
    if (!file_)
        return Status::Failed;
    headerOffset_ = file_->tell();
    // The data follows the 30 fixed bytes, the name and the extra field. A header at offset 0 with
    // a name of 8 bytes puts it at 38, or at 58 with the growth hint of 20 bytes.
    dataOffset_ = headerOffset_ + static_cast<std::int64_t>(local_header::bytes + name.size() + localExtra.size());
    entryBytes_ = 0;
    mayBeLarge_ = !localExtra.empty();

    const zip_fileinfo info = copyZipFileInfo(attributes);
    // Negative window bits give raw deflate data without a zlib header, as zip entries need. With
    // zip64 at 0 minizip reserves no Zip64 field in the local header, which leaves that to
    // markZip64.
    const int result = zipOpenNewFileInZip4_64(
        handle_, name.c_str(), &info, localExtra.data(), static_cast<uInt>(localExtra.size()),
        /*extrafield_global=*/nullptr, 0, /*comment=*/nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, /*raw=*/0, -MAX_WBITS,
        DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, /*password=*/nullptr, 0, attributes.versionMadeBy,
        attributes.utf8Name ? utf8NameFlag : 0, /*zip64=*/0);
    return check(result == ZIP_OK);
}

Status ZipWriter::write(std::string_view bytes)
{
    int result = ZIP_OK;
    // minizip reports success even when the file failed, so file_ is tested before each piece as
    // well.
    for (std::size_t done = 0; done < bytes.size() && file_ && result == ZIP_OK; done += maxWriteBytes) {
        const std::string_view piece = bytes.substr(done, maxWriteBytes);
        result = zipWriteInFileInZip(handle_, piece.data(), static_cast<unsigned>(piece.size()));
    }
    // Counts unpacked bytes, which markZip64 compares with its limit and stores.
    entryBytes_ += bytes.size();
    return check(result == ZIP_OK);
}

/// The flush keeps the cache of a network drive from holding more than one entry.
Status ZipWriter::closeEntry()
{
    // Closing writes out what deflate still held back, so the file may fail only here. That is why
    // file_ is tested again before markZip64 uses it.
    return check(zipCloseFileInZip(handle_) == ZIP_OK && file_ && !failed(markZip64()) && !failed(file_->flush()));
}

/// minizip gives a large entry its sizes in the directory, but in the local header only if told from the start.
Status ZipWriter::markZip64()
{
    const std::int64_t end = file_->tell();
    const auto packedBytes = static_cast<std::uint64_t>(end - dataOffset_);
    // A size of 4294967295 already needs Zip64, since that value is the marker; 4294967294 still
    // fits the plain header.
    if (std::max(entryBytes_, packedBytes) < zip64Marker)
        return Status::Ok;

    const std::string field = littleEndian(zip64FieldId, zip64SizesBytes, entryBytes_, packedBytes);
    // An entry opened without the hint has no room for the field and fails before anything is
    // overwritten. Otherwise the version, both 32-bit sizes and the hint, the last 20 bytes before
    // the data, are replaced. The final seek matters: the next entry's header is written wherever
    // the file stands.
    return okIf(
        mayBeLarge_ && !failed(writeAt(*file_, headerOffset_ + local_header::versionAt, littleEndian(zip64Version))) &&
        !failed(writeAt(*file_, headerOffset_ + local_header::sizesAt, littleEndian(zip64Marker, zip64Marker))) &&
        !failed(writeAt(*file_, dataOffset_ - std::ssize(field), field)) && !failed(file_->seek(end)));
}

Status ZipWriter::addEntry(const std::string& name, std::string_view bytes, const ZipEntryAttributes& attributes)
{
    return okIf(!failed(openEntry(name, attributes)) && !failed(write(bytes)) && !failed(closeEntry()));
}

Status ZipWriter::close()
{
    // The handle is given up whatever the result, so that the destructor cannot close it twice.
    const int result = zipClose(std::exchange(handle_, nullptr), nullptr);
    // zipClose returns ZIP_OK even if the directory was dropped, so file_ has to be tested after
    // it.
    const bool complete = result == ZIP_OK && file_ && !failed(file_->close(nullptr, 0));
    file_.reset();
    return okIf(complete);
}

Status ZipWriter::check(bool succeeded)
{
    if (!succeeded)
        file_.reset();
    // The answer depends on file_, not on `succeeded`, so a failure that only a callback noticed
    // is reported too.
    return okIf(file_ != nullptr);
}

namespace {

/// The bytes of an entry that is being copied: each block is written to the copy as it is read.
class CopiedBytes final : public TokenizerInput {
public:
    CopiedBytes(ZipWriter& output, ZipReader& input, const std::function<bool()>& goOn)
        : output_(output), input_(input), goOn_(goOn)
    {
    }

    std::int64_t read(void* buffer, std::size_t maxBytes) override
    {
        // A failure is final: an inspector that reads on after one cannot resume the copy.
        if (result_ != ZipCopyResult::Done)
            return -1;
        // An empty entry is read once all the same: the read that reaches the end checks the entry.
        if (hasRead_ && input_.position() == input_.entrySize())
            return 0;
        if (goOn_ && !goOn_())
            return fail(ZipCopyResult::Stopped);
        hasRead_ = true;
        // The cap makes goOn_ come up at least once per MiB, however large the reader's buffer is.
        const std::int64_t count = input_.read(buffer, std::min(maxBytes, copyBlockBytes));
        if (count < 0)
            return fail(ZipCopyResult::CannotRead);
        if (failed(output_.write({static_cast<const char*>(buffer), static_cast<std::size_t>(count)})))
            return fail(ZipCopyResult::CannotWrite);
        return count;
    }

    /// Copies what nobody has read yet.
    ZipCopyResult finish()
    {
        // For an empty entry the block is empty, yet the first read still runs and checks the
        // entry. If the inspector has read everything, read returns 0 at once; if it met a
        // failure, -1. Either way result_ tells how the copy went.
        std::string block(std::min<std::uint64_t>(input_.entrySize() - input_.position(), copyBlockBytes), '\0');
        while (read(block.data(), block.size()) > 0) {
        }
        return result_;
    }

private:
    std::int64_t fail(ZipCopyResult result)
    {
        result_ = result;
        return -1;
    }

    ZipWriter& output_;
    ZipReader& input_;
    // Only a reference, so this object must not outlive the copyZipEntry call that was given the
    // function.
    const std::function<bool()>& goOn_;
    bool hasRead_ = false;
    ZipCopyResult result_ = ZipCopyResult::Done;
};

} // namespace

ZipCopyResult copyZipEntry(ZipWriter& output, ZipReader& input, const ZipEntry& entry,
                           const std::function<bool()>& goOn, const ZipCopyInspector& inspect)
{
    // The source is opened first, so an entry that cannot be opened leaves no trace in the output.
    if (failed(input.openEntry(entry)))
        return ZipCopyResult::CannotRead;
    // The reader never delivers more than entry.size, so the stated size is enough to decide
    // whether the header needs room to grow.
    if (failed(entry.size < surelySmallBytes ? output.openEntry(entry.name, entry.attributes)
                                             : output.openLargeEntry(entry.name, entry.attributes)))
        return ZipCopyResult::CannotWrite;

    CopiedBytes bytes(output, input, goOn);
    if (inspect)
        inspect(bytes);
    const ZipCopyResult result = bytes.finish();
    // The entry is not closed here, so after a failed or stopped copy the output holds an
    // unfinished one.
    if (result != ZipCopyResult::Done)
        return result;
    return failed(output.closeEntry()) ? ZipCopyResult::CannotWrite : ZipCopyResult::Done;
}
