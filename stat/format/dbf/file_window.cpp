/*
 * Serves stretches of a file out of one buffer that slides along with the requests. A request
 * beyond what is held moves the buffer's start to its offset, keeping any overlap, and then reads
 * on at the end. Once the file is closed, requests are only cut out of the buffer.
 */
#include "stat/format/dbf/file_window.h"

#include <algorithm>

namespace dbf {

FileWindow::FileWindow(const GlobalParameters* globals, const QString& path, std::size_t chunkBytes)
    : file_(globals, path, /*randomAccess=*/true), chunkBytes_(chunkBytes)
{
}

void FileWindow::holdWholeFile()
{
    extendTo(bytes_.max_size());
    file_.close();
}

std::string_view FileWindow::from(std::uint64_t offset, std::size_t count)
{
    const bool isHeld = offset >= start_ && offset - start_ + count <= bytes_.size();
    if (!isHeld && file_.isOpen()) {
        moveTo(offset);
        extendTo(count);
    }
    return std::string_view(bytes_).substr(std::min<std::uint64_t>(offset - start_, bytes_.size()));
}

void FileWindow::moveTo(std::uint64_t offset)
{
    // An offset right at the end of the buffer counts too: nothing is kept, but no seek is needed.
    if (offset >= start_ && offset - start_ <= bytes_.size()) {
        bytes_.erase(0, offset - start_);
    } else {
        bytes_.clear();
        failed_ |= failed(file_.seek(offset));
    }
    start_ = offset;
}

void FileWindow::extendTo(std::size_t size)
{
    constexpr std::size_t smallestRead = 4096;
    while (bytes_.size() < size) {
        const std::size_t held = bytes_.size();
        // Doubling keeps a wrong length cheap on a short file: with a large chunk size, 20000
        // bytes are read as 4096, 4096, 8192 and 4096.
        const std::size_t wanted = std::max(std::min({size - held, held, chunkBytes_}), smallestRead);
        bytes_.resize(held + wanted);
        const std::int64_t count = file_.read(&bytes_[held], wanted);
        failed_ |= count < 0;
        bytes_.resize(held + std::max<std::int64_t>(count, 0));
        if (bytes_.size() < held + wanted)
            return;
    }
}

} // namespace dbf
