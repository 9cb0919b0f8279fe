/*
 * Compiles the items of a JSON level into writers and lets these put dictionaries, arrays, commas
 * and fixed text into the output. Names, types and spelling rules are settled at compile time, so
 * a writer only looks up cells for each row. A dictionary leaves behind whether it wrote a member,
 * and the comma item after it relies on that. The brackets around dictionaries and arrays are not
 * written here.
 */
#include "tree_write/format/json_syntax.h"

namespace tree_write {
namespace {

using enum WriteJSONItemType;

// The entries follow the order of WriteJSONItemType; a new enumerator needs its entry at the same
// position.
constexpr ItemContent itemContents[] = {
    ItemContent::Text,          // SimpleText
    ItemContent::AllColumns,    // DictAllColumns
    ItemContent::ListedColumns, // DictSelectedColumns
    ItemContent::AllColumns,    // ArrayAllColumns
    ItemContent::ListedColumns, // ArraySelectedColumns
    ItemContent::SubLevel,      // ArraySubLevel
    ItemContent::Punctuation,   // CommaIfDictNonEmpty
    ItemContent::OneColumn,     // PreformattedColumn
};

WriteJSONItemType typeOf(const WriteItem& item)
{
    return static_cast<WriteJSONItemType>(item.type);
}

bool isDictionary(const WriteItem& item)
{
    return typeOf(item) == DictAllColumns || typeOf(item) == DictSelectedColumns;
}

std::string escapeJSONKey(const QString& name)
{
    // Room for the longest escape of every code unit is taken first and then cut to what was
    // written: a"b gets 18 bytes and keeps 4.
    std::string key(name.size() * maxEscapeBytes, '\0');
    key.resize(escapeJSONText(name, key.data()) - key.data());
    return key;
}

/// Whether `text` is `word`, which is in lower case, with or without a capital first letter.
bool spells(Utf16View text, std::u16string_view word)
{
    // The equal size guarantees that text[0] exists. "true" and "True" match, "TRUE" does not.
    return !text.isNull() && text.size() == word.size() && (text[0] == word[0] || text[0] == word[0] - u'a' + u'A') &&
           text.from(1) == Utf16View(word.substr(1));
}

} // namespace

const Dialect jsonDialect{.contents = itemContents, .hasCommaOption = true, .compilesBackwards = true};

JSONSyntax::JSONSyntax(OutputBuffer& out, ValueOptions values, JSONOptions options)
    : Syntax(out, std::move(values)), options_(options)
{
}

ItemWriter JSONSyntax::compile(const WriteItem& item, const WriteItem* previous, const std::vector<Field>& fields)
{
    switch (typeOf(item)) {
    case DictAllColumns:
    case DictSelectedColumns:
        return dictWriter(fields);
    case ArraySelectedColumns:
        // Its writer of a single value needs a first column.
        if (fields.empty())
            throw LevelFault{LevelFault::Kind::NoListedColumn};
        return arrayWriter(fields);
    case ArrayAllColumns:
        return arrayWriter(fields);
    case CommaIfDictNonEmpty:
        return commaWriter(previous);
    case PreformattedColumn:
        return verbatimWriter(fields);
    default:
        return textWriter(item.text);
    }
}

ItemWriter JSONSyntax::dictWriter(const std::vector<Field>& fields)
{
    std::vector<Member> members;
    // The key is escaped once and stored with its punctuation, for example ,"id": for a column id.
    for (const Field& field : fields)
        members.push_back({field.column, field.type, ",\"" + escapeJSONKey(field.name) + "\":"});
    // The writer holds `this`, so it must not be called after the syntax is gone.
    return [this, members](const Cell* cells) { writeDict(members, cells); };
}

ItemWriter JSONSyntax::arrayWriter(const std::vector<Field>& fields)
{
    SpellingRules arrayRules = rules();
    arrayRules.missingText = unlessOmitted(arrayRules.missingText, Spelling::Value);
    // Among several values each must keep its position.
    if (fields.size() > 1) {
        // With a missing number in the second of three columns the row reads 1,null,3, so later
        // values do not move forward.
        arrayRules.missingNumber = Spelling::Null;
        arrayRules.nonFinite = unlessOmitted(arrayRules.nonFinite, Spelling::Null);
    }
    return [this, fields, arrayRules](const Cell* cells) { writeArray(fields, arrayRules, cells); };
}

ItemWriter JSONSyntax::commaWriter(const WriteItem* previous)
{
    // The dictionary must be the item directly before this one, so that no other dictionary can
    // change noMemberYet_ in between.
    if (!previous || !isDictionary(*previous))
        throw LevelFault{LevelFault::Kind::NoDictionaryBefore};
    // Whether members were written is known only per row: if all were omitted, a comma here would
    // have nothing before it.
    return [this](const Cell*) {
        if (!noMemberYet_)
            out_.append(',');
    };
}

void JSONSyntax::writeDict(const std::vector<Member>& members, const Cell* cells)
{
    noMemberYet_ = true;
    for (const Member& member : members) {
        const Cell cell = cells[member.column];
        const Spelling spelling = rules().spellingOf(member.type, cell);
        if (spelling == Spelling::Omitted)
            continue;
        // The first member that is really written drops its stored comma. If a is omitted and b is
        // 2, the result is "b":2 without a leading comma.
        out_.append(std::string_view(member.key).substr(noMemberYet_ ? 1 : 0));
        noMemberYet_ = false;
        writeCell(spelling, member.type, cell);
    }
}

void JSONSyntax::writeArray(const std::vector<Field>& fields, const SpellingRules& arrayRules, const Cell* cells)
{
    for (const Field& field : fields) {
        // Compares addresses, not contents, so a column that is listed twice still gets its comma.
        if (&field != &fields.front())
            out_.append(',');
        const Cell cell = cells[field.column];
        writeCell(arrayRules.spellingOf(field.type, cell), field.type, cell);
    }
}

void JSONSyntax::writeCell(Spelling spelling, MetaType type, Cell cell)
{
    // The callback receives cells that are spelled as text. With specialBool, True comes out as
    // the bare word true; other texts are quoted and escaped.
    writeValue(spelling, type, cell, [this](Utf16View text) {
        if (options_.specialBool && spells(text, u"true"))
            out_.append("true");
        else if (options_.specialBool && spells(text, u"false"))
            out_.append("false");
        else
            writeString(text);
    });
}

void JSONSyntax::writeString(Utf16View text)
{
    out_.appendText(text.size(), [this, text](char* out) {
        *out++ = '"';
        out = escapeJSONText(text, out);
        *out++ = '"';
        return out;
    });
}

} // namespace tree_write
