#include "stat/format/stat_read/parser_input.h"

namespace stat_read {
namespace {

/// The library asks for single rows, and in portable files for single characters.
constexpr std::size_t cacheBytes = 64 << 10;

ParserInput& inputOf(void* context)
{
    return *static_cast<ParserInput*>(context);
}

} // namespace

ParserInput::ParserInput(std::unique_ptr<MyReadFile> file, std::function<bool()> isWanted)
    : file_(std::move(file), cacheBytes), isWanted_(std::move(isWanted))
{
}

void ParserInput::attachTo(readstat_parser_t& parser)
{
    readstat_set_io_ctx(&parser, this);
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
    const std::int64_t base = origin == READSTAT_SEEK_SET   ? 0
                              : origin == READSTAT_SEEK_CUR ? file_.tell()
                                                            : file_.size();
    if (offset < -base || offset > std::numeric_limits<std::int64_t>::max() - base)
        return -1;
    return failed(file_.seek(base + offset)) ? -1 : base + offset;
}

std::int64_t ParserInput::read(char* buffer, std::size_t count) noexcept
{
    const std::int64_t start = file_.tell();
    const std::int64_t bytesRead = isWanted_() ? file_.read(buffer, count) : -1;
    if (bytesRead < 0)
        failed_ = true;
    else if (overlay_.offset >= start && overlay_.offset - start < bytesRead)
        buffer[overlay_.offset - start] = overlay_.value;
    return bytesRead;
}

} // namespace stat_read
