/*
 * Looks for the memo file beside a table by building candidate names and returning the first that
 * exists. The table's path is split into a stem and the packing extensions worth trying; each
 * packing is combined with every spelling of the memo extension before the next one has its turn.
 */
#include "stat/format/dbf/memo_file_name.h"

#include "common/input/compressed_file_reader.h"

#include <varnoque/files.h>

namespace dbf {
namespace {

/// Where a memo file may be: what stands before and after its extension.
struct Place {
    QString stem;
    QStringList packings;
};

QString withoutExtension(const QString& path)
{
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    const qsizetype dot = path.lastIndexOf('.');
    // A dot in a directory's name or at the start of the file's name begins no extension, so
    // "a.b/table" and ".dbf" stay whole.
    return dot > nameStart ? path.left(dot) : path;
}

Place placeBeside(const QString& tablePath)
{
    const QString rest = withoutExtension(tablePath);
    // For "t.dbf.gz" `rest` is "t.dbf" and the stem "t", which leads to "t.dbt.gz" and then
    // "t.dbt". For "t.zip" both are "t", and only the unpacked "t.dbt" is tried.
    const QString stem = withoutExtension(rest);
    const QString last = tablePath.mid(rest.size());
    if (last.toLower() == ".zip" || last.toLower() == ".rar")
        return {stem, stem == rest ? QStringList{""} : QStringList{".zip", ".rar", ""}};
    if (last == ".gz" || last == ".Z")
        return {stem, {last, ""}};
    return {rest, {""}};
}

/// Every mixture of small letters and capitals, starting with `text` itself.
QStringList spellings(const QString& text)
{
    QStringList result{text};
    for (qsizetype letter = 0; letter < text.size(); ++letter) {
        if (!text[letter].isLower())
            continue;
        // Loops over a copy because the list grows meanwhile. Each small letter doubles it, so
        // ".dbt" ends with 8 spellings.
        for (QString spelling : QStringList(result)) {
            spelling[letter] = text[letter].toUpper();
            result.append(spelling);
        }
    }
    return result;
}

bool exists(const GlobalParameters* globals, const QString& name)
{
    if (name.contains(".zip@"))
        return CompressedFileReader(globals, name, /*randomAccess=*/false).isOpen();
    return OrskFileInfo(globals, name).exists();
}

} // namespace

QString memoFileName(const GlobalParameters* globals, const QString& tablePath, const QString& extension)
{
    const Place place = placeBeside(tablePath);
    for (const QString& packing : place.packings) {
        for (const QString& spelling : spellings(extension)) {
            if (QString name = place.stem + spelling + packing; exists(globals, name))
                return name;
        }
    }
    return {};
}

} // namespace dbf
