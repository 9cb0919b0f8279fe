/*
 * Translates what the package check finds in a file that would not open into the reader's own
 * reasons, where a damaged package becomes ZipPackage and the reader may look further.
 */
#include "excel_read/format/file_problem.h"

#include "common/zip/package_problem.h"

namespace excel_read {

FileProblem sniffFileProblem(const GlobalParameters* globals, const QString& path)
{
    switch (findPackageProblem(globals, path)) {
    case PackageProblem::Missing:
        return FileProblem::Missing;
    case PackageProblem::CannotRead:
        return FileProblem::CannotRead;
    case PackageProblem::Empty:
        return FileProblem::Empty;
    case PackageProblem::Gzip:
        return FileProblem::Gzip;
    case PackageProblem::Damaged:
        return FileProblem::ZipPackage;
    case PackageProblem::CompoundFile:
        return FileProblem::CompoundFile;
    case PackageProblem::EncryptedPackage:
        return FileProblem::EncryptedPackage;
    case PackageProblem::NotAPackage:
        return FileProblem::NotAWorkbook;
    }
    // Reached when the check answers a value without a case above, such as one added later.
    return FileProblem::Unknown;
}

} // namespace excel_read
