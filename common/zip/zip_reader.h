#pragma once

#include <varnoque/files.h>

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Zip64Entry;

/// What an entry carries besides its name and content. All zero: no attributes, and the date of ZipWriter's choice.
struct ZipEntryAttributes {
    /// As an MS-DOS date and time.
    std::uint32_t dosDate = 0;
    std::uint16_t internal = 0;
    std::uint32_t external = 0;
    /// Names the system whose file attributes `external` holds.
    std::uint16_t versionMadeBy = 0;
    bool utf8Name = false;
};

/// One line of a package's directory.
struct ZipEntry {
    /// The bytes as they are stored.
    std::string name;
    /// Unpacked, as the directory claims it: a damaged package may claim anything.
    std::uint64_t size = 0;
    ZipEntryAttributes attributes;
    bool encrypted = false;
    std::uint64_t directoryOffset = 0;

    /// Neither a folder, which packers write with a separator at the end of its name, nor a symbolic link.
    bool isFile() const;
};

/// Whether the entry's name is exactly `name`. The name is read as UTF-8 where the entry's flag says so, and as code
/// page 850 otherwise.
bool zipEntryNameEquals(const ZipEntry& entry, QStringView name);

/// What the name of a part has in common with the other spellings of it that a package may use: neither the case of
/// ASCII letters, percent escapes nor the kind of slash count, and a slash in front is dropped.
QString foldedPartName(QStringView name);

/// A zip package open for reading, one entry at a time. Nothing is logged.
class ZipReader {
public:
    /// The most that readToEnd accepts.
    static constexpr std::uint64_t maxWholeEntryBytes = std::uint64_t{1} << 30;

    /// Null when the file cannot be opened, is no package, or has a damaged directory.
    static std::unique_ptr<ZipReader> open(const GlobalParameters* globals, const QString& fileName);
    ~ZipReader();
    Q_DISABLE_COPY_MOVE(ZipReader)

    /// Lets the file go; nothing can be read afterwards.
    Status close();

    /// In the order of the directory.
    const std::vector<ZipEntry>& entries() const { return entries_; }
    /// The first entry for which zipEntryNameEquals holds; null when there is none or the name is 256 units or longer.
    const ZipEntry* locate(QStringView name) const;
    /// The first entry that isFile; null when there is none.
    const ZipEntry* firstFile() const;
    /// The entry of the part that a package calls `name`: the one of exactly that name, else the first whose name
    /// folds to the same (foldedPartName), as packages compare the names of their parts. Null when there is none.
    const ZipEntry* findPart(QStringView name) const;

    /// Starts reading one of entries() from its first byte, in place of the entry that was open.
    Status openEntry(const ZipEntry& entry);
    /// Fewer than `count` bytes only at the end of a sound entry. -1, from then on, when no entry is open or the entry
    /// is damaged; a wrong checksum or length fails the very read that reaches the end.
    std::int64_t read(void* buffer, std::size_t count);
    /// All that is left of the open entry; nothing when it is damaged or too large.
    std::optional<std::string> readToEnd();
    /// The bytes read from the open entry.
    std::uint64_t position() const { return position_; }
    /// The unpacked size of the open entry.
    std::uint64_t entrySize() const { return entrySize_; }

private:
    enum class State { NoEntry, Reading, AtEnd };

    explicit ZipReader(std::unique_ptr<MyReadFile> file);
    Status readDirectory();
    std::optional<ZipEntry> currentEntry();
    Status unpack(char* buffer, std::size_t count);
    Status verifyEntry();

    std::unique_ptr<MyReadFile> file_;
    void* handle_; ///< minizip's unzFile
    std::vector<ZipEntry> entries_;
    /// Positions in entries_ of the first entry of each name, as it is and folded.
    QHash<QString, std::size_t> byName_;
    QHash<QString, std::size_t> byFoldedName_;
    std::unique_ptr<Zip64Entry> zip64Entry_; ///< in place of minizip's open entry
    State state_ = State::NoEntry;
    std::uint64_t position_ = 0;
    std::uint64_t entrySize_ = 0;
};

/// A whole entry; nothing when it is damaged or too large.
std::optional<std::string> readZipEntry(ZipReader& package, const ZipEntry& entry);
/// Likewise by name; also nothing when there is no such entry.
std::optional<std::string> readZipEntry(ZipReader& package, QStringView name);
