#pragma once

#include "common/text/float_format.h"
#include "tree_write/format/levels.h"
#include "tree_write/format/output_buffer.h"
#include "tree_write/format/spelling.h"

#include <functional>

namespace tree_write {

/// A column as one item writes it.
struct Field {
    int column;
    MetaType type;
    QString name;
};

/// Appends the text of one item for the cells of a row.
using ItemWriter = std::function<void(const Cell* cells)>;

/// Why levels cannot be written for a table. Thrown while they are compiled.
struct LevelFault {
    enum class Kind {
        MissingPartitionColumn,
        MissingColumn,
        MissingLevel,
        NoListedColumn,
        NoSingleColumn,
        NoDictionaryBefore,
        UnknownItemType,
        CircularLevel
    };

    Kind kind;
    QString subject; ///< the column, level or item type at fault
    QString level;   ///< whose partition column is missing
};

/// How cells that are no text are written.
struct ValueOptions {
    SpellingRules rules;
    FloatFormat floatFormat;
};

/// All that differs between the file formats: the text of the items, and what stands between them.
class Syntax {
public:
    virtual ~Syntax() = default;
    Q_DISABLE_COPY_MOVE(Syntax)

    /// The writer of an item that is no sub-level; it lasts as long as this object. `previous` is the item before it
    /// in its level, or null. Throws LevelFault.
    virtual ItemWriter compile(const WriteItem& item, const WriteItem* previous, const std::vector<Field>& fields) = 0;

    /// Before each iteration of the first level.
    virtual void beginRecord() {}
    /// Between two iterations of a comma-separated level.
    virtual void separateIterations() {}
    /// After the last item of an iteration, unless that is a sub-level.
    virtual void endIteration() {}
    /// After the last row of a file.
    virtual void endDocument() {}

protected:
    Syntax(OutputBuffer& out, ValueOptions options) : out_(out), options_(std::move(options)) {}

    const SpellingRules& rules() const { return options_.rules; }

    ItemWriter textWriter(const QString& text);
    /// Writes the first of `fields` without quotes or escapes, and nothing for a missing value.
    ItemWriter verbatimWriter(const std::vector<Field>& fields);

    /// Appends null, a number, nothing, or what `writeText(Utf16View)` makes of a text.
    template <typename WriteText>
    void writeValue(Spelling spelling, MetaType type, Cell cell, WriteText writeText, char decimalPoint = '.')
    {
        if (spelling != Spelling::Value)
            out_.append(spelling == Spelling::Null ? "null" : "");
        else if (type == MetaType::Key)
            writeKey(keyOf(cell));
        else if (type == MetaType::Float)
            writeFloat(floatOf(cell), decimalPoint);
        else
            writeText(textOf(cell));
    }

    OutputBuffer& out_;

private:
    void writeKey(std::uint32_t key);
    void writeFloat(double value, char decimalPoint);
    void writeVerbatim(Utf16View text);

    ValueOptions options_;
};

} // namespace tree_write
