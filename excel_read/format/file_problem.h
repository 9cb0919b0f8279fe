#pragma once

#include <QString>

class GlobalParameters;

namespace excel_read {

/// Why a workbook could not be opened, as far as its bytes tell.
enum class FileProblem {
    Unknown,
    Missing,
    CannotRead,
    Empty,
    Gzip,             ///< a workbook compressed as a whole
    ZipPackage,       ///< as .xlsx files are
    CompoundFile,     ///< as .xls files are
    EncryptedPackage, ///< a package in a compound file, as Office encrypts it
    Encrypted,        ///< an .xls workbook with a password
    Unsafe,           ///< damaged, or laid out in a way that could crash FreeXL
    RefusedByFreeXL,
    NotAWorkbook,
};

/// Judges a file that could not be opened by its first bytes. Of a zip package or a compound file the reader may
/// know more.
FileProblem sniffFileProblem(const GlobalParameters* globals, const QString& path);

} // namespace excel_read
