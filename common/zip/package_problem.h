#pragma once

#include <varnoque/files.h>

#include <QString>

/// Why a file that ZipReader could not open is no package, as far as its bytes tell. The readers of legacy workbooks
/// ask it too, since a compound file is what they read.
enum class PackageProblem {
    Missing,
    CannotRead,
    Empty,
    Gzip,             ///< a file compressed as a whole
    Damaged,          ///< a zip package, cut short say
    CompoundFile,     ///< as .xls workbooks and .doc documents are
    EncryptedPackage, ///< a package that Office has encrypted, which it keeps in a compound file
    NotAPackage,
};

PackageProblem findPackageProblem(const GlobalParameters* globals, const QString& fileName);

/// Whether a file begins as a compound file does, though ZipReader may open it: an .xls workbook of Excel 2007 and
/// later keeps its theme as a small zip package, which a search from the end of the file finds.
bool isCompoundFile(const GlobalParameters* globals, const QString& fileName);
