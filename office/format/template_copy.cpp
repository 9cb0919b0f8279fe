#include "office/format/template_copy.h"

#include "common/output/output_file.h"
#include "common/zip/package_xml.h"

#include <varnoque/global_parameters.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cerrno>

namespace office {

namespace {

/// Whether what the output name holds may give way to the new document. When not, the system's reason is kept for the
/// message: a folder that has become read-only must not look like a mistyped name.
bool mayReplace(const QString& name)
{
    const QFileInfo existing(name);
    if (!existing.exists())
        return true;
    if (!existing.isFile()) {
        // A device or a pipe would take the bytes, but it is no document to be replaced.
        noteOutputFailure(existing.isDir() ? EISDIR : 0);
        return false;
    }
    // Renaming would replace a write-protected file too.
    return mayWriteTo(name);
}

/// Keeps the temporary names of two outputs in one folder apart.
QString temporarySuffix()
{
    static std::atomic<unsigned> counter = 0;
    return QString("_tmp_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter++);
}

} // namespace

TemplateCopy::TemplateCopy(const GlobalParameters* globals, QString templateName, QString outputName)
    : globals_(globals), templateName_(std::move(templateName)), outputName_(std::move(outputName))
{
}

TemplateCopy::~TemplateCopy()
{
    // The package must be closed before its temporary file is removed.
    output_.reset();
}

Status TemplateCopy::openTemplate()
{
    if (template_)
        return Status::Ok;
    template_ = ZipReader::open(globals_, templateName_);
    if (!template_)
        return fail(CopyError::CannotReadTemplate);
    return template_->entries().empty() ? fail(CopyError::EmptyTemplate) : Status::Ok;
}

Status TemplateCopy::open(const PartFilter& checked)
{
    if (failed(openTemplate()))
        return Status::Failed;
    if (checked && failed(checkParts(checked)))
        return Status::Failed;
    if (outputName_.isEmpty() || !mayReplace(outputName_))
        return fail(CopyError::CannotCreateOutput);
    inPlace_ = isSameFile(templateName_, outputName_);
    temporary_.emplace(outputName_, temporarySuffix());
    output_ = ZipWriter::create(globals_, temporary_->name());
    return output_ ? Status::Ok : fail(CopyError::CannotCreateOutput);
}

Status TemplateCopy::checkParts(const PartFilter& checked)
{
    for (const ZipEntry& entry : template_->entries()) {
        if (!checked(entry.name))
            continue;
        const std::optional<std::string> text = read(entry);
        if (!text)
            return Status::Failed;
        if ((malformed_ = findMalformedXml(*text)))
            return fail(CopyError::MalformedPart, entry.name);
    }
    return Status::Ok;
}

Status TemplateCopy::copy(const ZipEntry& entry)
{
    switch (copyZipEntry(*output_, *template_, entry, [this] { return running(); })) {
    case ZipCopyResult::Done:
        return Status::Ok;
    case ZipCopyResult::CannotRead:
        return fail(CopyError::CannotReadEntry, entry.name);
    case ZipCopyResult::Stopped:
        return fail(CopyError::Stopped);
    case ZipCopyResult::CannotWrite:
        break;
    }
    return fail(CopyError::CannotWriteEntry, entry.name);
}

std::optional<std::string> TemplateCopy::read(const ZipEntry& entry)
{
    if (failed(template_->openEntry(entry))) {
        (void)fail(CopyError::CannotOpenPart, entry.name);
        return std::nullopt;
    }
    std::optional<std::string> text = template_->readToEnd();
    if (!text) {
        (void)fail(CopyError::CannotReadPart, entry.name);
        return std::nullopt;
    }
    return partTextInUtf8(std::move(*text));
}

std::optional<std::string> TemplateCopy::rewrite(const ZipEntry& entry)
{
    std::optional<std::string> text = read(entry);
    if (text && failed(output_->openLargeEntry(entry.name, entry.attributes))) {
        (void)fail(CopyError::CannotStartPart, entry.name);
        return std::nullopt;
    }
    return text;
}

Status TemplateCopy::add(const std::string& name)
{
    // A date of all zeros is no date: some readers refuse the entry.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = now.date();
    const QTime time = now.time();
    const ZipEntryAttributes attributes{
        .dosDate = static_cast<std::uint32_t>((day.year() - 1980) << 25 | day.month() << 21 | day.day() << 16 |
                                              time.hour() << 11 | time.minute() << 5 | time.second() / 2)};
    return failed(output_->openLargeEntry(name, attributes)) ? fail(CopyError::CannotWriteEntry, name) : Status::Ok;
}

Status TemplateCopy::write(std::string_view bytes)
{
    return failed(output_->write(bytes)) ? fail(CopyError::CannotWrite) : Status::Ok;
}

Status TemplateCopy::closeEntry()
{
    return failed(output_->closeEntry()) ? fail(CopyError::CannotWrite) : Status::Ok;
}

Status TemplateCopy::finish()
{
    // The template may be the output: it is let go before its name is taken.
    const bool templateClosed = !failed(template_->close());
    template_.reset();
    if (!templateClosed)
        return fail(CopyError::CannotCloseTemplate);
    const bool closed = !failed(output_->close());
    output_.reset();
    if (!closed || (inPlace_ && failed(temporary_->sync())))
        return fail(CopyError::CannotFinish);
    // The user who stopped the run wants to keep what the output name holds, however far the new file got.
    if (!running())
        return fail(CopyError::Stopped);
    return failed(temporary_->commit()) ? fail(CopyError::CannotFinish) : Status::Ok;
}

bool TemplateCopy::running() const
{
    return globals_ == nullptr || globals_->isRunning();
}

Status TemplateCopy::fail(CopyError error, std::string subject)
{
    if (error_ == CopyError::None) {
        error_ = error;
        subject_ = std::move(subject);
    }
    return Status::Failed;
}

} // namespace office
