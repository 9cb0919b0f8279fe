#pragma once

#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace tree_write {

/// One piece of a level's text. An item keeps the fields that its type does not use, for when the type changes back.
struct WriteItem {
    int type = 0; ///< a WriteJSONItemType or a WriteItemType; 0 is the fixed text in both
    QString text;
    QString calledLevel;
    QString p1; ///< dropped from the start of column names
    QStringList columns;

    /// The name under which a listed column is written.
    QString nameOf(const QString& column) const { return column.startsWith(p1) ? column.mid(p1.size()) : column; }
};

/// Items that are written again and again, for as long as the partition column keeps its value.
struct WriteLevel {
    QString name;
    QString partitionCol; ///< the first level has none
    bool commaSeparated = true;
    std::vector<WriteItem> items{WriteItem()};
};

/// What the items of one type write.
enum class ItemContent { Text, AllColumns, ListedColumns, OneColumn, SubLevel, Punctuation };

/// What the levels of one file format can hold.
struct Dialect {
    std::span<const ItemContent> contents; ///< by item type
    bool hasCommaOption;
    /// Levels and items are compiled from the last to the first, which decides the fault that is reported.
    bool compilesBackwards;

    /// Nothing for an unknown type.
    std::optional<ItemContent> contentOf(const WriteItem& item) const
    {
        if (item.type < 0 || item.type >= std::ssize(contents))
            return std::nullopt;
        return contents[item.type];
    }
};

} // namespace tree_write
