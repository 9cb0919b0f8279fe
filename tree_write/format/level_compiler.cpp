/*
 * Resolves the level and column names of a configuration into indexes and ready writers. Each
 * level gets its partition column, its items and the columns it must retain; the calls between
 * levels are checked for cycles once all are resolved. Any problem is thrown as a LevelFault from
 * wherever it is found, and compileLevels() turns it into a return value.
 */
#include "tree_write/format/level_compiler.h"

#include <numeric>
#include <set>

namespace tree_write {
namespace {

using Kind = LevelFault::Kind;

class LevelCompiler {
public:
    LevelCompiler(const std::vector<WriteLevel>& levels, const OneRow& row, const Dialect& dialect, Syntax& syntax)
        : levels_(levels), row_(row), dialect_(dialect), syntax_(syntax)
    {
    }

    std::vector<CompiledLevel> compile() const
    {
        std::vector<CompiledLevel> compiled(levels_.size());
        // Results are stored by index, so the order changes only which of several faults is met
        // first.
        for (const std::size_t index : order(levels_.size())) {
            // The first level is not called by a partition but takes all rows, so its partition
            // column is neither looked up nor required.
            if (index > 0)
                resolvePartition(levels_[index], compiled[index]);
            compileItems(levels_[index], compiled[index]);
        }
        for (std::size_t index = 0; index < compiled.size(); ++index) {
            if (leadsBackToItself(compiled, index))
                throw LevelFault{Kind::CircularLevel, levels_[index].name};
        }
        return compiled;
    }

private:
    std::vector<std::size_t> order(std::size_t count) const
    {
        std::vector<std::size_t> indexes(count);
        std::iota(indexes.begin(), indexes.end(), 0);
        if (dialect_.compilesBackwards)
            std::reverse(indexes.begin(), indexes.end());
        return indexes;
    }

    void resolvePartition(const WriteLevel& level, CompiledLevel& compiled) const
    {
        compiled.partitionColumn = row_.getIndexOfColumn(level.partitionCol);
        if (compiled.partitionColumn < 0)
            throw LevelFault{Kind::MissingPartitionColumn, level.partitionCol, level.name};
        compiled.partitionMetaType = row_.getMetaType(compiled.partitionColumn);
    }

    void compileItems(const WriteLevel& level, CompiledLevel& compiled) const
    {
        compiled.commaSeparated = level.commaSeparated;
        compiled.items.resize(level.items.size());
        for (const std::size_t index : order(level.items.size())) {
            const WriteItem& item = level.items[index];
            if (contentOf(item) == ItemContent::SubLevel) {
                compiled.items[index].calledLevel = indexOfLevel(item.calledLevel);
                // Items may be visited backwards, so the maximum is needed: sub-levels at 1 and 3
                // give 3 in either direction.
                compiled.lastSubLevelItem = std::max(compiled.lastSubLevelItem, index);
            } else {
                // Taken from the configuration rather than from compiled items, since in backward
                // order the item before has not been compiled yet.
                const WriteItem* previous = index > 0 ? &level.items[index - 1] : nullptr;
                compiled.items[index].writer = syntax_.compile(item, previous, fieldsOf(item));
            }
        }
        compiled.retainedColumns = columnsAfterSubLevel(level);
    }

    ItemContent contentOf(const WriteItem& item) const
    {
        if (const std::optional<ItemContent> content = dialect_.contentOf(item))
            return *content;
        throw LevelFault{Kind::UnknownItemType, QString::number(item.type)};
    }

    /// Of levels with the same name, the last.
    std::size_t indexOfLevel(const QString& name) const
    {
        // The test comes before the decrement, so the unsigned index stops at 0 instead of
        // wrapping around.
        for (std::size_t index = levels_.size(); index-- > 0;) {
            if (levels_[index].name == name)
                return index;
        }
        throw LevelFault{Kind::MissingLevel, name};
    }

