/*
 * Reads zip packages: opening one loads its whole directory into entries_ and two name indexes, so
 * that later lookups need no file access. openEntry then hands an entry either to Zip64Entry or to
 * minizip, and read takes its bytes from that one through unpack. The read that reaches the stated
 * size also verifies the entry. state_, position_ and entrySize_ describe the open entry, and a
 * failure puts state_ back to NoEntry, which blocks reading until openEntry succeeds again.
 */
#include "common/zip/zip_reader.h"

#include "common/zip/zip64_entry.h"
#include "common/zip/zip_file_layer.h"
#include "common/zip/zip_format.h"

#include <QStringDecoder>

namespace {

constexpr qsizetype maxNameUnits = 255;
/// minizip and zlib count in 32 bits.
constexpr std::size_t maxUnpackBytes = 1 << 30;
// readToEnd grows its buffer by this much at a time, so a false size in the directory cannot claim
// all its memory at once.
constexpr std::size_t wholeEntryStepBytes = 1 << 20;

constexpr std::u16string_view upperHalfOfCodePage850 = u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒ"
                                                       u"áíóúñÑªº¿®¬½¼¡«»░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐"
                                                       u"└┴┬├─┼ãÃ╚╔╩╦╠═╬¤ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀"
                                                       u"ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";
constexpr std::size_t asciiCount = 128;
// The lookup below goes up to index 127, so a table of another length would shift characters or be
// read past its end.
static_assert(upperHalfOfCodePage850.size() == asciiCount);

char16_t fromCodePage850(char byte)
{
    // Where `char` is signed, bytes from 0x80 up are negative and would give a wrong index. As
    // unsigned, 0x81 is 129 and takes the character at index 1.
    const auto code = static_cast<unsigned char>(byte);
    return code < asciiCount ? code : upperHalfOfCodePage850[code - asciiCount];
}

ZipEntryAttributes attributesFrom(const unz_file_info64& info)
{
    return {.dosDate = static_cast<std::uint32_t>(info.dosDate),
            .internal = static_cast<std::uint16_t>(info.internal_fa),
            .external = static_cast<std::uint32_t>(info.external_fa),
            .versionMadeBy = static_cast<std::uint16_t>(info.version),
            .utf8Name = (info.flag & zip_format::utf8NameFlag) != 0};
}

/// Nothing for a name that claims to be UTF-8 and is not: it matches no name, rather than one with U+FFFD in it.
std::optional<QString> decodedName(const ZipEntry& entry)
{
    if (entry.attributes.utf8Name) {
        // The flag keeps a byte order mark at the start as part of the name, where the decoder
        // would otherwise drop it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QString decoded = decoder(QByteArrayView(entry.name));
        return decoder.hasError() ? std::nullopt : std::optional(std::move(decoded));
    }
    // Each byte of this code page becomes exactly one UTF-16 unit, so the length is known
    // beforehand.
    QString decoded(static_cast<qsizetype>(entry.name.size()), Qt::Uninitialized);
    std::transform(entry.name.begin(), entry.name.end(), decoded.begin(),
                   [](char byte) { return QChar(fromCodePage850(byte)); });
    return decoded;
}

void addFirst(QHash<QString, std::size_t>& index, const QString& name, std::size_t position)
{
    // QHash::insert would replace the earlier position, and of several entries with one name the
    // first has to win.
    if (!index.contains(name))
        index.insert(name, position);
}

} // namespace

bool ZipEntry::isFile() const
{
    using namespace zip_format;
    // For example, versionMadeBy 0x0314 gives system 3, and external 0xA1FF0000 gives mode
    // 0120777, whose type bits are 0120000: a link.
    const bool unixLink = attributes.versionMadeBy >> systemShift == unixSystem &&
                          (attributes.external >> unixModeShift & unixTypeMask) == unixLinkType;
    return !name.ends_with('/') && !name.ends_with('\\') && !unixLink;
}

bool zipEntryNameEquals(const ZipEntry& entry, QStringView name)
{
    const std::optional<QString> decoded = decodedName(entry);
    return decoded && *decoded == name;
}

