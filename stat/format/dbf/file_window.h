#pragma once

#include "common/input/compressed_file_reader.h"

#include <string>
#include <string_view>

namespace dbf {

/// The part of a file that was looked at last. Looking on from there never goes back in the file, which would mean
/// unpacking it again from its start, and memory is taken only for bytes that the file really has.
class FileWindow {
public:
    /// The window grows by at most `chunkBytes` at a time.
    FileWindow(const GlobalParameters* globals, const QString& path, std::size_t chunkBytes);

    bool isOpen() const { return file_.isOpen(); }
    bool hasFailed() const { return failed_; }

    /// Takes in the whole file and closes it. Only for a window that has not yet moved from the file's start.
    void holdWholeFile();
    /// The bytes from `offset` on: at least `count`, unless the file ends or fails before. Valid until the next call.
    std::string_view from(std::uint64_t offset, std::size_t count);

private:
    void moveTo(std::uint64_t offset);
    void extendTo(std::size_t size);

    CompressedFileReader file_;
    std::size_t chunkBytes_;
    std::uint64_t start_ = 0;
    std::string bytes_; ///< ends at the file's read position
    bool failed_ = false;
};

} // namespace dbf
