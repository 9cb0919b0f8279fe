#pragma once

#include <varnoque/files.h>

#include <functional>
#include <map>

#include <readstat.h>

namespace stat_read {

/// The file as the library gets to see it: through the host's reader, and only for as long as it is wanted.
/// Several parses may read it one after the other.
class ParserInput {
public:
    /// Reads fail as soon as `isWanted` answers false, which ends a parse wherever it is.
    ParserInput(std::unique_ptr<MyReadFile> file, std::function<bool()> isWanted);

    void attachTo(readstat_parser_t& parser);
    /// Shows `value` in place of the file's byte at `offset`.
    void overlayByte(std::int64_t offset, char value) { overlays_[offset] = value; }
    /// The library takes some failed reads for the end of the data, so its result alone is not to be trusted.
    bool hasFailed() const { return failed_; }

    /// Reads where the library does not look, also in the midst of a parse: the library's position stays as it was.
    /// Answers the bytes read, fewer at the end of the file, or -1; a failure here is not the library's.
    std::int64_t readAt(std::int64_t offset, char* buffer, std::size_t count) noexcept;
    std::int64_t size() const { return file_->size(); }

private:
    std::int64_t seek(std::int64_t offset, readstat_io_flags_t origin) noexcept;
    std::int64_t read(char* buffer, std::size_t count) noexcept;
    /// Into the `count` bytes of the file from `start` on, which `buffer` holds.
    [[gnu::noinline]] void showOverlays(std::int64_t start, char* buffer, std::int64_t count) const noexcept;
    std::int64_t readThroughWindow(char* buffer, std::size_t count);
    /// Reads the window anew so that it holds the `count` bytes at the position.
    Status moveWindow(std::size_t count);

    std::unique_ptr<MyReadFile> file_;
    /// The bytes read last. SAS files are also read page by page from their end, which a window that only looks
    /// ahead would read many times over.
    std::vector<char> window_;
    std::int64_t windowStart_ = 0;
    std::int64_t windowEnd_ = 0;
    std::int64_t position_ = 0;
    std::function<bool()> isWanted_;
    std::map<std::int64_t, char> overlays_; ///< by offset
    bool failed_ = false;
};

} // namespace stat_read