QString foldedPartName(QStringView name)
{
    // Escapes are decoded first, so that slashes and capitals written as escapes are folded too.
    // "\Word%2FDocument.XML" becomes "\Word/Document.XML", then "/word/document.xml", and without
    // its first slash "word/document.xml".
    QString folded =
        name.contains(u'%') ? QString::fromUtf8(QByteArray::fromPercentEncoding(name.toUtf8())) : name.toString();
    for (QChar& unit : folded) {
        if (unit == u'\\')
            unit = u'/';
        else if (unit >= u'A' && unit <= u'Z')
            unit = QChar(unit.unicode() + (u'a' - u'A'));
    }
    return folded.startsWith(u'/') ? folded.sliced(1) : folded;
}

std::unique_ptr<ZipReader> ZipReader::open(const GlobalParameters* globals, const QString& fileName)
{
    std::unique_ptr<MyReadFile> file = zipOpenReadFile(globals, fileName);
    if (!file)
        return nullptr;
    std::unique_ptr<ZipReader> package(new ZipReader(std::move(file)));
    if (!package->handle_ || failed(package->readDirectory()))
        return nullptr;
    return package;
}

// The members are initialized in the order of their declaration, so file_ must stay declared
// before handle_, which is opened on it.
ZipReader::ZipReader(std::unique_ptr<MyReadFile> file) : file_(std::move(file)), handle_(unzOpen(*file_)) {}

ZipReader::~ZipReader()
{
    (void)close();
}

Status ZipReader::close()
{
    // A second call, such as the destructor's after an explicit close, finds no handle and does
    // nothing.
    if (handle_ == nullptr)
        return Status::Ok;
    // The Zip64 entry holds a reference to the file and must go before the file is closed.
    zip64Entry_.reset();
    state_ = State::NoEntry;
    const int closed = unzClose(std::exchange(handle_, nullptr));
    file_->close();
    return okIf(closed == UNZ_OK);
}

Status ZipReader::readDirectory()
{
    unz_global_info64 directory{};
    if (unzGetGlobalInfo64(handle_, &directory) != UNZ_OK)
        return Status::Failed;
    for (ZPOS64_T index = 0; index < directory.number_entry; ++index) {
        const int moved = index == 0 ? unzGoToFirstFile(handle_) : unzGoToNextFile(handle_);
        std::optional<ZipEntry> entry = moved == UNZ_OK ? currentEntry() : std::nullopt;
        // One unreadable entry, or fewer entries than the directory announces, fails the whole
        // package.
        if (!entry)
            return Status::Failed;
        // An entry whose name cannot be decoded stays in entries_ but is in neither index. The
        // size of entries_ is the position that this entry is about to take, so indexing must come
        // before push_back.
        if (const std::optional<QString> name = decodedName(*entry)) {
            addFirst(byName_, *name, entries_.size());
            addFirst(byFoldedName_, foldedPartName(*name), entries_.size());
        }
        entries_.push_back(std::move(*entry));
    }
    return Status::Ok;
}

