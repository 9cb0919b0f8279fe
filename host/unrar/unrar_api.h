#pragma once

#include <cstdint>

// What the plug-in uses of the UnRAR library, which it loads at run time.

/// The library's file name, without the platform's prefix and suffix.
inline constexpr char unrarLibraryName[] = "unrar64";

enum RarResult : int {
    ERAR_SUCCESS = 0,
    ERAR_END_ARCHIVE,
    ERAR_BAD_DATA,
    ERAR_MISSING_PASSWORD,
    ERAR_UNKNOWN,
};

enum RarOpenMode : unsigned { RAR_OM_EXTRACT = 1 };
enum RarOperation : int { RAR_SKIP = 0, RAR_TEST = 1 };
enum RarMessage : unsigned { UCM_PROCESSDATA = 1 };

/// What a callback answers.
enum RarReply : int { RAR_STOP = -1, RAR_CONTINUE = 1 };

struct RAROpenArchiveData {
    /// In the local 8-bit encoding.
    const char* archiveName = nullptr;
    RarOpenMode openMode = RAR_OM_EXTRACT;
};

/// In the flags of an entry's header.
enum RarHeaderFlag : unsigned { RHDF_DIRECTORY = 0x20 };
/// What an entry that is a link points to with.
enum RarRedirection : unsigned {
    FSREDIR_NONE = 0,
    FSREDIR_UNIXSYMLINK,
    FSREDIR_WINSYMLINK,
    FSREDIR_JUNCTION,
    FSREDIR_HARDLINK,
    FSREDIR_FILECOPY,
};

struct RARHeaderDataEx {
    std::uint32_t unpackedSize = 0;
    std::uint32_t unpackedSizeHigh = 0;
    unsigned flags = 0;
    unsigned redirType = FSREDIR_NONE;
};

struct RarArchive;

/// With UCM_PROCESSDATA, `data` and `length` are the next bytes of the entry.
using RarCallback = int (*)(unsigned message, std::intptr_t userData, std::intptr_t data, std::intptr_t length);

#pragma GCC visibility push(default)
extern "C" {

/// Null when the file cannot be opened or is no RAR archive.
RarArchive* RAROpenArchive(RAROpenArchiveData* request);
int RARCloseArchive(RarArchive* archive);
void RARSetCallback(RarArchive* archive, RarCallback callback, std::intptr_t userData);
/// Moves on to the next entry.
int RARReadHeaderEx(RarArchive* archive, RARHeaderDataEx* header);
/// RAR_TEST unpacks the current entry into the callback, RAR_SKIP passes over it; the two destinations are not used.
int RARProcessFile(RarArchive* archive, int operation, char* destinationPath, char* destinationName);
}
#pragma GCC visibility pop
