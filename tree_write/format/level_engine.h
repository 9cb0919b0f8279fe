#pragma once

#include "common/text/row_snapshot.h"
#include "tree_write/format/level_compiler.h"

namespace tree_write {

/// Turns rows into nested text.
///
/// An iteration of a level writes its items in order. A sub-level item suspends it and opens the called level, which
/// takes the following rows for as long as its partition column keeps its value. Then the suspended iteration is
/// finished, with the cells of the row that began it.
class LevelEngine {
public:
    /// `row` has the columns for which the levels were compiled. `syntax` must outlive the engine.
    LevelEngine(std::vector<CompiledLevel> levels, const OneRow& row, Syntax& syntax);

    void writeRow(const Cell* cells);
    /// Finishes every iteration. The next row starts a new document.
    void closeOpenLevels();

private:
    /// A level, and where its writing stands.
    class Level : public CompiledLevel {
    public:
        Level(CompiledLevel compiled, const OneRow& row);

        void startPartition(const Cell* cells);
        bool partitionChanged(const Cell* cells) const { return partitionValueOf(cells) != partitionValue_; }

        void retainCells(const Cell* cells);
        const Cell* cachedCells() const { return cachedCells_.data(); }

        bool firstIteration = true;
        /// The next item of a suspended iteration; 0 when there is none.
        std::size_t itemIndex = 0;

    private:
        std::string_view partitionValueOf(const Cell* cells) const;

        std::string partitionValue_;
        RowSnapshot snapshot_;
        RowBuffer cellBuffer_;
        std::vector<Cell> cachedCells_;
    };

    void closeFrom(std::size_t depth);
    void beginIteration(Level& level, const Cell* cells);
    Level* writeLevelItems(Level& level, const Cell* cells);
    Level& enterSubLevel(std::size_t index, const Cell* cells);
    void finishIteration(Level& level);

    std::vector<Level> levels_;
    /// The open sub-levels, the outermost first.
    std::vector<Level*> levelStack_;
    Syntax& syntax_;
};

} // namespace tree_write
