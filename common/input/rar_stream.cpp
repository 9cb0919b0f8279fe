/*
 * Turns UnRAR's pushed data into a stream that can be pulled. open() reads headers up to the first
 * entry with data and starts a thread that unpacks it; the library hands each chunk to onData(),
 * push() copies it into the ring, and read() takes it out. Both sides share readIndex_, available_
 * and state_ under mutex_ and wake each other through dataReady_ and spaceReady_. The producer
 * ends by setting Complete or Failed, while the destructor sets Abandoned to stop it early.
 */
#include "common/input/rar_stream.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

/// The producer rests while more than this waits to be read.
constexpr std::size_t pendingLimit = 1 << 20;
constexpr int wordBits = 32;

} // namespace

std::unique_ptr<RarStream> RarStream::open(std::shared_ptr<const UnrarBinding> unrar, const QString& fileName)
{
    // Kept in a variable because the request only points to its characters.
    const QByteArray localName = QFile::encodeName(fileName);
    RAROpenArchiveData request{.archiveName = localName.constData(), .openMode = RAR_OM_EXTRACT};
    RarArchive* archive = unrar ? unrar->openArchive(&request) : nullptr;
    if (!archive)
        return nullptr;
    // The stream now owns the archive, so its destructor closes it if start() fails.
    std::unique_ptr<RarStream> stream(new RarStream(std::move(unrar), archive));
    stream->archiveSize_ = QFileInfo(fileName).size();
    return failed(stream->start()) ? nullptr : std::move(stream);
}

RarStream::RarStream(std::shared_ptr<const UnrarBinding> unrar, RarArchive* archive)
    : unrar_(std::move(unrar)), archive_(archive), ring_(std::make_unique_for_overwrite<char[]>(ringBytes))
{
}

RarStream::~RarStream()
{
    {
        // A producer that waits for space wakes up and sees Abandoned; push() then fails and
        // onData() answers RAR_STOP, which ends processFile.
        const std::lock_guard lock(mutex_);
        state_ = State::Abandoned;
    }
    spaceReady_.notify_one();
    // There is no thread if start() failed. Otherwise it uses the archive until it is joined, so
    // closing has to come after this.
    if (thread_.joinable())
        thread_.join();
    unrar_->closeArchive(archive_);
}

Status RarStream::start()
{
    unrar_->setCallback(archive_, onData, reinterpret_cast<std::intptr_t>(this));
    // Archivers often put a folder first; the stream is the first entry that holds data of its own.
    RARHeaderDataEx header;
    for (;;) {
        if (unrar_->readHeader(archive_, &header) != ERAR_SUCCESS)
            return Status::Failed;
        if ((header.flags & RHDF_DIRECTORY) == 0 && header.redirType == FSREDIR_NONE)
            break;
        // The library moves on to the next header only after the current entry has been processed
        // or skipped.
        if (unrar_->processFile(archive_, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS)
            return Status::Failed;
    }
    // Widened before the shift, which would be undefined for 32 bits. A high part of 1 and a low
    // part of 5 give 4294967296 + 5 = 4294967301.
    unpackedSize_ = static_cast<std::int64_t>(std::uint64_t{header.unpackedSizeHigh} << wordBits | header.unpackedSize);
    try {
        thread_ = std::thread(&RarStream::producer, this);
    } catch (const std::system_error&) {
        return Status::Failed;
    }
    return Status::Ok;
}

void RarStream::producer()
{
    // RAR_TEST unpacks and checks the entry without writing a file, and the data still reaches the
    // callback. The mutex is taken only afterwards, as push() locks it during this call.
    const int result = unrar_->processFile(archive_, RAR_TEST, nullptr, nullptr);
    const std::lock_guard lock(mutex_);
    state_ = result == ERAR_SUCCESS ? State::Complete : State::Failed;
    dataReady_.notify_one();
}

/// A request for a password or a further volume is not served, so the entry fails.
int RarStream::onData(unsigned message, std::intptr_t userData, std::intptr_t data, std::intptr_t length)
{
    if (message != UCM_PROCESSDATA)
        return RAR_CONTINUE;
    const std::string_view chunk(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return failed(reinterpret_cast<RarStream*>(userData)->push(chunk)) ? RAR_STOP : RAR_CONTINUE;
}

Status RarStream::push(std::string_view bytes)
{
    std::unique_lock lock(mutex_);
    while (!bytes.empty()) {
        // At most 1 MiB is pending when writing goes on, so at least 4 MiB of the ring are free
        // and `piece` is never 0.
        spaceReady_.wait(lock, [this] { return available_ <= pendingLimit || state_ == State::Abandoned; });
        if (state_ == State::Abandoned)
            return Status::Failed;
        const std::size_t writeIndex = (readIndex_ + available_) % ringBytes;
        // A chunk that meets the end of the ring is split: with 100 bytes left there and 300 to
        // store, 100 are copied now and 200 go to index 0 in the next turn.
        const std::size_t piece = std::min({bytes.size(), ringBytes - available_, ringBytes - writeIndex});
        std::memcpy(ring_.get() + writeIndex, bytes.data(), piece);
        bytes.remove_prefix(piece);
        available_ += piece;
        dataReady_.notify_one();
    }
    return Status::Ok;
}

std::int64_t RarStream::read(void* buffer, std::size_t count)
{
    std::unique_lock lock(mutex_);
    std::size_t done = 0;
    while (done < count) {
        dataReady_.wait(lock, [this] { return available_ > 0 || state_ != State::Unpacking; });
        // Only an empty ring with a finished producer ends the loop; data left over after the
        // finish is still delivered.
        if (available_ == 0)
            break;
        const std::size_t piece = std::min({count - done, available_, ringBytes - readIndex_});
        std::memcpy(static_cast<char*>(buffer) + done, ring_.get() + readIndex_, piece);
        readIndex_ = (readIndex_ + piece) % ringBytes;
        available_ -= piece;
        done += piece;
        if (available_ <= pendingLimit)
            spaceReady_.notify_one();
    }
    delivered_ += static_cast<std::int64_t>(done);
    // The checksum comes after the last byte: a caller that stops there has to learn the verdict now.
    const bool reachedEnd = done < count || delivered_ == unpackedSize_;
    // Waiting data ends this wait too. If an entry yields more than its header announced, the
    // producer may itself be waiting for space and would never set a verdict.
    if (reachedEnd)
        dataReady_.wait(lock, [this] { return available_ > 0 || state_ != State::Unpacking; });
    return reachedEnd && state_ == State::Failed ? -1 : static_cast<std::int64_t>(done);
}
