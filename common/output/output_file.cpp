#include "common/output/output_file.h"

#include <varnoque/main_ui.h>

#include <QDir>

#include <filesystem>

namespace {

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
            broken_ = failed(inner_->close(nullptr, 0));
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
        broken_ = failed(operation());
        return okIf(!broken_);
    }

    template <typename Operation>
    Status untilUserGivesUp(std::size_t bytes, Operation operation)
    {
        if (!inner_)
            return Status::Failed;
        while (!broken_ && failed(operation()))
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
    auto file = MyWriteFile::newMyWriteFile(globals, name, mode == OpenMode::Append);
    return file ? std::make_unique<RetryingWriteFile>(std::move(file), name) : nullptr;
}

void createParentDirectory(const QString& fileName)
{
    QDir().mkpath(QFileInfo(fileName).path());
}

bool isSameFile(const QString& a, const QString& b)
{
    std::error_code ignored;
    return std::filesystem::equivalent(QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString(), ignored);
}
