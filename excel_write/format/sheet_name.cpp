/*
 * Makes a sheet name that Excel accepts: it is cut to length, refused characters are replaced, and
 * a number is added while an existing sheet has the same name in any case. The notices follow at
 * the end, when the final name is known.
 */
#include "excel_write/format/sheet_name.h"

namespace xlsx_write {

namespace {

constexpr qsizetype maxSheetNameLength = 31;
constexpr QStringView forbiddenCharacters = u"[]:*?/\\";
constexpr QChar substitute = u'_';
constexpr QChar apostrophe = u'\'';

/// Never between the halves of a surrogate pair.
QString cut(const QString& name, qsizetype length)
{
    // A low surrogate at index 31 has its other half at 30, so a cut to 31 becomes one to 30.
    return name.left(length < name.size() && name[length].isLowSurrogate() ? length - 1 : length);
}

QString withAllowedCharacters(const QString& name)
{
    // The default differs from the empty name, so newSheetName reports it as a name that was not
    // allowed.
    if (name.isEmpty())
        return "Sheet1";
    QString allowed;
    for (const char32_t character : name.toUcs4()) {
        // A QChar holds one UTF-16 unit, so characters beyond that must not reach the conversion.
        const bool refused = character < ' ' || QChar::isNonCharacter(character) ||
                             (!QChar::requiresSurrogates(character) && forbiddenCharacters.contains(QChar(character)));
        allowed += refused ? QString(substitute) : QString::fromUcs4(&character, 1);
    }
    // References put the name between apostrophes.
    if (allowed.startsWith(apostrophe))
        allowed.front() = substitute;
    if (allowed.endsWith(apostrophe))
        allowed.back() = substitute;
    return allowed;
}

} // namespace

QString newSheetName(const QString& wanted, const QStringList& existing, const NoticeHandler& notify)
{
    const QString shortened = cut(wanted, maxSheetNameLength);
    const QString allowed = withAllowedCharacters(shortened);
    bool wasCut = shortened != wanted;

    QString name = allowed;
    for (int number = 2; existing.contains(name, Qt::CaseInsensitive); ++number) {
        const QString suffix = QString("_%1").arg(number);
        wasCut = wasCut || allowed.size() + suffix.size() > maxSheetNameLength;
        // Built from `allowed` each time, so "Data_2" is followed by "Data_3" and not "Data_2_3".
        // A name of 31 units keeps 29 before "_2", or 28 if that would split a pair.
        name = cut(allowed, maxSheetNameLength - suffix.size()) + suffix;
    }
    if (wasCut)
        notify(Notice::SheetNameTooLong, wanted, {});
    if (allowed != shortened)
        notify(Notice::SheetNameNotAllowed, name, {});
    return name;
}

} // namespace xlsx_write
