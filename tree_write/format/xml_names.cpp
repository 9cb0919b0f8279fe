#include "tree_write/format/xml_names.h"

#include <QRegularExpression>

namespace tree_write {
namespace {

/// XML 1.0 has allowed most symbols in names since its fifth edition, but expat, .NET and Java still refuse them.
bool isNameStart(QChar character)
{
    constexpr char16_t firstAccentedLetter = 0xC0;
    const bool isLatin1Sign = character > u'z' && character.unicode() < firstAccentedLetter; // ª, µ and º
    return character == u'_' || (character.isLetter() && !isLatin1Sign);
}

bool isNameCharacter(QChar character)
{
    return isNameStart(character) || character.isDigit() || character.isMark() ||
           QStringView(u"-.·").contains(character);
}

QString repairedLocalName(QString name)
{
    std::replace_if(
        name.begin(), name.end(), [](QChar character) { return !isNameCharacter(character); }, u'_');
    return name.isEmpty() || !isNameStart(name.front()) ? u'_' + name : name;
}

QSet<QString> declaredPrefixes(const QString& markup)
{
    static const QRegularExpression declaration(R"(xmlns:([^\s=]+))");
    QSet<QString> prefixes{"xml", "xmlns"};
    for (const QRegularExpressionMatch& match : declaration.globalMatch(markup))
        prefixes.insert(match.captured(1));
    return prefixes;
}

} // namespace

XMLNames::XMLNames(const QStringList& names, const std::optional<QString>& markup) : taken_(names.begin(), names.end())
{
    if (markup)
        prefixes_ = declaredPrefixes(*markup + ' ' + names.join(' '));
}

QString XMLNames::nameFor(const QString& name)
{
    if (repaired(name) == name)
        return name;
    if (!replacements_.contains(name))
        replacements_.insert(name, rename(name));
    return replacements_.value(name);
}

QStringList XMLNames::distinctNamesFor(const QStringList& names)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString& name : names) {
        result += seen.contains(name) ? rename(name) : nameFor(name);
        seen.insert(name);
    }
    return result;
}

QString XMLNames::repaired(const QString& name) const
{
    const qsizetype colon = name.indexOf(':');
    if (colon < 0 || (prefixes_ && !prefixes_->contains(name.left(colon))))
        return repairedLocalName(name);
    return repairedLocalName(name.left(colon)) + ':' + repairedLocalName(name.mid(colon + 1));
}

QString XMLNames::rename(const QString& name)
{
    const QString stem = repaired(name);
    QString candidate = stem;
    for (int number = 2; taken_.contains(candidate); ++number)
        candidate = stem + '_' + QString::number(number);
    taken_.insert(candidate);
    renamings_.push_back({name, candidate});
    return candidate;
}

} // namespace tree_write
