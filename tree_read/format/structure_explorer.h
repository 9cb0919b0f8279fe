#pragma once

#include "common/markup/subtree_builder.h"

#include <QStringList>

namespace tree_read {

/// Drops the tbody steps from a path: HTML parsers add that element where a page left it out.
QString withoutTbody(QString path);

struct ExploreOptions {
    QString levelPath;
    /// Only structures whose root has exactly this name count; empty: all.
    QString tagName;
    int structureCount = 100;
    bool noAttributes = false;
    bool zeroBased = true;
    /// The input is one JSON document per line, read without positioning.
    bool oneJSONPerRow = false;
    /// An empty element is proposed as its path followed by "?".
    bool presenceFlags = false;
};

struct ExploreOutcome {
    enum class Failure { None, PathNotFound, StructureError };

    Failure failure = Failure::None;
    TokenizerError error; ///< of a StructureError
    /// Structures that the memory cap cut short; they still gave their paths.
    int cutStructures = 0;
    /// Sorted; an empty path first stands for the text of a structure's root.
    QStringList paths;
};

/// Proposes the fields of the first level: the paths of every element with a value, of every attribute and, on
/// request, of every empty element, in the first structures at the level's path. Indexes are kept where some
/// structure repeats the element. The tokenizer must be at the start of a document.
ExploreOutcome exploreStructurePaths(XMLJSONTokenizer& tokenizer, SubtreeBuilder& builder,
                                     const ExploreOptions& options);

} // namespace tree_read
