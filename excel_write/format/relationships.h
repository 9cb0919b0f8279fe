#pragma once

#include "common/zip/package_parts.h"
#include "excel_write/format/vocabulary.h"

#include <set>
#include <vector>

namespace xlsx_write {

struct Relationship {
    std::string id;
    /// The last step of the type, which is the same in both dialects: "worksheet", "styles".
    std::string kind;
    /// The name of the part it leads to, from the top of the package and without a slash in front.
    std::string part;
};

/// The relationships of one part, and changes to them.
class Relationships {
public:
    /// None yet.
    Relationships();
    /// Throws Error when `xml` is no relationships part. `owner` is the part that they start from.
    Relationships(std::string xml, std::string_view owner);

    /// Those that were read and lead to parts.
    const std::vector<Relationship>& all() const { return all_; }
    const Relationship* withId(std::string_view id) const;
    const Relationship* ofKind(std::string_view kind) const;

    /// "rId" and a number above those in use, which it is from then on.
    std::string takeUnusedId();
    /// `target` is relative to the owner's folder.
    void add(const std::string& id, const Dialect& dialect, std::string_view kind, std::string_view target);
    void addHyperlink(const std::string& id, const Dialect& dialect, std::string_view url);
    void remove(const std::string& id) { removed_.insert(id); }

    /// With the changes.
    std::string xml() const;

private:
    std::string xml_;
    std::string prefix_;
    std::vector<Relationship> all_;
    std::set<std::string> takenIds_;
    std::int64_t highestNumber_ = 0;
    std::string added_;
    std::set<std::string> removed_;
};

} // namespace xlsx_write
