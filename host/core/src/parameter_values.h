#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

/// The variable that stands for the split value in the name of an output file. The host fills it while it runs.
inline constexpr QStringView splitValueVariable = u"SplitVal";

/// Whether the text, blanks around it aside, is a number, in the C locale.
bool holdsNumber(QStringView text);
/// Whether it is a whole number in digits, with a sign or without: QString::toInt reads no other.
bool holdsWholeNumber(QStringView text);
/// Whether the integer conversions, which read the digits at the start, take all of its value: a whole number, or one
/// whose fraction is zeros. They read "2.5" and "1e3" as 2 and 1.
bool readsAsInteger(QStringView text);

/// Replaces each ${NAME} that is a variable, in one pass: what a variable stands for is not searched again. A name that
/// is no variable stays as it is, and `unfilled`, when given, receives it once.
QString substitute(const QString& text, const QHash<QString, QString>& variables, QStringList* unfilled = nullptr);
