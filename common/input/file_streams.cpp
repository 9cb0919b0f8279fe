/*
 * Adapts the host's file reader, zlib and the zip reader to the InputStream interface. Each open
 * function builds its stream only after the underlying file has been opened, so the streams use
 * their handles without testing them for null, and each stream owns its handle. Only the plain
 * stream passes seeks on; the gzip and zip streams keep the default that refuses, and their user
 * has to read forward or open the file anew.
 */
#include "common/input/file_streams.h"

#include "common/zip/zip_reader.h"

#include <varnoque/files.h>

#include <QFile>
#include <QFileInfo>

#include <zlib.h>

namespace {

class PlainStream final : public InputStream {
public:
    // The members are initialised in the order of their declaration, so file_ is set by the time
    // its size is asked; the parameter is empty by then.
    explicit PlainStream(std::unique_ptr<MyReadFile> file) : file_(std::move(file)), size_(file_->size()) {}

    std::int64_t read(void* buffer, std::size_t count) override { return file_->read(buffer, count); }
    std::int64_t size() const override { return size_; }
    std::int64_t consumed() const override { return file_->tell(); }
    Status seek(std::int64_t position) override { return file_->seek(position); }

private:
    std::unique_ptr<MyReadFile> file_;
    std::int64_t size_;
};

class GzipStream final : public InputStream {
public:
    // zlib accepts a buffer size only before the first read, hence the call in the constructor.
    GzipStream(gzFile file, std::int64_t size) : file_(file, gzclose), size_(size) { gzbuffer(file, bufferBytes); }

    std::int64_t read(void* buffer, std::size_t count) override
    {
        const std::size_t done = gzfread(buffer, 1, count, file_.get());
        // zlib answers a short count for a cut file, and tells so only when asked.
        int error = Z_OK;
        if (done < count)
            gzerror(file_.get(), &error);
        // Bytes unpacked before the damage are not reported: if a cut file yields 60 of 100
        // requested bytes, the answer is -1.
        return error == Z_OK ? static_cast<std::int64_t>(done) : -1;
    }
    std::int64_t size() const override { return size_; }
    // The offset counts compressed bytes, the same unit as size_, and leaves out input that zlib
    // has buffered but not used.
    std::int64_t consumed() const override { return gzoffset(file_.get()); }

private:
    static constexpr unsigned bufferBytes = 1 << 16;

    std::unique_ptr<gzFile_s, decltype(&gzclose)> file_;
    std::int64_t size_;
};

class ZipStream final : public InputStream {
public:
    explicit ZipStream(std::unique_ptr<ZipReader> package) : package_(std::move(package)) {}

    std::int64_t read(void* buffer, std::size_t count) override { return package_->read(buffer, count); }
    std::int64_t size() const override { return static_cast<std::int64_t>(package_->entrySize()); }
    std::int64_t consumed() const override { return static_cast<std::int64_t>(package_->position()); }

private:
    std::unique_ptr<ZipReader> package_;
};

} // namespace

std::unique_ptr<InputStream> openPlainStream(const GlobalParameters* globals, const QString& name, bool randomAccess)
{
    std::unique_ptr<MyReadFile> file = MyReadFile::newMyReadFile(globals, name, true, randomAccess);
    return file ? std::make_unique<PlainStream>(std::move(file)) : nullptr;
}

std::unique_ptr<InputStream> openGzipStream(const QString& name)
{
    const QFileInfo info(name);
    // On Linux a folder can be opened for reading and only the reads fail, so it is ruled out
    // beforehand. The "e" keeps the descriptor from being inherited by programs that the process
    // executes.
    gzFile file = info.isDir() ? nullptr : gzopen(QFile::encodeName(name).constData(), "rbe");
    return file ? std::make_unique<GzipStream>(file, info.size()) : nullptr;
}

std::unique_ptr<InputStream> openZipStream(const GlobalParameters* globals, const QString& packageName,
                                           const QString& entryName)
{
    std::unique_ptr<ZipReader> package = ZipReader::open(globals, packageName);
    if (!package)
        return nullptr;
    const ZipEntry* entry = entryName.isEmpty() ? package->firstFile() : package->locate(entryName);
    // The entry is opened before the package moves into the stream, because ZipStream itself only
    // reads.
    if (!entry || failed(package->openEntry(*entry)))
        return nullptr;
    return std::make_unique<ZipStream>(std::move(package));
}
