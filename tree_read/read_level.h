#pragma once

#include <varnoque/xml_node.h>

#include <vector>

namespace tree_read {

/// One output column: the text that `path` selects below the current element of its level.
struct ReadField {
    QString name; ///< the column's name; the path when none was given
    QString path;
    /// The column lists the names of the children of the selected element instead of its text.
    bool tagName = false;

    bool operator==(const ReadField&) const = default;
};

/// The elements found by `initialPath` below the current element of the level above (on level 0: in the document),
/// and what is read from each.
struct ReadLevel {
    QString initialPath;
    /// When not empty, only elements of exactly this name count.
    QString subtagName;
    std::vector<ReadField> fields;

    bool operator==(const ReadLevel&) const = default;
};

/// The levels of a reader's element: its Level children, or the element itself as the only level. Never empty.
std::vector<ReadLevel> loadLevels(const XMLNode& element);
/// Writes the Level children.
void saveLevels(QTextStream& stream, const std::vector<ReadLevel>& levels);

/// Appends the field unless one of `fields` has its path already.
void addFieldIfAbsent(std::vector<ReadField>& fields, const ReadField& field);
/// The fields of a level without repeated paths: the first with a path wins.
std::vector<ReadField> mergedFields(const ReadLevel& level);

} // namespace tree_read