    std::vector<Field> fieldsOf(const WriteItem& item) const
    {
        switch (contentOf(item)) {
        case ItemContent::AllColumns:
            return allFields();
        case ItemContent::ListedColumns:
            return listedFields(item);
        case ItemContent::OneColumn:
            if (item.columns.isEmpty())
                throw LevelFault{Kind::NoSingleColumn};
            return {fieldOf(item.columns.front(), item.columns.front())};
        // Text, punctuation and sub-levels read no columns of their own.
        default:
            return {};
        }
    }

    std::vector<Field> allFields() const
    {
        std::vector<Field> fields;
        for (int column = 0; column < row_.columnCount(); ++column)
            fields.push_back({column, row_.getMetaType(column), row_.colName(column)});
        return fields;
    }

    /// Of several missing columns, the last is reported. An item without columns gets none: its kind may just have
    /// been changed in the panel. The syntax decides whether such an item can be written.
    std::vector<Field> listedFields(const WriteItem& item) const
    {
        std::vector<Field> fields(item.columns.size());
        // Both ranges run backwards, so the fields still end up in the listed order. With a, x, y
        // where x and y are missing, y is looked up first and reported.
        std::transform(item.columns.rbegin(), item.columns.rend(), fields.rbegin(),
                       [&](const QString& column) { return fieldOf(column, item.nameOf(column)); });
        return fields;
    }

    Field fieldOf(const QString& columnName, const QString& writtenName) const
    {
        const int column = row_.getIndexOfColumn(columnName);
        if (column < 0)
            throw LevelFault{Kind::MissingColumn, columnName};
        return {column, row_.getMetaType(column), writtenName};
    }

    std::vector<int> columnsAfterSubLevel(const WriteLevel& level) const
    {
        const auto isSubLevel = [this](const WriteItem& item) { return contentOf(item) == ItemContent::SubLevel; };
        // The set removes duplicates and sorts. For a dictionary of columns 0 and 1, a sub-level,
        // then an array of 2 and 0, the result is 0, 2; the dictionary is written before the
        // iteration is suspended and needs nothing retained.
        std::set<int> columns;
        const auto end = level.items.end();
        // Without a sub-level the search answers the end, and no columns are retained.
        for (auto item = std::find_if(level.items.begin(), end, isSubLevel); item != end; ++item) {
            for (const Field& field : fieldsOf(*item))
                columns.insert(field.column);
        }
        return {columns.begin(), columns.end()};
    }

    static bool leadsBackToItself(const std::vector<CompiledLevel>& levels, std::size_t start)
    {
        // `start` is not entered at the outset, so finding it here means that some call leads to
        // it. If level 0 calls 1, 1 calls 2 and 2 calls 1, the walk from 0 does not find 0, but
        // the walk from 1 finds 1.
        std::set<std::size_t> reached;
        for (std::vector<std::size_t> pending{start}; !pending.empty();) {
            const CompiledLevel& level = levels[pending.back()];
            pending.pop_back();
            for (const CompiledItem& item : level.items) {
                // Only a level reached for the first time is queued, which ends the walk even when
                // the calls form a cycle.
                if (item.calledLevel && reached.insert(*item.calledLevel).second)
                    pending.push_back(*item.calledLevel);
            }
        }
        return reached.contains(start);
    }

    const std::vector<WriteLevel>& levels_;
    const OneRow& row_;
    const Dialect& dialect_;
    Syntax& syntax_;
};

} // namespace

std::variant<std::vector<CompiledLevel>, LevelFault>
compileLevels(const std::vector<WriteLevel>& levels, const OneRow& row, const Dialect& dialect, Syntax& syntax)
{
    // Faults thrown by the syntax while it compiles an item are caught here as well; other
    // exceptions pass through.
    try {
        return LevelCompiler(levels, row, dialect, syntax).compile();
    } catch (const LevelFault& fault) {
        return fault;
    }
}

} // namespace tree_write
