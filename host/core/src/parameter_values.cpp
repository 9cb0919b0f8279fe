/*
 * Checks whether parameter texts hold numbers and fills in their variables. The functions keep no
 * state between calls, apart from a constant string.
 */
#include "parameter_values.h"

#include <algorithm>

bool holdsNumber(QStringView text)
{
    bool ok = false;
    [[maybe_unused]] const double value = text.trimmed().toDouble(&ok);
    return ok;
}

bool holdsWholeNumber(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        text = text.sliced(1);
    // Checks the form, not the range: a row of digits too long for an int passes.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                          [](QChar character) { return character >= u'0' && character <= u'9'; });
}

bool readsAsInteger(QStringView text)
{
    text = text.trimmed();
    const qsizetype point = text.indexOf(u'.');
    const QStringView fraction = point < 0 ? QStringView() : text.sliced(point + 1);
    // "2.00" and "2." pass, the latter because an empty fraction has no digit to object to. "2.5"
    // fails, and so does ".0", which has no digits before the point.
    return holdsWholeNumber(text.first(point < 0 ? text.size() : point)) &&
           std::all_of(fraction.begin(), fraction.end(), [](QChar digit) { return digit == u'0'; });
}

QString substitute(const QString& text, const QHash<QString, QString>& variables, QStringList* unfilled)
{
    static const QString opening = QStringLiteral("${");
    QString result;
    qsizetype done = 0;
    // `done` marks the end of the input already copied to the result. With B set to x, "${a${B}}"
    // gives "${ax}": the outer name "a${B" is no variable, so the search moves on by one character
    // and finds the inner reference. Openings inside a replaced reference are skipped.
    for (qsizetype start = text.indexOf(opening); start >= 0; start = text.indexOf(opening, start + 1)) {
        const qsizetype end = text.indexOf(u'}', start);
        if (start < done || end < 0)
            continue;
        const qsizetype nameStart = start + opening.size();
        const QString name = text.sliced(nameStart, end - nameStart);
        if (const auto value = variables.find(name); value != variables.end()) {
            result += text.sliced(done, start - done) + *value;
            done = end + 1;
        } else if (unfilled != nullptr && !name.contains(opening) && !unfilled->contains(name)) {
            // A name that holds "${" is none: the reference inside it comes next.
            unfilled->append(name);
        }
    }
    return result + text.sliced(done);
}
