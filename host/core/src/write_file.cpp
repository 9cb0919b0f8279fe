/*
 * Writes files through a buffer in memory. newMyWriteFile picks the writer: a plain one works on
 * the file itself, while a file that the run is also reading gets a temporary beside it, which
 * close renames over the target. Bytes pass from write to the pending buffer and from there, in
 * flush, to the descriptor, so an error may show only in a later call and the result of close
 * matters. Names of temporaries are kept in one shared, locked set, from which a quick exit
 * removes the files.
 */
#include "write_file.h"

#include "descriptor.h"
#include "paths.h"
#include "simulation_state.h"

#include <varnoque/main_ui.h>

#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr std::size_t bufferBytes = std::size_t{256} << 10;

class BufferedWriteFile : public MyWriteFile {
public:
    // While a write failure is simulated the capacity is 0, so each write that brings bytes first
    // flushes the one before it, and the countdown follows single writes instead of full buffers.
    BufferedWriteFile(Descriptor descriptor, std::int64_t position)
        : descriptor_(std::move(descriptor)), capacity_(isSimulatingWriteFailure() ? 0 : bufferBytes),
          position_(position)
    {
    }

    Status close(const void* lastBytes, std::size_t count) override
    {
        if (!descriptor_.isOpen())
            return Status::Ok;
        const bool written = !failed(write(lastBytes, count)) && !failed(flush());
        // A statement of its own, so that the descriptor is closed even when the last bytes could
        // not be written. A successful close counts as one more write in the simulation.
        const bool closed = !failed(descriptor_.close()) && !nextWriteFails();
        return okIf(written && closed);
    }

    Status truncate(std::int64_t size) override
    {
        // Pending bytes must reach the file before it is cut. ftruncate does not move the file
        // offset, so position_ stays as it is.
        return okIf(!failed(flush()) && uninterrupted([&] { return ::ftruncate(descriptor_.get(), size); }) == 0);
    }

    Status seek(std::int64_t position) override
    {
        // Pending bytes belong at the old offset, so they have to be written before lseek moves
        // it.
        if (failed(flush()) || ::lseek(descriptor_.get(), position, SEEK_SET) < 0)
            return Status::Failed;
        position_ = position;
        return Status::Ok;
    }

    std::int64_t tell() const override { return position_; }

    // A write fails only when the bytes pending before it cannot be written, so a failed write has taken none of its
    // own. A block as large as the buffer goes to the file without a copy; what of it the file does not take stays
    // pending, for the next flush to report.
    Status write(const void* bytes, std::size_t count) override
    {
        // With a capacity of 262144 and 200000 bytes pending, 100000 more do not fit: the old ones
        // are flushed and the new ones become pending.
        if (!descriptor_.isOpen() || (pending_.size() + count > capacity_ && failed(flush())))
            return Status::Failed;
        const char* first = static_cast<const char*>(bytes);
        // Nothing is pending when a block goes out directly: with at least capacity_ new bytes,
        // even one pending byte would have exceeded the capacity and caused the flush above. This
        // keeps the bytes in order.
        const auto direct = capacity_ > 0 && count >= capacity_ ? writeOut(first, count) : 0;
        pending_.insert(pending_.end(), first + direct, first + count);
        // Counts pending bytes too, so tell needs no flush.
        position_ += static_cast<std::int64_t>(count);
        return Status::Ok;
    }

    Status flush() override
    {
        if (pending_.empty())
            return Status::Ok;
        // A simulated failure writes only half, as a full disk might: of 10 pending bytes 5 are
        // written and 5 stay, which makes the result a failure.
        const std::size_t wanted = nextWriteFails() ? pending_.size() / 2 : pending_.size();
        // Only what reached the file is dropped, so a repeated flush goes on from there and writes
        // nothing twice.
        pending_.erase(pending_.begin(), pending_.begin() + writeOut(pending_.data(), wanted));
        return okIf(pending_.empty());
    }

protected:
    bool isOpen() const { return descriptor_.isOpen(); }

private:
    /// Answers how many of the `count` bytes have reached the file.
    std::ptrdiff_t writeOut(const char* bytes, std::size_t count)
    {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t written =
                uninterrupted([&] { return ::write(descriptor_.get(), bytes + done, count - done); });
            if (written <= 0)
                break;
            done += written;
        }
        return static_cast<std::ptrdiff_t>(done);
    }

    Descriptor descriptor_;
    std::size_t capacity_;
    std::int64_t position_;
    std::vector<char> pending_;
};

/// What LiveTemporaries holds. Never destroyed: the exit handler may run while other threads still use it.
class LiveTemporaryNames {
public:
    static LiveTemporaryNames& instance()
    {
        static LiveTemporaryNames* const live = [] {
            auto* created = new LiveTemporaryNames;
            // Registered inside the initializer of the static pointer, which runs once even when
            // several threads arrive together. Such handlers run on std::quick_exit, not on a
            // normal exit.
            std::at_quick_exit([] { instance().removeAll(); });
            return created;
        }();
        return *live;
    }

