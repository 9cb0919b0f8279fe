#include "excel_read/format/number_format.h"

#include <QString>

namespace excel_read {
namespace {

struct BuiltInFormats {
    int firstId;
    int lastId;
    DateKind kind;
};

constexpr BuiltInFormats builtInFormats[] = {{14, 17, DateKind::Date},        {18, 21, DateKind::Time},
                                             {22, 22, DateKind::DateTime},    {45, 45, DateKind::Time},
                                             {46, 46, DateKind::ElapsedTime}, {47, 47, DateKind::Time}};

/// Stands in the placeholders for [h], [mm] or [ss].
constexpr char16_t elapsedMark = u'[';

/// Takes everything up to and including `closer` off `code`, and answers what stood before it.
QStringView takeUntil(QStringView& code, char16_t closer)
{
    const qsizetype end = code.contains(closer) ? code.indexOf(closer) : code.size();
    const QStringView content = code.first(end);
    code = code.mid(end + 1);
    return content;
}

/// [h], [mm] and [ss], as opposed to colours, conditions and locales.
bool isElapsedTime(QStringView bracketed)
{
    return !bracketed.isEmpty() && QStringView(u"hms").contains(bracketed[0].toLower()) &&
           bracketed.count(bracketed[0]) == bracketed.size();
}

/// The characters that stand for a part of the value, in lower case.
QString placeholdersOf(QStringView code)
{
    QString placeholders;
    while (!code.isEmpty()) {
        const QChar character = code[0];
        code = code.sliced(1);
        if (character == u'"')
            takeUntil(code, u'"');
        else if (character == u'\\' || character == u'_' || character == u'*') // literal, padding, fill
            code = code.mid(1);
        else if (character != u'[')
            placeholders += character.toLower();
        else if (isElapsedTime(takeUntil(code, u']')))
            placeholders.append(u'h').append(elapsedMark);
    }
    return placeholders;
}

} // namespace

DateKind dateKindOfBuiltInFormat(int id)
{
    for (const BuiltInFormats& formats : builtInFormats) {
        if (id >= formats.firstId && id <= formats.lastId)
            return formats.kind;
    }
    return DateKind::None;
}

DateKind dateKindOfFormatCode(QStringView code)
{
    const QString placeholders = placeholdersOf(code);
    const bool hasDate = placeholders.contains(u'y') || placeholders.contains(u'd');
    if (placeholders.contains(elapsedMark) && !hasDate)
        return DateKind::ElapsedTime;
    if (placeholders.contains(u'h') || placeholders.contains(u's'))
        return hasDate ? DateKind::DateTime : DateKind::Time;
    // Without hours or seconds beside it, an m is a month.
    return hasDate || placeholders.contains(u'm') ? DateKind::Date : DateKind::None;
}

} // namespace excel_read
