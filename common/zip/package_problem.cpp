#include "common/zip/package_problem.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr std::string_view gzipSignature = "\x1F\x8B";
constexpr std::string_view zipSignature = "PK";
constexpr std::string_view compoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
/// The stream in which Office keeps an encrypted package. Names in a compound file are UTF-16.
constexpr std::u16string_view encryptedPackageStream = u"EncryptedPackage";
/// Where to look for that name: the directory of a small file, and of nearly every large one.
constexpr std::int64_t maxBytesSearched = 0x4000000;
constexpr std::size_t searchBlockBytes = 1 << 20;

bool holdsEncryptedPackage(MyReadFile& file)
{
    const std::string_view name(reinterpret_cast<const char*>(encryptedPackageStream.data()),
                                encryptedPackageStream.size() * sizeof(char16_t));
    // Each block begins with the end of the one before, so that no name is missed where two blocks meet.
    std::string block;
    std::vector<char> bytes(searchBlockBytes); // too large for the stack of a reader's thread
    for (std::int64_t searched = 0; searched < maxBytesSearched;) {
        const std::int64_t count = file.read(bytes.data(), bytes.size());
        if (count <= 0)
            return false;
        block.erase(0, block.size() - std::min(block.size(), name.size() - 1));
        block.append(bytes.data(), static_cast<std::size_t>(count));
        if (block.find(name) != std::string::npos)
            return true;
        searched += count;
    }
    return false;
}

/// The first bytes of a file, as many as a compound file's signature has; nothing when it cannot be read.
std::optional<std::string> headOf(MyReadFile& file)
{
    std::array<char, compoundFileSignature.size()> head{};
    const std::int64_t count = file.read(head.data(), head.size());
    if (count < 0)
        return std::nullopt;
    return std::string(head.data(), static_cast<std::size_t>(count));
}

/// Whether the system cannot tell if a file of that name is there, as in a folder that may not be entered: it may
/// well be, and must not be taken for a missing one.
bool cannotLookUp(const QString& fileName)
{
    struct stat status {};
    return ::stat(QFile::encodeName(fileName).constData(), &status) != 0 && errno != ENOENT && errno != ENOTDIR;
}

} // namespace

bool isCompoundFile(const GlobalParameters* globals, const QString& fileName)
{
    const std::unique_ptr<MyReadFile> file = MyReadFile::newMyReadFile(globals, fileName, true, true);
    return file && headOf(*file) == compoundFileSignature;
}

PackageProblem findPackageProblem(const GlobalParameters* globals, const QString& fileName)
{
    if (!OrskFileInfo(globals, fileName).exists())
        return cannotLookUp(fileName) ? PackageProblem::CannotRead : PackageProblem::Missing;
    const std::unique_ptr<MyReadFile> file = MyReadFile::newMyReadFile(globals, fileName, true, true);
    if (!file)
        return PackageProblem::CannotRead;
    const std::optional<std::string> start = headOf(*file);
    if (!start)
        return PackageProblem::CannotRead;
    if (start->empty())
        return PackageProblem::Empty;
    if (start->starts_with(gzipSignature))
        return PackageProblem::Gzip;
    if (start->starts_with(zipSignature))
        return PackageProblem::Damaged;
    if (*start == compoundFileSignature)
        return holdsEncryptedPackage(*file) ? PackageProblem::EncryptedPackage : PackageProblem::CompoundFile;
    return PackageProblem::NotAPackage;
}
