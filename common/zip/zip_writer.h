#pragma once

#include "common/markup/tokenizer_input.h"
#include "common/zip/zip_reader.h"

#include <varnoque/files.h>

#include <functional>
#include <string_view>

/// A new zip package, written one deflated entry after the other. Nothing is logged.
/// An entry whose date is no real day and time, zero among them, is dated 1980-01-01 00:00, as Office dates its own: a
/// package then has the same bytes whenever it is written, and zip tools find no invalid date to refuse.
/// Once an operation has failed every later one fails too, so checking close() alone misses nothing.
class ZipWriter {
public:
    /// Replaces the file. Null when it cannot be created.
    static std::unique_ptr<ZipWriter> create(const GlobalParameters* globals, const QString& fileName);
    /// A package that was not closed gets no directory, so that nobody takes it for complete.
    ~ZipWriter();
    Q_DISABLE_COPY_MOVE(ZipWriter)

    /// Starts an entry that stays below 4 GiB.
    Status openEntry(const std::string& name, const ZipEntryAttributes& attributes = {});
    /// Starts an entry that may grow to any size. It becomes a Zip64 entry only if it has to.
    Status openLargeEntry(const std::string& name, const ZipEntryAttributes& attributes = {});
    Status write(std::string_view bytes);
    Status closeEntry();
    /// Opens, writes and closes an entry.
    Status addEntry(const std::string& name, std::string_view bytes, const ZipEntryAttributes& attributes = {});

    /// Writes the directory and closes the file.
    Status close();

private:
    explicit ZipWriter(std::unique_ptr<MyWriteFile> file);
    Status startEntry(const std::string& name, const ZipEntryAttributes& attributes, std::string_view localExtra);
    Status markZip64();
    /// Makes a failure final.
    Status check(bool succeeded);

    std::unique_ptr<MyWriteFile> file_; ///< null after a failure
    void* handle_;                      ///< minizip's zipFile
    std::int64_t headerOffset_ = 0;
    std::int64_t dataOffset_ = 0;
    std::uint64_t entryBytes_ = 0;
    bool mayBeLarge_ = false;
};

enum class ZipCopyResult { Done = 0, CannotRead = 1, CannotWrite = 2, Stopped = 3 };

/// Looks at the bytes of an entry as they are copied: it reads as far as it likes from `bytes`, which hands on each
/// block as soon as it is written, and the copy goes on to the end of the entry after it returns. A failed copy shows
/// as a failed read.
using ZipCopyInspector = std::function<void(TokenizerInput& bytes)>;

/// Copies an entry with its name, date and attributes. `output` must have no entry open. A large entry takes a while:
/// `goOn` is asked before each block, and the copy ends with Stopped, the entry left open, when it answers false.
[[nodiscard]] ZipCopyResult copyZipEntry(ZipWriter& output, ZipReader& input, const ZipEntry& entry,
                                         const std::function<bool()>& goOn = {}, const ZipCopyInspector& inspect = {});
