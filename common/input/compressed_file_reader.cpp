/*
 * Chooses a stream by the ending of a file name and wraps it, so that position, progress and
 * failure are handled alike whatever the packaging. The constructor opens the stream; read() then
 * advances position_ and publishes progress_, and once a read has failed it answers -1 without
 * asking the stream again. seek() first asks the stream itself and otherwise reads forward,
 * reopening the file by name when the target lies behind. Only progress_ is atomic, so the other
 * members must not be used by two threads at once.
 */
#include "common/input/compressed_file_reader.h"

#include "common/input/file_streams.h"
#include "common/input/rar_stream.h"
#include "common/input/z_file_reader.h"

#include <varnoque/main_ui.h>

#include <limits>

namespace {

constexpr std::size_t skipBlockBytes = 1 << 16;

/// The position of the '@' between a package's name and an entry's; -1 when there is none.
qsizetype entrySeparator(const QString& name)
{
    for (const QStringView marker : {QStringView(u".zip@"), QStringView(u".xlsx@")}) {
        if (const qsizetype at = name.indexOf(marker); at >= 0)
            return at + marker.size() - 1;
    }
    return -1;
}

std::unique_ptr<InputStream> loggingFailure(std::unique_ptr<InputStream> stream, const QString& name)
{
    if (!stream)
        MainUI::addLog(LogLevel::Error, QString("Cannot open file '%1' for read.").arg(name));
    return stream;
}

std::unique_ptr<InputStream> openStream(const GlobalParameters* globals, const QString& name, bool randomAccess)
{
    if (name.isEmpty())
        return nullptr;
    if (name.endsWith(u".rar"))
        return RarStream::open(UnrarBinding::load(), name);
    if (name.endsWith(u".gz"))
        return loggingFailure(openGzipStream(name), name);
    if (const qsizetype at = entrySeparator(name); at >= 0)
        return openZipStream(globals, name.left(at), name.mid(at + 1));
    if (name.endsWith(u".zip"))
        return openZipStream(globals, name, {});
    if (name.endsWith(u".Z"))
        return loggingFailure(ZFileReader::open(MyReadFile::newMyReadFile(globals, name, true, false)), name);
    return openPlainStream(globals, name, randomAccess);
}

} // namespace

CompressedFileReader::CompressedFileReader(const GlobalParameters* globals, const QString& fileName, bool randomAccess)
    : globals_(globals), fileName_(fileName), randomAccess_(randomAccess),
      stream_(openStream(globals, fileName, randomAccess))
{
    // A stream that reports a negative size counts as not open, which leaves size_ and progress_
    // at -1.
    if (stream_ && stream_->size() < 0)
        stream_.reset();
    if (stream_) {
        size_ = stream_->size();
        progress_ = 0;
    }
}

CompressedFileReader::~CompressedFileReader() = default;

std::int64_t CompressedFileReader::read(void* buffer, std::size_t count)
{
    const std::int64_t done = stream_ && !failed_ ? stream_->read(buffer, count) : -1;
    if (done < 0) {
        failed_ = true;
        return -1;
    }
    position_ += static_cast<std::uint64_t>(done);
    const auto total = static_cast<float>(stream_->total());
    // A total of 0 cannot be divided by, so such a file counts as read completely.
    progress_.store(total > 0 ? std::min(static_cast<float>(stream_->consumed()) / total, 1.0F) : 1.0F,
                    std::memory_order_relaxed);
    return done;
}

Status CompressedFileReader::seek(std::uint64_t target)
{
    if (!stream_ || failed_)
        return Status::Failed;
    // The stream takes a signed position; a larger target is not passed on but left to skipping.
    if (target <= std::numeric_limits<std::int64_t>::max() &&
        !failed(stream_->seek(static_cast<std::int64_t>(target)))) {
        position_ = target;
        return Status::Ok;
    }
    // Skipping only goes forward. From position 500, a target of 200 reopens the file and skips
    // 200 bytes, while a target of 800 skips 300 in the open stream.
    if (target < position_) {
        stream_ = openStream(globals_, fileName_, randomAccess_);
        position_ = 0;
    }
    return stream_ ? skip(target - position_) : Status::Failed;
}

Status CompressedFileReader::skip(std::uint64_t count)
{
    std::vector<char> block(std::min<std::uint64_t>(count, skipBlockBytes));
    while (count > 0) {
        const std::int64_t done = read(block.data(), std::min<std::uint64_t>(count, block.size()));
        // Meeting the end of the data early is no failure of the seek.
        if (done <= 0)
            return okIf(done == 0);
        count -= static_cast<std::uint64_t>(done);
    }
    return Status::Ok;
}

void CompressedFileReader::close()
{
    stream_.reset();
    progress_ = -1;
}
