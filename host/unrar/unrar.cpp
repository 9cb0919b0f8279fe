#include "unrar_api.h"

#include <memory>

#include <archive.h>
#include <archive_entry.h>

struct RarArchive {
    std::unique_ptr<archive, decltype(&archive_read_free)> reader{archive_read_new(), archive_read_free};
    archive_entry* entry = nullptr; ///< owned by the reader
    RarCallback callback = nullptr;
    std::intptr_t userData = 0;
};

namespace {

constexpr std::size_t readBlockBytes = 1 << 16;
constexpr int wordBits = 32;

RarResult unpackEntry(RarArchive& rar)
{
    la_int64_t delivered = 0;
    while (true) {
        const void* data = nullptr;
        std::size_t length = 0;
        la_int64_t offset = 0;
        const int result = archive_read_data_block(rar.reader.get(), &data, &length, &offset);
        if (result != ARCHIVE_OK && result != ARCHIVE_EOF)
            return ERAR_BAD_DATA;
        if (length > 0 && rar.callback &&
            rar.callback(UCM_PROCESSDATA, rar.userData, reinterpret_cast<std::intptr_t>(data),
                         static_cast<std::intptr_t>(length)) == RAR_STOP)
            return ERAR_UNKNOWN;
        delivered += static_cast<la_int64_t>(length);
        // libarchive reports a plain end for some entries that are cut or go on in another volume.
        if (result == ARCHIVE_EOF)
            return delivered == archive_entry_size(rar.entry) ? ERAR_SUCCESS : ERAR_BAD_DATA;
    }
}

} // namespace

RarArchive* RAROpenArchive(RAROpenArchiveData* request)
{
    std::unique_ptr<RarArchive> rar(new (std::nothrow) RarArchive);
    if (!rar || !rar->reader)
        return nullptr;
    archive_read_support_format_rar(rar->reader.get());
    archive_read_support_format_rar5(rar->reader.get());
    if (archive_read_open_filename(rar->reader.get(), request->archiveName, readBlockBytes) != ARCHIVE_OK)
        return nullptr;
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
        archive->entry = nullptr;
        return result == ARCHIVE_EOF ? ERAR_END_ARCHIVE : ERAR_BAD_DATA;
    }
    const auto size = static_cast<std::uint64_t>(archive_entry_size(archive->entry));
    header->unpackedSize = static_cast<std::uint32_t>(size);
    header->unpackedSizeHigh = static_cast<std::uint32_t>(size >> wordBits);
    return ERAR_SUCCESS;
}

int RARProcessFile(RarArchive* archive, int operation, char*, char*)
{
    if (operation != RAR_TEST || !archive->entry)
        return ERAR_UNKNOWN;
    if (archive_entry_is_encrypted(archive->entry))
        return ERAR_MISSING_PASSWORD;
    if (archive_entry_filetype(archive->entry) == AE_IFDIR)
        return ERAR_SUCCESS;
    return unpackEntry(*archive);
}
