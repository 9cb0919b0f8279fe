/*
 * Writes one output file under a temporary name and moves it into place once it is complete.
 * openOutput creates the object and opens the file; rows follow, then close() and rename(). Until
 * rename() succeeds, temporary_ is not told to keep the file, so dropping the object discards it.
 * A file written directly has its final name from the start and skips only the renaming.
 */
#include "parquet/parquet_file.h"

#include "common/output/output_file.h"
#include "common/output/split_names.h"

#include <QFile>
#include <QFileInfo>

namespace parquet {

namespace {

// The message in rename() spells this suffix out, so the two must change together.
const QString temporarySuffix = QStringLiteral("_TMP");
constexpr int renameAttempts = 5;

/// A network drive is spared the renaming, unless there is a previous file to protect.
bool isWrittenDirectly(const QString& path)
{
    return !QFileInfo::exists(path) && OrskFileInfo::isNetDrive(path);
}

} // namespace

std::unique_ptr<ParquetFile> ParquetFile::openOutput(PluginAction& action, const OutputSettings& settings,
                                                     const QString& suffix)
{
    const QString outputPath = insertBeforeExtension(settings.path, suffix);
    if (settings.createDir)
        createParentDirectory(outputPath);

    auto file = std::make_unique<ParquetFile>(action, outputPath);
    // On failure the object goes away here, and an output already begun goes with it.
    return failed(file->open(settings.layout)) ? nullptr : std::move(file);
}

ParquetFile::ParquetFile(PluginAction& action, const QString& outputPath)
    : action_(action), outputPath_(outputPath), directWrite_(isWrittenDirectly(outputPath))
{
}

Status ParquetFile::open(const FileLayout& layout)
{
    // A folder or a device of that name is not ours to replace, and the end of the run would be a late time to say so.
    if (const QFileInfo previous(outputPath_); previous.exists() && !previous.isFile())
        return failToDelete(outputPath_);

    // "out.parquet" is written as "out.parquet_TMP", or under its own name when written directly.
    const QString name = temporary_.emplace(outputPath_, directWrite_ ? QString() : temporarySuffix).name();
    // Clears away a file that an earlier run may have left under this name.
    if (failed(deletePreviousFile(name)))
        return Status::Failed;
    if (failed(writer_.open(action_.globals(), name, layout)))
        return action_.fail(QString("Cannot open file '%1' for write.").arg(outputPath_));
    return Status::Ok;
}

Status ParquetFile::rename()
{
    if (!directWrite_ && failed(renameTMPFile(temporary_->finalName(), action_.globals(), renameAttempts)))
        return action_.fail(QString("\nERROR cannot rename Parquet file '%1_TMP' to '%1'").arg(outputPath_));
    // Only reached once the file has its final name; from here on the destructor must not remove
    // it.
    temporary_->keep();
    return Status::Ok;
}

Status ParquetFile::deletePreviousFile(const QString& name)
{
    // remove() also fails when there is no such file, which is no error here; only a file that is
    // still there counts.
    return QFile::remove(name) || !QFileInfo::exists(name) ? Status::Ok : failToDelete(name);
}

Status ParquetFile::failToDelete(const QString& name)
{
    return action_.fail(QString("Cannot delete previous file '%1'.").arg(name));
}

Status ParquetFile::failToWrite()
{
    const QString message = QString("Cannot write to file '%1'.").arg(outputPath_);
    const QString& reason = writer_.failureReason();
    return action_.fail(reason.isEmpty() ? message : message + '\n' + reason);
}

} // namespace parquet
