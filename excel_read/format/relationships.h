#pragma once

#include "excel_read/format/part_reader.h"
#include "excel_read/format/structure_error.h"

#include <QHash>

namespace excel_read {

/// The relationships of one part to other parts and to the outside. Targets are as written, and empty when unknown.
class Relationships {
public:
    /// Reads the relationships of the part named `owner`. After an error those that came before it are known.
    StructureError read(PartReader& part, const QString& owner);

    QString targetOf(const QString& id) const { return targetsById_.value(id); }
    /// The last word of the type's URI, as below.
    QString typeOf(const QString& id) const { return typesById_.value(id); }
    /// `type` is the last word of the type's URI, which strict and transitional packages have in common.
    QString targetOfType(const QString& type) const { return targetsByType_.value(type); }

private:
    QHash<QString, QString> targetsById_;
    QHash<QString, QString> targetsByType_;
    QHash<QString, QString> typesById_;
};

/// The name of the part that a relationship of the part `owner` leads to: a target is relative to the owner's folder,
/// or, with a slash in front, to the top of the package. The empty owner stands for the package itself.
QString resolvePartName(const QString& owner, const QString& target);
/// Likewise, for a package that holds the part. Some producers write targets from the top of the package without the
/// slash in front: where the relative reading names no part, that one is taken.
QString findPartName(const PartReader& part, const QString& owner, const QString& target);
/// With its slash; empty at the top of the package.
QString folderOf(const QString& part);

} // namespace excel_read
