#pragma once

#include <varnoque/status.h>

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class GlobalParameters;
class InputStream;

/// One input file as a stream of bytes, whatever its packaging. The name decides, case-sensitively and in this order:
/// "x.rar" (its first file), "x.gz", "x.zip@entry" or "x.xlsx@entry" or "x.zip" (its first file), "x.Z", a plain
/// file. Folders, and in RAR archives links, are passed over.
class CompressedFileReader {
public:
    /// Opens the file. Only a .gz or .Z file that cannot be opened, and a missing RAR library, are logged.
    /// `randomAccess` tells the host that the caller is going to seek in a plain file.
    CompressedFileReader(const GlobalParameters* globals, const QString& fileName, bool randomAccess);
    ~CompressedFileReader();
    Q_DISABLE_COPY_MOVE(CompressedFileReader)

    bool isOpen() const { return stream_ != nullptr; }
    /// The unpacked size of a zip entry, and otherwise the size on disk: for .gz, .Z and .rar files that says nothing
    /// of how much there is to read. -1 when the file did not open.
    std::int64_t size() const { return size_; }
    /// The part of the file that has been read, from 0 to 1; -1 when it is not open. Any thread may ask.
    float progress() const { return progress_.load(std::memory_order_relaxed); }

    /// Fewer than `count` bytes only at the end of sound data. -1, from then on, when the file is not open, cannot be
    /// read, or is damaged or cut: a short count never hides a failure.
    std::int64_t read(void* buffer, std::size_t count);
    /// Makes the byte at `target` the next to be read; past the end, the next read answers 0. Going back in a packed
    /// file reads it again from its start. After a failure every read fails.
    Status seek(std::uint64_t target);
    void close();

private:
    Status skip(std::uint64_t count);

    const GlobalParameters* globals_;
    QString fileName_;
    bool randomAccess_;
    std::unique_ptr<InputStream> stream_;
    std::int64_t size_ = -1;
    std::uint64_t position_ = 0;
    bool failed_ = false;
    std::atomic<float> progress_ = -1;
};
