/*
 * Finds the workbook stream inside a compound file, which is divided into sectors of equal size.
 * The header leads to the sectors of the allocation table, which readFat joins into fat_; there
 * the entry at a sector's id names the next sector of the same stream. workbookStream then
 * searches the directory for the workbook, and startOf follows its chain. The ids and sizes come
 * from the file, so they are checked against its length before use. The view returned points into
 * the file or into `scratch`, and both have to outlive it.
 */
#include "excel_read/format/compound_file.h"

#include <varnoque/cell.h>
#include <varnoque/status.h>

#include <vector>

namespace excel_read {
namespace {

using SectorId = std::uint32_t;
constexpr SectorId freeSector = 0xFFFF'FFFF;
constexpr SectorId endOfChain = 0xFFFF'FFFE;
constexpr int smallSectorShift = 9;
constexpr int largeSectorShift = 12;
constexpr std::string_view signature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

struct Header {
    char signatureAndVersion[30];
    std::uint16_t sectorShift;
    char unused[16];
    SectorId firstDirectorySector;
    std::uint32_t transaction;
    std::uint32_t miniStreamCutoff;
    SectorId firstMiniFatSector;
    std::uint32_t miniFatSectorCount;
    SectorId firstDifatSector;
    std::uint32_t difatSectorCount;
    char fatSectorIds[436];
};
// The header is loaded as raw bytes, so the struct must match the file's layout without padding.
static_assert(sizeof(Header) == 512);

struct DirectoryEntry {
    char16_t name[32];
    std::uint16_t nameBytes;
    char unused[50];
    SectorId firstSector;
    std::uint32_t size;
    std::uint32_t sizeHigh;

    bool isNamed(std::u16string_view wanted) const
    {
        // nameBytes counts bytes, not characters, and must not exceed the 64 of the array.
        // workbookStream checks that before it calls this.
        const std::u16string_view stored(name, nameBytes / sizeof(char16_t));
        return stored.substr(0, stored.find(u'\0')) == wanted;
    }
};
static_assert(sizeof(DirectoryEntry) == 128);

void appendSectorIds(std::vector<SectorId>& ids, std::string_view bytes)
{
    // The length has to be a multiple of four, or the last step would run past the end. The
    // header's list of 436 bytes and whole sectors both fit.
    for (; !bytes.empty(); bytes.remove_prefix(sizeof(SectorId)))
        ids.push_back(loadUnaligned<SectorId>(bytes.data()));
}

class CompoundFile {
public:
    CompoundFile(std::string_view file, const Header& header)
        : file_(file), header_(header), sectorSize_(std::size_t{1} << header.sectorShift)
    {
    }

    std::optional<std::string_view> workbookStream(std::string& scratch)
    {
        if (failed(readFat()))
            return std::nullopt;
        // FreeXL looks no further than the first sector of the directory.
        DirectoryEntry root{};
        std::string_view entries = sector(header_.firstDirectorySector);
        for (; !entries.empty(); entries.remove_prefix(sizeof(DirectoryEntry))) {
            const auto entry = loadUnaligned<DirectoryEntry>(entries.data());
            // A longer name would make isNamed read past the array.
            if (entry.nameBytes > sizeof entry.name)
                break;
            // The root has to come before the workbook's entry. Until it is found its size is 0,
            // and startOf refuses to take more than that from it.
            if (entry.isNamed(u"Root Entry"))
                root = entry;
            // Of a small workbook it assumes that it lies at the start of the mini stream.
            if (entry.isNamed(u"Workbook") || entry.isNamed(u"Book"))
                return startOf(liesInMiniStream(entry) ? root : entry, entry.size, scratch);
        }
        return std::nullopt;
    }

private:
    std::size_t sectorCount() const { return file_.size() / sectorSize_; }

    /// Empty unless the file holds all of it.
    std::string_view sector(SectorId id) const
    {
        // The header takes up the place of one sector, so sector 0 starts at byte 512, or at 4096
        // with large sectors. Widening before adding keeps the highest id from wrapping to 0.
        const std::size_t index = std::size_t{id} + 1;
        return index < sectorCount() ? file_.substr(index * sectorSize_, sectorSize_) : std::string_view();
    }