    void add(const QString& name)
    {
        const std::lock_guard lock(mutex_);
        // Kept in the encoding of the file system, so that removeAll can pass the names straight
        // to unlink.
        names_.insert(QFile::encodeName(name));
    }

    void forget(const QString& name)
    {
        const std::lock_guard lock(mutex_);
        names_.remove(QFile::encodeName(name));
    }

private:
    void removeAll()
    {
        const std::lock_guard lock(mutex_);
        for (const QByteArray& name : std::as_const(names_))
            ::unlink(name.constData());
        names_.clear();
    }

    std::mutex mutex_;
    QSet<QByteArray> names_;
};

/// Written beside a file that the run is reading, and put in its place when it is complete.
class ReplacementWriteFile final : public BufferedWriteFile {
public:
    static std::unique_ptr<MyWriteFile> open(const GlobalParameters& globals, const QString& path)
    {
        const QFileInfo target(path);
        // The canonical path follows symbolic links, so the file behind a link is replaced and not
        // the link. The temporary lies in the same directory as that file, because rename cannot
        // cross file systems.
        const QString temporary =
            target.canonicalFilePath() + "_new_" + QString::number(MainUI::getNearUniqueRandomID());
        // Entered before the file is created, so that it never exists without being listed.
        LiveTemporaries::add(temporary);
        // Renaming needs rights to the directory only, so without the isWritable test a read-only
        // target would be replaced. O_EXCL refuses a name that already exists.
        Descriptor descriptor =
            target.isWritable() ? Descriptor::open(temporary, O_WRONLY | O_CREAT | O_EXCL) : Descriptor(-1);
        if (!descriptor.isOpen()) {
            LiveTemporaries::forget(temporary);
            return nullptr;
        }
        QFile::setPermissions(temporary, target.permissions());
        return std::make_unique<ReplacementWriteFile>(std::move(descriptor), globals, temporary,
                                                      target.canonicalFilePath());
    }

    ReplacementWriteFile(Descriptor descriptor, const GlobalParameters& globals, QString temporary, QString target)
        : BufferedWriteFile(std::move(descriptor), 0), globals_(globals), temporary_(std::move(temporary)),
          target_(std::move(target))
    {
    }

    ~ReplacementWriteFile() override
    {
        // After a successful rename nothing is left under this name; otherwise this discards the
        // unfinished file.
        QFile::remove(temporary_);
        LiveTemporaries::forget(temporary_);
    }

    Status close(const void* lastBytes, std::size_t count) override
    {
        if (!isOpen())
            return Status::Ok;
        if (failed(BufferedWriteFile::close(lastBytes, count)))
            return Status::Failed;
        // When the run has been stopped, the target keeps its old content and the result is still
        // Ok; the destructor removes the temporary.
        const bool complete = globals_.isRunning();
        return okIf(!complete || std::rename(QFile::encodeName(temporary_), QFile::encodeName(target_)) == 0);
    }

private:
    // Read in close, so the parameters must outlive the writer.
    const GlobalParameters& globals_;
    QString temporary_;
    QString target_;
};

} // namespace

void LiveTemporaries::add(const QString& name)
{
    LiveTemporaryNames::instance().add(name);
}

void LiveTemporaries::forget(const QString& name)
{
    LiveTemporaryNames::instance().forget(name);
}

MyWriteFile::~MyWriteFile() = default;

std::unique_ptr<MyWriteFile> MyWriteFile::newMyWriteFile(const GlobalParameters* globals, const QString& name,
                                                         bool append)
{
    const QString path = absolutePath(globals, name);
    // Opening with O_TRUNC would empty the file while the run still reads it. Appending truncates
    // nothing and goes to the file itself.
    if (!append && globals != nullptr && globals->isRunning() && globals->isInput(path))
        return ReplacementWriteFile::open(*globals, path);

    // Not O_APPEND: a writer that appends may still go back to patch what it wrote.
    Descriptor descriptor = Descriptor::open(path, O_WRONLY | O_CREAT | (append ? 0 : O_TRUNC));
    if (!descriptor.isOpen())
        return nullptr;
    // lseek answers -1 where there is no offset, as on a pipe; the position then starts at 0.
    const std::int64_t position = append ? std::max<std::int64_t>(::lseek(descriptor.get(), 0, SEEK_END), 0) : 0;
    return std::make_unique<BufferedWriteFile>(std::move(descriptor), position);
}

std::unique_ptr<MyWriteFile> openStandardOutput()
{
    // The writer gets a duplicate to close, and child programs do not inherit it.
    Descriptor descriptor(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
    return descriptor.isOpen() ? std::make_unique<BufferedWriteFile>(std::move(descriptor), 0) : nullptr;
}
