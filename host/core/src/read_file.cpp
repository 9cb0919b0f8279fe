/*
 * Reads files through a block cache laid over plain system calls. newMyReadFile() opens the file,
 * notes it as an input of the graph and wraps the unbuffered reader in MyReadFileCached. The
 * cached reader keeps its own position and moves the inner one only when it has to fetch data.
 * Both readers return the number of bytes read, or -1 on failure.
 */
#include "descriptor.h"
#include "paths.h"

#include <varnoque/files.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

constexpr std::size_t sequentialBlockBytes = std::size_t{64} << 10;
constexpr std::size_t randomBlockBytes = std::size_t{8} << 10;

class UnbufferedReadFile final : public MyReadFile {
public:
    UnbufferedReadFile(Descriptor descriptor, std::int64_t size) : descriptor_(std::move(descriptor)), size_(size) {}

    // Nothing was written through this descriptor, so the result of closing it is dropped.
    void close() override { static_cast<void>(descriptor_.close()); }
    bool ready() const override { return descriptor_.isOpen(); }
    std::int64_t tell() const override { return position_; }
    std::int64_t size() const override { return size_; }

    Status seek(std::int64_t position) override
    {
        // Staying in place works on a pipe too.
        if (position != position_ && ::lseek(descriptor_.get(), position, SEEK_SET) < 0)
            return Status::Failed;
        position_ = position;
        return Status::Ok;
    }

    std::int64_t read(void* buffer, std::size_t count) override
    {
        std::size_t done = 0;
        // One system call may deliver less than asked, as pipes often do. The loop goes on, so a
        // short count means the end of the input; an error gives -1 even if some bytes have
        // arrived, and position_ then includes them.
        while (done < count) {
            const ssize_t got = uninterrupted(
                [&] { return ::read(descriptor_.get(), static_cast<char*>(buffer) + done, count - done); });
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            done += got;
            position_ += got;
        }
        return static_cast<std::int64_t>(done);
    }

private:
    Descriptor descriptor_;
    std::int64_t size_;
    std::int64_t position_ = 0;
};

} // namespace

MyReadFile::~MyReadFile() = default;

std::unique_ptr<MyReadFile> MyReadFile::newMyReadFile(const GlobalParameters* globals, const QString& name,
                                                      bool /*shared*/, bool randomAccess)
{
    Descriptor descriptor = Descriptor::open(absolutePath(globals, name), O_RDONLY);
    struct stat status = {};
    // Opening a directory for reading succeeds on Linux, so it has to be turned away here. The
    // file is noted as an input only after these checks.
    if (!descriptor.isOpen() || ::fstat(descriptor.get(), &status) != 0 || S_ISDIR(status.st_mode))
        return nullptr;
    if (globals != nullptr)
        globals->noteInput(name);
    return std::make_unique<MyReadFileCached>(
        std::make_unique<UnbufferedReadFile>(std::move(descriptor), status.st_size),
        randomAccess ? randomBlockBytes : sequentialBlockBytes);
}

MyReadFileCached::MyReadFileCached(std::unique_ptr<MyReadFile> inner, std::size_t blockBytes)
    : inner_(std::move(inner)), block_(blockBytes), position_(inner_->tell())
{
}

Status MyReadFileCached::seek(std::int64_t position)
{
    if (position < 0)
        return Status::Failed;
    // Only the number changes here, so moving about within the cached block costs no system call.
    // A position past the end is accepted; a later read there returns 0.
    position_ = position;
    return Status::Ok;
}

std::int64_t MyReadFileCached::read(void* buffer, std::size_t count)
{
    char* out = static_cast<char*>(buffer);
    const std::size_t cached = copyFromBlock(out, count);
    const std::size_t rest = count - cached;
    if (rest == 0)
        return static_cast<std::int64_t>(count);

    // A large remainder goes straight to the caller's buffer. With a 64 KiB block of which 10 KiB
    // are left, a request for 100 KiB takes those 10 and reads 90 directly. The block is untouched
    // and stays valid for its own range.
    if (rest >= block_.size()) {
        const std::int64_t got = readInner(out + cached, rest);
        if (got < 0)
            return -1;
        position_ += got;
        return static_cast<std::int64_t>(cached) + got;
    }

    const std::int64_t got = readInner(block_.data(), block_.size());
    blockStart_ = position_;
    // A failed read may have overwritten part of the block, so its range becomes empty and the old
    // contents are not served again.
    blockEnd_ = position_ + std::max<std::int64_t>(got, 0);
    // Near the end of the file the block may hold less than `rest`; the caller then gets a short
    // count.
    return got < 0 ? -1 : static_cast<std::int64_t>(cached + copyFromBlock(out + cached, rest));
}

std::size_t MyReadFileCached::copyFromBlock(char* buffer, std::size_t count)
{
    // An empty block has equal start and end, so this test covers it as well.
    if (position_ < blockStart_ || position_ >= blockEnd_)
        return 0;
    const std::size_t size = std::min(count, static_cast<std::size_t>(blockEnd_ - position_));
    std::copy_n(block_.data() + (position_ - blockStart_), size, buffer);
    position_ += static_cast<std::int64_t>(size);
    return size;
}

std::int64_t MyReadFileCached::readInner(char* buffer, std::size_t count)
{
    // The inner position may lag behind after a seek or a read served from the block, so it is set
    // before each fetch. When it already matches, the unbuffered reader makes no lseek call, which
    // keeps sequential reading of a pipe working.
    return failed(inner_->seek(position_)) ? -1 : inner_->read(buffer, count);
}
