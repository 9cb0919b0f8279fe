#pragma once

#include <QHash>
#include <QSet>
#include <QString>

/// Turns the values of a split column into parts of file names, for one run. No part can lead into another folder or
/// hold what a file name cannot, and two different values never get the same part, not even apart from case.
class SplitNames {
public:
    /// The same part every time for the same value.
    QString partFor(const QString& value);
    /// Whether partFor has been asked for this value.
    bool contains(const QString& value) const { return parts_.contains(value); }

private:
    QHash<QString, QString> parts_;
    QSet<QString> taken_; ///< case-folded
};

/// Inserts `part` before the extension of a file name, or at the end of a name that has none.
QString insertBeforeExtension(const QString& fileName, const QString& part);
