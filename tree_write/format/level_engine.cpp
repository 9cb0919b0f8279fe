#include "tree_write/format/level_engine.h"

namespace tree_write {
namespace {

constexpr std::size_t cellBufferBlockSize = 10240;

} // namespace

LevelEngine::Level::Level(CompiledLevel compiled, const OneRow& row)
    : CompiledLevel(std::move(compiled)), cellBuffer_(cellBufferBlockSize), cachedCells_(row.columnCount())
{
    snapshot_.setup(row, retainedColumns);
}

void LevelEngine::Level::startPartition(const Cell* cells)
{
    partitionValue_ = partitionValueOf(cells);
    firstIteration = true;
}

/// Numbers are compared bit by bit; a missing text equals the empty one.
std::string_view LevelEngine::Level::partitionValueOf(const Cell* cells) const
{
    const auto bytes = [](const Byte* start, std::size_t size) {
        return std::string_view(reinterpret_cast<const char*>(start), size);
    };
    const Cell cell = cells[partitionColumn];
    if (partitionMetaType == MetaType::Key)
        return bytes(cell, sizeof(std::uint32_t));
    if (partitionMetaType == MetaType::Float)
        return bytes(cell, sizeof(double));
    const Utf16View text = textOf(cell);
    return bytes(text.bytes(), text.sizeInBytes());
}

void LevelEngine::Level::retainCells(const Cell* cells)
{
    if (retainedColumns.empty())
        return;
    cellBuffer_.reset();
    snapshot_.pack(cells, cachedCells_.data(), cellBuffer_.alloc(snapshot_.packedSize(cells)));
}

LevelEngine::LevelEngine(std::vector<CompiledLevel> levels, const OneRow& row, Syntax& syntax) : syntax_(syntax)
{
    levels_.reserve(levels.size());
    for (CompiledLevel& level : levels)
        levels_.emplace_back(std::move(level), row);
}

void LevelEngine::writeRow(const Cell* cells)
{
    const auto changed = std::find_if(levelStack_.begin(), levelStack_.end(),
                                      [cells](const Level* level) { return level->partitionChanged(cells); });
    closeFrom(changed - levelStack_.begin());

    // An open sub-level with another sub-level item ahead goes on to that one. The first level never does.
    Level* level = levelStack_.empty() ? &levels_.front() : levelStack_.back();
    if (levelStack_.empty() || level->itemIndex > level->lastSubLevelItem)
        finishIteration(*level);
    while (level)
        level = writeLevelItems(*level, cells);
}

void LevelEngine::closeOpenLevels()
{
    closeFrom(0);
    finishIteration(levels_.front());
    levels_.front().firstIteration = true;
}

void LevelEngine::closeFrom(std::size_t depth)
{
    for (; levelStack_.size() > depth; levelStack_.pop_back())
        finishIteration(*levelStack_.back());
}

void LevelEngine::beginIteration(Level& level, const Cell* cells)
{
    if (levelStack_.empty())
        syntax_.beginRecord();
    if (!std::exchange(level.firstIteration, false) && level.commaSeparated)
        syntax_.separateIterations();
    level.retainCells(cells);
}

/// Begins or resumes an iteration. Answers the sub-level that suspends it, or null when it is complete.
LevelEngine::Level* LevelEngine::writeLevelItems(Level& level, const Cell* cells)
{
    if (level.itemIndex == 0)
        beginIteration(level, cells);
    for (std::size_t index = std::exchange(level.itemIndex, 0); index < level.items.size(); ++index) {
        const CompiledItem& item = level.items[index];
        if (item.calledLevel) {
            // After its last item a level has nothing left to resume.
            level.itemIndex = (index + 1) % level.items.size();
            return &enterSubLevel(*item.calledLevel, cells);
        }
        item.writer(cells);
    }
    syntax_.endIteration();
    return nullptr;
}

LevelEngine::Level& LevelEngine::enterSubLevel(std::size_t index, const Cell* cells)
{
    Level& level = levels_[index];
    levelStack_.push_back(&level);
    level.startPartition(cells);
    return level;
}

/// Writes what is left of a suspended iteration, without its further sub-levels: no row is left for them.
void LevelEngine::finishIteration(Level& level)
{
    if (level.itemIndex == 0)
        return;
    for (std::size_t index = std::exchange(level.itemIndex, 0); index < level.items.size(); ++index) {
        if (const CompiledItem& item = level.items[index]; !item.calledLevel)
            item.writer(level.cachedCells());
    }
    syntax_.endIteration();
}

} // namespace tree_write
