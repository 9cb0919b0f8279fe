#include "common/output/split_names.h"

#include "common/text/utf.h"

namespace {

/// Leaves room for the configured name within the 255 bytes that file systems allow.
constexpr std::size_t maxPartBytes = 160;

bool fitsFileName(QChar character)
{
    return character.unicode() >= u' ' && !QStringView(uR"(/\:*?"<>|)").contains(character);
}

QString safePart(const QString& value)
{
    const std::string utf8 = value.toStdString();
    QString part = QString::fromStdString(std::string(cutUtf8(utf8, maxPartBytes)));
    for (QChar& character : part) {
        if (!fitsFileName(character))
            character = u'_';
    }
    // A part may be a folder's whole name, where dots alone would lead elsewhere.
    return part.count(u'.') == part.size() ? QString(part.size(), u'_') : part;
}

} // namespace

QString SplitNames::partFor(const QString& value)
{
    if (const auto known = parts_.constFind(value); known != parts_.constEnd())
        return *known;

    const QString wanted = safePart(value);
    QString part = wanted;
    for (int number = 2; taken_.contains(part.toCaseFolded()); ++number)
        part = wanted + u'_' + QString::number(number);
    taken_.insert(part.toCaseFolded());
    parts_.insert(value, part);
    return part;
}

QString insertBeforeExtension(const QString& fileName, const QString& part)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const bool hasExtension = dot > fileName.lastIndexOf(u'/') && dot > fileName.lastIndexOf(u'\\');
    return QString(fileName).insert(hasExtension ? dot : fileName.size(), part);
}
