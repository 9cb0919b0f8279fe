#pragma once

#include "common/zip/zip_reader.h"

#include <string>
#include <string_view>
#include <vector>

// How the parts of an Office package find each other: the package's own relationships name its main part, and the
// relationships of each part name the parts that it uses. Part names are given without a slash in front.

/// A relationship that leads to a part of the package.
struct PartRelationship {
    std::string id;
    /// The last step of the type, which transitional and strict packages share: "styles", "slide".
    std::string type;
    /// The name of the part that it leads to.
    std::string part;
};

/// With its slash; empty at the top of the package.
std::string partFolderOf(std::string_view part);
/// The name of the part that holds the relationships of `part`; of the package's own for the empty name.
std::string relationshipsPartName(std::string_view part);
/// The name of the part that `target`, a target of a relationship of `owner`, leads to.
std::string resolvePartName(std::string_view owner, std::string_view target);

/// The relationships of `owner` that lead to parts, in their order. None when it has no relationships part, or one
/// that cannot be read.
std::vector<PartRelationship> readPartRelationships(ZipReader& package, std::string_view owner);

/// The name of the main part: the one that the package's relationships name, or else `usualName`. Empty when the
/// package holds neither.
std::string findMainPart(ZipReader& package, std::string_view usualName);
