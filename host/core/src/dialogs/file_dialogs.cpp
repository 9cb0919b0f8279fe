#include "paths.h"

#include <varnoque/panels.h>
#include <varnoque/user_interface.h>

#include <QFile>

#include <minizip/unzip.h>

namespace {

/// The files in a zip package; none when it is no package. Names are taken as Latin-1, which is right for ASCII.
QStringList entriesOf(const QString& package)
{
    const std::unique_ptr<void, decltype(&unzClose)> zip(unzOpen64(QFile::encodeName(package).constData()), unzClose);
    QStringList entries;
    if (!zip)
        return entries;
    for (int status = unzGoToFirstFile(zip.get()); status == UNZ_OK; status = unzGoToNextFile(zip.get())) {
        std::array<char, 1024> name = {};
        if (unzGetCurrentFileInfo64(zip.get(), nullptr, name.data(), name.size() - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        if (const QString entry = QString::fromLatin1(name.data()); !entry.endsWith(u'/'))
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
    QString package = name.left(separator);
    QStringList entries = entriesOf(package);
    if (entries.isEmpty()) {
        package = tGetOpenFileName(globals, parent, "Open archive...", package, "Archives (*.zip *.xlsx)");
        entries = entriesOf(package);
    }
    if (entries.isEmpty())
        return {};

    const QString current = separator < 0 ? QString() : name.sliced(separator + 1);
    const QString entry = UserInterface::current().chooseArchiveEntry(parent, entries, current);
    return entry.isEmpty() ? QString() : package + u'@' + entry;
}
