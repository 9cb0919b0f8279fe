/*
 * Streams one zip entry at a time out of an archive; with no archive open, lookups find nothing
 * and reads give -1.
 */
#include "excel_read/format/zip_entry_input.h"

namespace excel_read {

Status ZipEntryInput::openArchive(const QString& fileName, const GlobalParameters* globals)
{
    archive_ = ZipReader::open(globals, fileName);
    return okIf(archive_ != nullptr);
}

const ZipEntry* ZipEntryInput::locate(const QString& name) const
{
    return archive_ ? archive_->findPart(name) : nullptr;
}

Status ZipEntryInput::openEntry(const QString& name)
{
    const ZipEntry* entry = locate(name);
    return entry ? archive_->openEntry(*entry) : Status::Failed;
}

std::int64_t ZipEntryInput::read(void* buffer, std::size_t maxBytes)
{
    return archive_ ? archive_->read(buffer, maxBytes) : -1;
}

// No archive or an empty entry counts as 0, which also keeps the division from having a zero
// divisor. Position 256 of 1024 gives 0.25.
float ZipEntryInput::progress() const
{
    if (!archive_ || archive_->entrySize() == 0)
        return 0;
    return static_cast<float>(archive_->position()) / static_cast<float>(archive_->entrySize());
}

} // namespace excel_read
