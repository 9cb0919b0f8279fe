#include "excel_read/format/file_problem.h"

#include "excel_read/format/compound_file.h"

#include <varnoque/files.h>

#include <array>
#include <string>

namespace excel_read {
namespace {

constexpr std::string_view gzipMagic = "\x1F\x8B";
constexpr std::string_view zipMagic = "PK";
/// The stream in which Office keeps an encrypted package; names in a compound file are UTF-16.
constexpr std::u16string_view encryptedPackageStream = u"EncryptedPackage";
/// Where to look for that name: the directory of a small file, and of nearly every large one.
constexpr std::size_t maxBytesSearched = 0x4000000;

bool holdsEncryptedPackage(MyReadFile& file)
{
    const std::size_t size = std::min<std::size_t>(std::max<std::int64_t>(file.size(), 0), maxBytesSearched);
    std::string bytes(size, '\0');
    if (failed(file.seek(0)) || file.read(bytes.data(), size) != static_cast<std::int64_t>(size))
        return false;
    const std::string_view name(reinterpret_cast<const char*>(encryptedPackageStream.data()),
                                encryptedPackageStream.size() * sizeof(char16_t));
    return bytes.find(name) != std::string::npos;
}

} // namespace

FileProblem sniffFileProblem(const GlobalParameters* globals, const QString& path)
{
    if (!OrskFileInfo(globals, path).exists())
        return FileProblem::Missing;
    const auto file = MyReadFile::newMyReadFile(globals, path, true, true);
    if (!file)
        return FileProblem::CannotRead;
    std::array<char, 512> head{};
    const std::int64_t count = file->read(head.data(), head.size());
    if (count < 0)
        return FileProblem::CannotRead;
    const std::string_view start(head.data(), static_cast<std::size_t>(count));
    if (start.empty())
        return FileProblem::Empty;
    if (start.starts_with(gzipMagic))
        return FileProblem::Gzip;
    if (start.starts_with(zipMagic))
        return FileProblem::ZipPackage;
    if (isCompoundFile(start))
        return holdsEncryptedPackage(*file) ? FileProblem::EncryptedPackage : FileProblem::CompoundFile;
    return FileProblem::NotAWorkbook;
}

} // namespace excel_read