    bool liesInMiniStream(const DirectoryEntry& entry) const
    {
        return header_.miniFatSectorCount > 0 && entry.size <= header_.miniStreamCutoff;
    }

    /// The header lists the first sectors of the allocation table, and a chain of further lists the rest.
    Status listFatSectors(std::vector<SectorId>& ids) const
    {
        appendSectorIds(ids, {header_.fatSectorIds, sizeof header_.fatSectorIds});
        SectorId next = header_.firstDifatSector;
        for (std::uint32_t done = 0; done < header_.difatSectorCount; ++done) {
            // The count comes from the file and the chain may run in a circle, so the number of
            // sectors in the file limits the turns.
            if (done == sectorCount() || sector(next).empty())
                return Status::Failed;
            appendSectorIds(ids, sector(next));
            // The last id of a list is no table sector but the link to the next list. A sector of
            // 512 bytes holds 127 table sectors and this link.
            next = ids.back();
            ids.pop_back();
        }
        return Status::Ok;
    }

    Status readFat()
    {
        std::vector<SectorId> ids;
        if (failed(listFatSectors(ids)))
            return Status::Failed;
        // Places in the lists that are not in use hold one of these marks.
        std::erase_if(ids, [](SectorId id) { return id == freeSector || id == endOfChain; });
        // A table cannot have more sectors than the file. This also keeps fat_ from growing larger
        // than the file when ids are repeated.
        if (ids.size() > sectorCount())
            return Status::Failed;
        for (const SectorId id : ids) {
            if (sector(id).empty())
                return Status::Failed;
            appendSectorIds(fat_, sector(id));
        }
        return Status::Ok;
    }

    /// The first `size` bytes of a stream whose chain ends, and not too soon. They are taken in place where the
    /// sectors follow each other, as in most files, and copied together into `scratch` where they do not.
    std::optional<std::string_view> startOf(const DirectoryEntry& entry, std::size_t size, std::string& scratch) const
    {
        std::size_t length = 0;
        bool isInOnePiece = true;
        // `previous` starts one below the first id so that the first sector counts as following
        // on. For id 0 both steps wrap around and still match.
        for (SectorId id = entry.firstSector, previous = id - 1; id != endOfChain; previous = id, id = fat_[id]) {
            // The first test guards the lookup of fat_[id] in the loop's step. The last one ends a
            // circular chain, since each turn adds a sector to `length`.
            if (id >= fat_.size() || sector(id).empty() || length >= file_.size())
                return std::nullopt;
            isInOnePiece = isInOnePiece && id == previous + 1;
            length += sectorSize_;
        }
        // The first test matters for the mini stream, where `size` belongs to another entry. The
        // second finds a chain that ends too soon.
        if (size > entry.size || entry.size > length)
            return std::nullopt;
        // Without this, the end mark would be taken for a sector id below, and substr would throw
        // for a position beyond the file.
        if (length == 0)
            return std::string_view(); // a chain that ends where it starts
        if (isInOnePiece)
            return file_.substr((std::size_t{entry.firstSector} + 1) * sectorSize_, size);
        scratch.clear();
        scratch.reserve(length);
        for (SectorId id = entry.firstSector; id != endOfChain; id = fat_[id])
            scratch += sector(id);
        // The chain gives whole sectors: of three with 512 bytes, 1536 in all, a stream of 1300
        // keeps the first 1300.
        scratch.resize(size);
        return scratch;
    }

    std::string_view file_;
    Header header_;
    std::size_t sectorSize_;
    std::vector<SectorId> fat_;
};

} // namespace

bool isCompoundFile(std::string_view file)
{
    // The size is part of the test because workbookStreamOf loads a whole header right after it.
    return file.size() >= sizeof(Header) && file.starts_with(signature);
}

std::optional<std::string_view> workbookStreamOf(std::string_view file, std::string& scratch)
{
    if (!isCompoundFile(file))
        return std::nullopt;
    const auto header = loadUnaligned<Header>(file.data());
    // These shifts give sectors of 512 and 4096 bytes, which divide evenly into directory entries
    // and ids. The loops over both depend on that.
    if (header.sectorShift != smallSectorShift && header.sectorShift != largeSectorShift)
        return std::nullopt;
    return CompoundFile(file, header).workbookStream(scratch);
}

} // namespace excel_read
