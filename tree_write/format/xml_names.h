#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace tree_write {

/// Turns column names into names of elements and attributes, for one document.
class XMLNames {
public:
    struct Renaming {
        QString from;
        QString to;
    };

    /// `names` are all that may be asked for. `markup` is the document's fixed text: a name keeps its colon only when
    /// its namespace prefix is declared there, or by one of the names. Without it, any prefix may be declared.
    XMLNames(const QStringList& names, const std::optional<QString>& markup);

    /// A sound name stays as it is. Any other gets a sound one that no other name has, the same every time.
    QString nameFor(const QString& name);
    /// Like nameFor, and no name comes twice, as the attributes of one element must not.
    QStringList distinctNamesFor(const QStringList& names);

    const std::vector<Renaming>& renamings() const { return renamings_; }

private:
    QString repaired(const QString& name) const;
    QString rename(const QString& name);

    std::optional<QSet<QString>> prefixes_;
    QSet<QString> taken_;
    QHash<QString, QString> replacements_;
    std::vector<Renaming> renamings_;
};

} // namespace tree_write
