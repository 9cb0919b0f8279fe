/*
 * Connects minizip's I/O callbacks to the host's file classes, and opens package files with a
 * cache in front on network drives. unzOpen and zipOpen hand over the caller's object as the
 * opaque value, zipAdoptFile returns it as the stream, and the callbacks cast it back. Reading
 * passes a MyReadFile, writing the owner's unique_ptr itself, so the two sets of callbacks must
 * not be mixed.
 */
#include "common/zip/zip_file_layer.h"

#include "common/output/output_file.h"
#include "common/zip/net_drive_write_cache.h"

namespace {

constexpr std::size_t netDriveReadBlockBytes = 65536;

MyReadFile& reader(voidpf stream)
{
    return *static_cast<MyReadFile*>(stream);
}

// The stream is the address of the owner's pointer, so the owner sees at once when a callback
// resets it.
std::unique_ptr<MyWriteFile>& writer(voidpf stream)
{
    return *static_cast<std::unique_ptr<MyWriteFile>*>(stream);
}

/// The file is open already: it travels as the opaque value.
voidpf zipAdoptFile(voidpf opaque, const void*, int)
{
    return opaque;
}

int zipLeaveFile(voidpf, voidpf)
{
    return 0;
}

int zipNoError(voidpf, voidpf)
{
    return 0;
}

// A failed read counts as 0 bytes: a negative result would become a huge count in the unsigned
// return type.
uLong zipReadFile(voidpf, voidpf stream, void* buffer, uLong count)
{
    return static_cast<uLong>(std::max<std::int64_t>(reader(stream).read(buffer, count), 0));
}

ZPOS64_T zipTellFile(voidpf, voidpf stream)
{
    return static_cast<ZPOS64_T>(reader(stream).tell());
}

long zipSeekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    MyReadFile& file = reader(stream);
    // Unsigned addition wraps, so a step back works: -4 arrives as 2^64 - 4, and with a file size
    // of 100 the sum is 96.
    if (origin != ZLIB_FILEFUNC_SEEK_SET)
        offset += static_cast<ZPOS64_T>(origin == ZLIB_FILEFUNC_SEEK_END ? file.size() : file.tell());
    const auto target = static_cast<std::int64_t>(offset);
    return target < 0 || failed(file.seek(target)) ? -1 : 0;
}

/// minizip takes the end of the file for a zero byte unless this says otherwise, and a directory is never cut short.
int zipReadError(voidpf, voidpf)
{
    return 1;
}

uLong zipWriteFile(voidpf, voidpf stream, const void* bytes, uLong count)
{
    std::unique_ptr<MyWriteFile>& file = writer(stream);
    // The full count is returned even after a failure, so whoever drives minizip has to look at
    // `file` to learn of one.
    if (file && count > 0 && failed(file->write(bytes, count)))
        file.reset();
    return count;
}

ZPOS64_T zipTellWriteFile(voidpf, voidpf stream)
{
    const std::unique_ptr<MyWriteFile>& file = writer(stream);
    return file ? static_cast<ZPOS64_T>(file->tell()) : 0;
}

// The origin is ignored: the position counts from the start of the file.
long zipSeekWriteFile(voidpf, voidpf stream, ZPOS64_T position, int)
{
    std::unique_ptr<MyWriteFile>& file = writer(stream);
    if (file && failed(file->seek(static_cast<std::int64_t>(position))))
        file.reset();
    return 0;
}

} // namespace

std::unique_ptr<MyReadFile> zipOpenReadFile(const GlobalParameters* globals, const QString& name)
{
    std::unique_ptr<MyReadFile> file = MyReadFile::newMyReadFile(globals, name, true, true);
    if (file && OrskFileInfo::isNetDrive(name))
        return std::make_unique<MyReadFileCached>(std::move(file), netDriveReadBlockBytes);
    return file;
}

std::unique_ptr<MyWriteFile> zipOpenWriteFile(const GlobalParameters* globals, const QString& name)
{
    std::unique_ptr<MyWriteFile> file = openOutputFile(globals, name);
    if (file && OrskFileInfo::isNetDrive(name))
        return std::make_unique<NetDriveWriteCache>(std::move(file));
    return file;
}

unzFile unzOpen(MyReadFile& file)
{
    zlib_filefunc64_def callbacks{.zopen64_file = zipAdoptFile,
                                  .zread_file = zipReadFile,
                                  .ztell64_file = zipTellFile,
                                  .zseek64_file = zipSeekFile,
                                  .zclose_file = zipLeaveFile,
                                  .zerror_file = zipReadError,
                                  .opaque = &file};
    return unzOpen2_64("", &callbacks);
}

zipFile zipOpen(std::unique_ptr<MyWriteFile>& file)
{
    // The opaque value is the address of `file`, not of the MyWriteFile, so the unique_ptr must
    // stay in place while the handle lives.
    zlib_filefunc64_def callbacks{.zopen64_file = zipAdoptFile,
                                  .zwrite_file = zipWriteFile,
                                  .ztell64_file = zipTellWriteFile,
                                  .zseek64_file = zipSeekWriteFile,
                                  .zclose_file = zipLeaveFile,
                                  .zerror_file = zipNoError,
                                  .opaque = &file};
    return zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &callbacks);
}
