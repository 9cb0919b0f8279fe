/*
 * Offers an UnRAR-style interface on top of libarchive. A caller opens an archive, sets a
 * callback, then alternates between RARReadHeaderEx and RARProcessFile until the end is reported,
 * and closes it. Testing an entry unpacks it block by block into the callback, then checks its
 * size and its CRC-32, which entryChecksum reads from the archive file separately. The RarArchive
 * object carries the current entry and the number of headers read from one call to the next.
 */
#include "entry_checksum.h"
#include "unrar_api.h"

#include <memory>
#include <string>

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

struct RarArchive {
    std::unique_ptr<archive, decltype(&archive_read_free)> reader{archive_read_new(), archive_read_free};
    std::string name;
    archive_entry* entry = nullptr; ///< owned by the reader; the last of the headers read
    std::size_t headersRead = 0;
    RarCallback callback = nullptr;
    std::intptr_t userData = 0;
};

namespace {

constexpr std::size_t readBlockBytes = 1 << 16;
constexpr int wordBits = 32;

bool callbackGoesOn(const RarArchive& rar, const void* data, std::size_t length)
{
    // Without a callback the data is only checked. The callback receives the address of the block
    // as an integer.
    return !rar.callback || rar.callback(UCM_PROCESSDATA, rar.userData, reinterpret_cast<std::intptr_t>(data),
                                         static_cast<std::intptr_t>(length)) != RAR_STOP;
}

/// Folders and links hold no data; every other entry is unpacked, whatever type its attributes claim.
bool holdsData(archive_entry* entry)
{
    const auto type = archive_entry_filetype(entry);
    return type != AE_IFDIR && type != AE_IFLNK && archive_entry_hardlink(entry) == nullptr;
}

RarResult unpackEntry(RarArchive& rar)
{
    la_int64_t delivered = 0;
    uLong checksum = 0;
    for (int result = ARCHIVE_OK; result != ARCHIVE_EOF;) {
        const void* data = nullptr;
        std::size_t length = 0;
        la_int64_t offset = 0;
        result = archive_read_data_block(rar.reader.get(), &data, &length, &offset);
        // Even a warning from libarchive counts as bad data here.
        if (result != ARCHIVE_OK && result != ARCHIVE_EOF)
            return ERAR_BAD_DATA;
        // The call that reports the end brings no data; the loop condition then ends the loop.
        if (length == 0)
            continue;
        if (!callbackGoesOn(rar, data, length))
            return ERAR_UNKNOWN;
        delivered += static_cast<la_int64_t>(length);
        checksum = crc32_z(checksum, static_cast<const Bytef*>(data), length);
    }
    // libarchive reports a plain end for some entries that are damaged, cut, or go on in another volume.
    const std::optional<std::uint32_t> stored = entryChecksum(rar.name.c_str(), rar.headersRead - 1);
    // Without a stored checksum the computed one is compared with itself, so the size alone
    // decides. An entry of 1000 bytes that delivered 900 is bad data either way.
    const bool sound = delivered == archive_entry_size(rar.entry) && stored.value_or(checksum) == checksum;
    return sound ? ERAR_SUCCESS : ERAR_BAD_DATA;
}

} // namespace

RarArchive* RAROpenArchive(RAROpenArchiveData* request)
{
    // Owned here until release, so each early return frees the reader as well. The caller then
    // owns the object and gives it back through RARCloseArchive.
    std::unique_ptr<RarArchive> rar(new (std::nothrow) RarArchive);
    if (!rar || !rar->reader)
        return nullptr;
    archive_read_support_format_rar(rar->reader.get());
    archive_read_support_format_rar5(rar->reader.get());
    if (archive_read_open_filename(rar->reader.get(), request->archiveName, readBlockBytes) != ARCHIVE_OK)
        return nullptr;
    rar->name = request->archiveName;
    return rar.release();
}

int RARCloseArchive(RarArchive* archive)
{
    delete archive;
    return ERAR_SUCCESS;
}

void RARSetCallback(RarArchive* archive, RarCallback callback, std::intptr_t userData)
{
    archive->callback = callback;
    archive->userData = userData;
}

int RARReadHeaderEx(RarArchive* archive, RARHeaderDataEx* header)
{
    // A warning is about the entry's name, which the locale may be unable to hold.
    const int result = archive_read_next_header(archive->reader.get(), &archive->entry);
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
        // With no entry, RARProcessFile answers ERAR_UNKNOWN instead of using one from an earlier
        // header.
        archive->entry = nullptr;
        return result == ARCHIVE_EOF ? ERAR_END_ARCHIVE : ERAR_BAD_DATA;
    }
    ++archive->headersRead;
    const auto size = static_cast<std::uint64_t>(archive_entry_size(archive->entry));
    // The size is split into two halves of 32 bits: 5368709120 bytes give 1073741824 here and 1 in
    // the high half.
    header->unpackedSize = static_cast<std::uint32_t>(size);
    header->unpackedSizeHigh = static_cast<std::uint32_t>(size >> wordBits);
    header->flags = archive_entry_filetype(archive->entry) == AE_IFDIR ? unsigned{RHDF_DIRECTORY} : 0U;
    // A hard link is known by its link target and not by its file type, so it is asked for first.
    header->redirType = archive_entry_hardlink(archive->entry) != nullptr    ? FSREDIR_HARDLINK
                        : archive_entry_filetype(archive->entry) == AE_IFLNK ? FSREDIR_UNIXSYMLINK
                                                                             : FSREDIR_NONE;
    return ERAR_SUCCESS;
}

int RARProcessFile(RarArchive* archive, int operation, char*, char*)
{
    if ((operation != RAR_TEST && operation != RAR_SKIP) || !archive->entry)
        return ERAR_UNKNOWN;
    // The next header is found without unpacking this entry.
    if (operation == RAR_SKIP)
        return ERAR_SUCCESS;
    // Asked before unpacking, so that the caller hears of a missing password and not of bad data.
    if (archive_entry_is_encrypted(archive->entry))
        return ERAR_MISSING_PASSWORD;
    return holdsData(archive->entry) ? unpackEntry(*archive) : ERAR_SUCCESS;
}
