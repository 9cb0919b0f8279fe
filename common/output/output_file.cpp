#include "common/output/output_file.h"

#include <varnoque/main_ui.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <unistd.h>

namespace {

/// What the system said of the last output operation that failed; 0 when nothing is left to tell. It is not
/// thread_local: the sanitizers' leak checker crashes on the thread-local storage of a plug-in loaded at run time.
std::atomic<int> pendingError = 0;

/// The folder that createParentDirectory could not make last, and why.
class FolderFailure {
public:
    void note(const QString& folder, int error)
    {
        const std::lock_guard lock(mutex_);
        folder_ = error == 0 ? QString() : folder;
        error_ = error;
    }

    /// The reason for an open in `folder` that failed with `openError`: that of the folder, where the open failed
    /// because the folder is not there.
    int reasonFor(const QString& folder, int openError) const
    {
        const std::lock_guard lock(mutex_);
        return openError == ENOENT && error_ != 0 && folder == folder_ ? error_ : openError;
    }

private:
    mutable std::mutex mutex_;
    QString folder_;
    int error_ = 0;
};

FolderFailure& folderFailure()
{
    static FolderFailure failure;
    return failure;
}

bool failedWith(Status status)
{
    return failed(status);
}

bool failedWith(const std::unique_ptr<MyWriteFile>& file)
{
    return file == nullptr;
}

/// Runs an operation on a file, and keeps the system's reason when it fails.
template <typename Operation>
auto noting(Operation operation)
{
    errno = 0;
    auto result = operation();
    noteOutputFailure(failedWith(result) ? errno : 0);
    return result;
}

class RetryingWriteFile final : public MyWriteFile {
public:
    RetryingWriteFile(std::unique_ptr<MyWriteFile> inner, QString name)
        : inner_(std::move(inner)), name_(std::move(name))
    {
    }

    Status close(const void* lastBytes, std::size_t count) override
    {
        // An incomplete file is dropped, not closed: closing would vouch for it.
        if (inner_ && !failed(write(lastBytes, count)) && !failed(flush()))
            broken_ = failed(noting([&] { return inner_->close(nullptr, 0); }));
        inner_.reset();
        return okIf(!broken_);
    }

    Status truncate(std::int64_t size) override
    {
        return failed(flush()) ? Status::Failed : once([&] { return inner_->truncate(size); });
    }

    Status seek(std::int64_t position) override
    {
        return failed(flush()) ? Status::Failed : once([&] { return inner_->seek(position); });
    }

    std::int64_t tell() const override { return inner_ ? inner_->tell() : -1; }

    Status write(const void* bytes, std::size_t count) override
    {
        return untilUserGivesUp(count, [&] { return inner_->write(bytes, count); });
    }

    Status flush() override
    {
        return untilUserGivesUp(0, [&] { return inner_->flush(); });
    }

private:
    template <typename Operation>
    Status once(Operation operation)
    {
        broken_ = failed(noting(operation));
        return okIf(!broken_);
    }

    template <typename Operation>
    Status untilUserGivesUp(std::size_t bytes, Operation operation)
    {
        if (!inner_)
            return Status::Failed;
        while (!broken_ && failed(noting(operation)))
            broken_ = MainUI::displayOutOfDiskSpace(name_, static_cast<qint64>(bytes), false);
        return okIf(!broken_);
    }

    std::unique_ptr<MyWriteFile> inner_;
    QString name_;
    bool broken_ = false;
};

} // namespace

std::unique_ptr<MyWriteFile> openOutputFile(const GlobalParameters* globals, const QString& name, OpenMode mode)
{
    forgetOutputFailureReason();
    auto file = noting([&] { return MyWriteFile::newMyWriteFile(globals, name, mode == OpenMode::Append); });
    if (!file)
        noteOutputFailure(folderFailure().reasonFor(QFileInfo(name).path(), pendingError));
    return file ? std::make_unique<RetryingWriteFile>(std::move(file), name) : nullptr;
}

QString withOutputFailureReason(const QString& message)
{
    const int error = pendingError.exchange(0);
    if (error == 0)
        return message;
    const QString reason = QString::fromStdString(std::generic_category().message(error));
    return message.endsWith('\n') ? message + "Reason: " + reason + '\n' : message + "\nReason: " + reason;
}

void forgetOutputFailureReason()
{
    pendingError = 0;
}

void noteOutputFailure(int error)
{
    pendingError = error;
}

bool mayWriteTo(const QString& name)
{
    errno = 0;
    const bool writable = ::access(QFile::encodeName(name).constData(), W_OK) == 0;
    noteOutputFailure(writable ? 0 : errno);
    return writable;
}

void createParentDirectory(const QString& fileName)
{
    const QString folder = QFileInfo(fileName).path();
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    folderFailure().note(folder, error.value());
}

bool isSameFile(const QString& a, const QString& b)
{
    std::error_code ignored;
    return std::filesystem::equivalent(QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString(), ignored);
}