std::optional<ZipEntry> ZipReader::currentEntry()
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(handle_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    // The first call gives the length of the name, the second fills a buffer of just that length.
    // minizip adds a terminating zero only when the buffer has room to spare.
    ZipEntry entry{.name = std::string(info.size_filename, '\0'),
                   .size = info.uncompressed_size,
                   .attributes = attributesFrom(info),
                   .encrypted = (info.flag & zip_format::encryptedFlag) != 0,
                   .directoryOffset = unzGetOffset64(handle_)};
    if (unzGetCurrentFileInfo64(handle_, nullptr, entry.name.data(), entry.name.size(), nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return std::nullopt;
    // The marker stands in for a size that did not fit. Without a Zip64 field it is kept as the
    // size itself, 4294967295.
    if (entry.size == zip_format::zip64Marker) {
        if (const std::optional<Zip64Location> location = readZip64Location(*file_, entry.directoryOffset))
            entry.size = location->size;
    }
    return entry;
}

const ZipEntry* ZipReader::locate(QStringView name) const
{
    if (name.size() > maxNameUnits)
        return nullptr;
    const auto found = byName_.constFind(name.toString());
    return found == byName_.cend() ? nullptr : &entries_[*found];
}

const ZipEntry* ZipReader::findPart(QStringView name) const
{
    // The exact name goes first because several names may fold to one. With "A.xml" and "a.xml" in
    // that order, "a.xml" finds the second entry, while "A.XML" has no exact match and finds the
    // first.
    if (const auto exact = byName_.constFind(name.toString()); exact != byName_.cend())
        return &entries_[*exact];
    const auto folded = byFoldedName_.constFind(foldedPartName(name));
    return folded == byFoldedName_.cend() ? nullptr : &entries_[*folded];
}

const ZipEntry* ZipReader::firstFile() const
{
    const auto found = std::ranges::find_if(entries_, &ZipEntry::isFile);
    return found == entries_.end() ? nullptr : &*found;
}

Status ZipReader::openEntry(const ZipEntry& entry)
{
    // The state is cleared before anything can fail, so after a failed opening read returns -1
    // instead of going on with the previous entry.
    unzCloseCurrentFile(handle_);
    zip64Entry_.reset();
    state_ = State::NoEntry;
    position_ = 0;
    entrySize_ = entry.size;
    if (entry.encrypted)
        return Status::Failed;

    // A Zip64 entry bypasses minizip altogether. Others are opened by their directory offset
    // rather than by name, which also reaches the later ones of entries with equal names.
    if (const std::optional<Zip64Location> location = readZip64Location(*file_, entry.directoryOffset)) {
        zip64Entry_ = Zip64Entry::open(*file_, *location);
        if (!zip64Entry_)
            return Status::Failed;
    } else if (unzSetOffset64(handle_, entry.directoryOffset) != UNZ_OK || unzOpenCurrentFile(handle_) != UNZ_OK) {
        return Status::Failed;
    }
    state_ = State::Reading;
    return Status::Ok;
}

std::int64_t ZipReader::read(void* buffer, std::size_t count)
{
    if (state_ != State::Reading)
        return state_ == State::AtEnd ? 0 : -1;

    // Cutting the count keeps position_ from passing entrySize_. With 100 bytes in the entry and
    // 90 read, a request for 64 becomes 10 and reaches the end. In an empty entry, even a count of
    // 0 does, so it is verified as well.
    count = std::min<std::uint64_t>(count, entrySize_ - position_);
    const bool reachesEnd = position_ + count == entrySize_;
    if (failed(unpack(static_cast<char*>(buffer), count)) || (reachesEnd && failed(verifyEntry()))) {
        state_ = State::NoEntry;
        return -1;
    }
    if (reachesEnd)
        state_ = State::AtEnd;
    position_ += count;
    return static_cast<std::int64_t>(count);
}

Status ZipReader::unpack(char* buffer, std::size_t count)
{
    for (std::size_t done = 0; done < count; done += maxUnpackBytes) {
        const auto piece = static_cast<unsigned>(std::min(count - done, maxUnpackBytes));
        // A short piece means that the data ended before the stated size, which counts as damage.
        // Pieces of at most 1 GiB also fit the `int` in which minizip returns the count.
        const bool complete = zip64Entry_
                                  ? !failed(zip64Entry_->read(buffer + done, piece))
                                  : unzReadCurrentFile(handle_, buffer + done, piece) == static_cast<int>(piece);
        if (!complete)
            return Status::Failed;
    }
    return Status::Ok;
}

/// Data beyond the stated length shows here too: the checksum is that of the whole.
Status ZipReader::verifyEntry()
{
    // minizip compares the checksum when it closes an entry that was read to its end, so the
    // result of closing is the verdict.
    return okIf(zip64Entry_ ? zip64Entry_->checksumMatches() : unzCloseCurrentFile(handle_) == UNZ_OK);
}

std::optional<std::string> ZipReader::readToEnd()
{
    if (entrySize_ - position_ > maxWholeEntryBytes)
        return std::nullopt;
    // The stated size is believed only as far as the data really comes.
    std::string bytes;
    // The loop runs at least once, so that an empty entry is verified too and a missing entry
    // shows as a failed read. An entry of 2.5 MiB takes steps of 1, 1 and 0.5 MiB.
    do {
        const std::size_t start = bytes.size();
        bytes.resize(start + std::min<std::uint64_t>(entrySize_ - position_, wholeEntryStepBytes));
        if (read(bytes.data() + start, bytes.size() - start) < 0)
            return std::nullopt;
    } while (state_ == State::Reading);
    return bytes;
}

std::optional<std::string> readZipEntry(ZipReader& package, const ZipEntry& entry)
{
    return failed(package.openEntry(entry)) ? std::nullopt : package.readToEnd();
}

std::optional<std::string> readZipEntry(ZipReader& package, QStringView name)
{
    const ZipEntry* entry = package.locate(name);
    return entry ? readZipEntry(package, *entry) : std::nullopt;
}
