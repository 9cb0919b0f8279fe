/*
 * Asks the user for files and for entries inside zip packages. The two plain file choosers pass a
 * request to the current user interface, with the start path made absolute. browseArchive() lists
 * a package with entriesOf(), asks for another package if that yields nothing, and joins the
 * chosen package and entry with '@'.
 */
#include "paths.h"

#include <varnoque/panels.h>
#include <varnoque/user_interface.h>

#include <QFile>

#include <iconv.h>
#include <minizip/unzip.h>

namespace {

// Bit 11 of a zip entry's general purpose flags marks its name as UTF-8.
constexpr unsigned long utf8NameFlag = 1 << 11;

/// Entry names are looked up as UTF-8 where their flag says so and as code page 850 otherwise, so they are offered as
/// such: a name chosen here is then found.
QString fromCodePage850(std::string_view name)
{
    // Naming the byte order keeps iconv from writing a byte order mark, for which the text below
    // has no room.
    const std::unique_ptr<void, decltype(&iconv_close)> decoder(iconv_open("UTF-16LE", "CP850"), iconv_close);
    if (reinterpret_cast<std::intptr_t>(decoder.get()) == -1)
        return QString::fromLatin1(name);
    // Each byte becomes one UTF-16 unit, so a name of 5 bytes needs 5 units, or 10 bytes of
    // output.
    QString text(std::ssize(name), Qt::Uninitialized);
    char* in = const_cast<char*>(name.data());
    auto* out = reinterpret_cast<char*>(text.data());
    std::size_t inLeft = name.size();
    std::size_t outLeft = name.size() * sizeof(char16_t);
    // Every byte is a character of the code page.
    iconv(decoder.get(), &in, &inLeft, &out, &outLeft);
    text.truncate(text.size() - static_cast<qsizetype>(outLeft / sizeof(char16_t)));
    return text;
}

/// The files in a zip package; none when it is no package.
QStringList entriesOf(const QString& package)
{
    const std::unique_ptr<void, decltype(&unzClose)> zip(unzOpen64(QFile::encodeName(package).constData()), unzClose);
    QStringList entries;
    if (!zip)
        return entries;
    for (int status = unzGoToFirstFile(zip.get()); status == UNZ_OK; status = unzGoToNextFile(zip.get())) {
        // minizip adds no terminator to a name that fills the buffer. Passing one byte less than
        // the zeroed array holds keeps a zero at the end.
        std::array<char, 1024> name = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip.get(), &info, name.data(), name.size() - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        const QString entry = info.flag & utf8NameFlag ? QString::fromUtf8(name.data()) : fromCodePage850(name.data());
        // A trailing slash marks a directory, which cannot be opened as a file.
        if (!entry.endsWith(u'/'))
            entries.append(entry);
    }
    return entries;
}

} // namespace

QString tGetOpenFileName(const GlobalParameters* globals, QWidget* parent, const QString& title, const QString& start,
                         const QString& filter)
{
    return UserInterface::current().chooseFile(
        parent, {FileRequest::Purpose::Open, title, absolutePath(globals, start), filter});
}

QString tGetSaveFileName(const GlobalParameters* globals, QWidget* parent, const QString& title, const QString& start,
                         const QString& filter)
{
    return UserInterface::current().chooseFile(
        parent, {FileRequest::Purpose::Save, title, absolutePath(globals, start), filter});
}

QString browseArchive(const GlobalParameters* globals, QWidget* parent, const QString& name)
{
    const qsizetype separator = entrySeparatorIndex(name);
    // Without a separator the index is negative, and left() then returns the whole name. If the
    // separator in data.zip@a/b.csv is at 8, the package is data.zip and the current entry
    // a/b.csv.
    QString package = name.left(separator);
    QStringList entries = entriesOf(package);
    if (entries.isEmpty()) {
        package = tGetOpenFileName(globals, parent, "Open archive...", package, "Archives (*.zip *.xlsx)");
        entries = entriesOf(package);
    }
    // Still no entries means that no usable package was chosen; the empty string tells the caller
    // that there is no choice.
    if (entries.isEmpty())
        return {};

    const QString current = separator < 0 ? QString() : name.sliced(separator + 1);
    const QString entry = UserInterface::current().chooseArchiveEntry(parent, entries, current);
    return entry.isEmpty() ? QString() : package + u'@' + entry;
}
