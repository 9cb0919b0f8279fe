/*
 * Stores UTF-8 text in a file, converting it to UTF-16 first when that encoding was chosen. When
 * an existing writable file is replaced, the text goes to a temporary output, which close()
 * commits only after the file itself has closed without failure.
 */
#include "tree_write/format/document_file.h"

#include "common/text/utf.h"

#include <QFileInfo>

namespace tree_write {
namespace {

/// Devices and pipes are written in place, and a write-protected file must fail to open.
bool canBeReplacedByRenaming(const QString& name)
{
    const QFileInfo file(name);
    // Renaming changes the directory, so that must be writable too; canonicalPath() resolves links
    // and thus names the directory of the real file.
    return file.isFile() && file.isWritable() && QFileInfo(file.canonicalPath()).isWritable();
}

} // namespace

std::unique_ptr<DocumentFile> DocumentFile::open(const GlobalParameters* globals, const QString& name, OpenMode mode,
                                                 Encoding encoding)
{
    std::unique_ptr<DocumentFile> document(new DocumentFile(encoding));
    if (mode == OpenMode::Replace && canBeReplacedByRenaming(name))
        document->replacement_.emplace(name, "_TMP");
    document->file_ = openOutputFile(globals, document->replacement_ ? document->replacement_->name() : name, mode);
    return document->file_ ? std::move(document) : nullptr;
}

Status DocumentFile::write(std::string_view utf8)
{
    if (utf8.empty())
        return Status::Ok;
    const std::string_view bytes = encoded(utf8);
    if (failed(file_->write(bytes.data(), bytes.size())))
        return Status::Failed;
    return file_->flush();
}

Status DocumentFile::close()
{
    if (failed(file_->close(nullptr, 0)))
        return Status::Failed;
    return replacement_ ? replacement_->commit() : Status::Ok;
}

std::string_view DocumentFile::encoded(std::string_view utf8)
{
    if (encoding_ == Encoding::Utf8)
        return utf8;
    // A UTF-8 byte yields at most one UTF-16 unit, so two bytes for each suffice: "é" has 2 bytes,
    // gets room for 4 and fills 2. The next call overwrites the returned view.
    utf16_.resize(std::max(utf16_.size(), utf8.size() * sizeof(char16_t)));
    return {utf16_.data(), utf8ToUtf16(utf8, utf16_.data()).unitsWritten * sizeof(char16_t)};
}

} // namespace tree_write
