#pragma once

#include "common/markup/subtree_builder.h"

#include <varnoque/cell.h>

#include <string>
#include <vector>

namespace tree_read {

/// How a field that lists the names of an element's children writes them.
enum class TagNameForm {
    Summary, ///< each name once, sorted, with its number of occurrences: "a b[3] c"
    Sequence ///< in document order, a run of one name once with its length: "a b[2] c b"
};

struct CompiledField {
    NodePath path;
    bool tagName = false;
};

/// A level as a run uses it: its paths taken apart, and where it stands in the current element.
struct CompiledLevel {
    NodePath path; ///< from the current element of the level above; unused on level 0
    std::u16string subtagName;
    bool subtagColumn = false;
    std::vector<CompiledField> fields;

    int cellCount() const { return static_cast<int>(fields.size()) + (subtagColumn ? 1 : 0); }
};

/// Turns level-0 elements into rows: every combination of one element per level is a row, the deepest level turning
/// fastest. A combination ends at the first level that finds no element; its cells and those below are missing.
class LevelEngine {
public:
    LevelEngine() = default;
    LevelEngine(std::vector<CompiledLevel> levels, TagNameForm form);

    int columnCount() const { return columnCount_; }
    bool isEmpty() const { return levels_.empty(); }

    /// Fills the cells of all levels from a level-0 element and the first elements below it.
    void start(DomNode element, Cell* cells);
    /// Moves to the next combination below the current level-0 element. False when there is none; every cell below
    /// level 0 is missing then.
    bool advance(Cell* cells);
    bool hasPending() const { return depth_ > 0; }
    /// Makes every cell missing.
    void fillMissing(Cell* cells);
    /// Forgets the current element, whose tree is about to be released.
    void forget() { depth_ = 0; }

private:
    struct Level {
        CompiledLevel compiled;
        int firstColumn = 0;
        DomNode container;
        std::size_t nextIndex = 0;
        RowBuffer tagNames{0x1000};
        /// For each field: whether it names one child, in a name that no field before it has in any case.
        std::vector<char> namesNewChild;
    };

    void extract(Level& level, DomNode element, Cell* cells);
    static std::vector<char> findNewChildNames(const std::vector<CompiledField>& fields);
    Cell tagNameCell(Level& level, DomNode element);
    void describeSummary(DomNode element);
    void describeSequence(DomNode element);
    void descend(DomNode element, Cell* cells);
    std::size_t nextMatch(const Level& level, std::size_t from) const;
    void fillMissing(const Level& level, Cell* cells);

    std::vector<Level> levels_;
    TagNameForm form_ = TagNameForm::Summary;
    int columnCount_ = 0;
    int depth_ = 0; ///< the deepest level with a current element; 0 when no combination is pending

    std::u16string scratch_;
    std::vector<std::u16string_view> names_;
};

} // namespace tree_read
