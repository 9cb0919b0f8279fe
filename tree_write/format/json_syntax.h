/*
 * Declares the JSON syntax, which turns level items into writers that append to an output buffer.
 * The compile step picks a writer by item type, and the writers later run row by row against the
 * state kept in the syntax object.
 */
#pragma once

#include "tree_write/format/escaping.h"
#include "tree_write/format/syntax.h"

namespace tree_write {

// WriteItem::type is cast to this enumeration and itemContents is laid out in its order, so the
// order of the enumerators matters.
enum class WriteJSONItemType {
    SimpleText,
    DictAllColumns,
    DictSelectedColumns,
    ArrayAllColumns,
    ArraySelectedColumns,
    ArraySubLevel,
    CommaIfDictNonEmpty,
    PreformattedColumn
};

extern const Dialect jsonDialect;

struct JSONOptions {
    /// The texts true, True, false and False are booleans.
    bool specialBool;
};

class JSONSyntax final : public Syntax {
public:
    JSONSyntax(OutputBuffer& out, ValueOptions values, JSONOptions options);

    ItemWriter compile(const WriteItem& item, const WriteItem* previous, const std::vector<Field>& fields) override;
    void separateIterations() override { out_.append(','); }

private:
    struct Member {
        int column;
        MetaType type;
        std::string key; ///< with a comma before it and a colon after it
    };

    ItemWriter dictWriter(const std::vector<Field>& fields);
    ItemWriter arrayWriter(const std::vector<Field>& fields);
    ItemWriter commaWriter(const WriteItem* previous);

    void writeDict(const std::vector<Member>& members, const Cell* cells);
    void writeArray(const std::vector<Field>& fields, const SpellingRules& arrayRules, const Cell* cells);
    void writeCell(Spelling spelling, MetaType type, Cell cell);
    void writeString(Utf16View text);

    JSONOptions options_;
    // Set at the start of each dictionary and cleared by its first written member; a following
    // comma item reads it.
    bool noMemberYet_ = true; ///< in the latest dictionary
};

} // namespace tree_write
