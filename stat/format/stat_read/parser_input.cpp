/*
 * Serves the library's open, seek and read callbacks from one file, through a single window of
 * bytes that readAt shares. A seek only sets a position; the file itself is moved when a read
 * misses the window or is too large for it. Each library read first asks whether the parse is
 * still wanted, and a failure sets a flag that stays set. Overlaid bytes are put into the caller's
 * buffer, not into the window.
 */
#include "stat/format/stat_read/parser_input.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace stat_read {
namespace {

/// The library asks for single pages, rows, and in portable files for single characters.
constexpr std::size_t windowBytes = 256 << 10;

ParserInput& inputOf(void* context)
{
    return *static_cast<ParserInput*>(context);
}

} // namespace

ParserInput::ParserInput(std::unique_ptr<MyReadFile> file, std::function<bool()> isWanted)
    : file_(std::move(file)), window_(windowBytes), isWanted_(std::move(isWanted))
{
}

void ParserInput::attachTo(readstat_parser_t& parser)
{
    // The parser keeps a bare pointer to this object, which must therefore stay in place while the
    // parser reads.
    readstat_set_io_ctx(&parser, this);
    // The path is ignored: opening only rewinds, so each parse starts at byte 0 of the same open
    // file.
    readstat_set_open_handler(&parser, [](const char*, void* context) {
        return static_cast<int>(inputOf(context).seek(0, READSTAT_SEEK_SET));
    });
    readstat_set_close_handler(&parser, [](void*) { return 0; });
    readstat_set_seek_handler(&parser, [](readstat_off_t offset, readstat_io_flags_t origin, void* context) {
        return inputOf(context).seek(offset, origin);
    });
    readstat_set_read_handler(&parser, [](void* buffer, std::size_t count, void* context) {
        return inputOf(context).read(static_cast<char*>(buffer), count);
    });
    readstat_set_update_handler(&parser, [](long, readstat_progress_handler, void*, void*) { return READSTAT_OK; });
}

std::int64_t ParserInput::seek(std::int64_t offset, readstat_io_flags_t origin) noexcept
{
    const std::int64_t base = origin == READSTAT_SEEK_SET ? 0 : origin == READSTAT_SEEK_CUR ? position_ : file_->size();
    // Tested before adding, so that the sum cannot overflow. With base 100, offset -100 gives
    // position 0 and -101 is refused.
    if (offset < -base || offset > std::numeric_limits<std::int64_t>::max() - base)
        return -1;
    position_ = base + offset;
    return position_;
}

std::int64_t ParserInput::read(char* buffer, std::size_t count) noexcept
{
    const std::int64_t start = position_;
    const std::int64_t bytesRead = isWanted_() ? readThroughWindow(buffer, count) : -1;
    if (bytesRead < 0)
        failed_ = true;
    if (!overlays_.empty()) [[unlikely]]
        showOverlays(start, buffer, bytesRead);
    return bytesRead;
}

void ParserInput::showOverlays(std::int64_t start, char* buffer, std::int64_t count) const noexcept
{
    // A failed read comes with count -1, which ends the loop at once. For 10 bytes read from 100,
    // an overlay at 105 changes buffer[5], and one at 110 is left out.
    for (auto at = overlays_.lower_bound(start); at != overlays_.end() && at->first - start < count; ++at)
        buffer[at->first - start] = at->second;
}

std::int64_t ParserInput::readAt(std::int64_t offset, char* buffer, std::size_t count) noexcept
{
    if (offset < 0 || !isWanted_())
        return -1;
    // readThroughWindow works at position_, so the library's own value is set aside and put back,
    // also after a failure.
    const std::int64_t libraryPosition = std::exchange(position_, offset);
    const std::int64_t bytesRead = readThroughWindow(buffer, count);
    position_ = libraryPosition;
    return bytesRead;
}

std::int64_t ParserInput::readThroughWindow(char* buffer, std::size_t count)
{
    const auto wanted = static_cast<std::int64_t>(count);
    // Such a read goes straight into the caller's buffer and leaves the window and its bounds
    // valid.
    if (count >= window_.size()) {
        if (failed(file_->seek(position_)))
            return -1;
        const std::int64_t got = file_->read(buffer, count);
        position_ += std::max<std::int64_t>(got, 0);
        return got;
    }
    const bool isHeld = position_ >= windowStart_ && position_ + wanted <= windowEnd_;
    if (!isHeld && failed(moveWindow(count)))
        return -1;
    const std::int64_t available = std::clamp<std::int64_t>(windowEnd_ - position_, 0, wanted);
    std::copy_n(window_.data() + (position_ - windowStart_), available, buffer);
    position_ += available;
    return available;
}

Status ParserInput::moveWindow(std::size_t count)
{
    const auto size = static_cast<std::int64_t>(window_.size());
    const bool goesBack = position_ < windowStart_;
    // Going back, the window ends where the request ends, so that the bytes before it are held
    // too: 4096 bytes wanted at 1000000 start it at 741952.
    windowStart_ =
        goesBack ? std::max<std::int64_t>(position_ + static_cast<std::int64_t>(count) - size, 0) : position_;
    // Marks the window empty first, so that after a failure its old bytes are not taken for those
    // at the new start.
    windowEnd_ = windowStart_;
    if (failed(file_->seek(windowStart_)))
        return Status::Failed;
    const std::int64_t got = file_->read(window_.data(), window_.size());
    if (got < 0)
        return Status::Failed;
    windowEnd_ = windowStart_ + got;
    return Status::Ok;
}

} // namespace stat_read
