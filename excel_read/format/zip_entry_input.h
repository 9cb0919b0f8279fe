#pragma once

#include "common/zip/zip_reader.h"
#include "excel_read/format/package_input.h"

namespace excel_read {

/// The entries of a zip package as input for a tokenizer. Entries are found by the names of their parts, as
/// ZipReader::findPart finds them.
class ZipEntryInput : public PackageInput {
public:
    /// Closes the package that was open.
    Status openArchive(const QString& fileName, const GlobalParameters* globals);
    void close() { archive_.reset(); }

    bool hasEntry(const QString& name) const override { return locate(name) != nullptr; }
    Status openEntry(const QString& name) override;
    std::int64_t read(void* buffer, std::size_t maxBytes) override;

    /// How much of the open entry has been read, from 0 to 1.
    float progress() const;

private:
    const ZipEntry* locate(const QString& name) const;

    std::unique_ptr<ZipReader> archive_;
};

} // namespace excel_read
