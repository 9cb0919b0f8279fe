#include "tree_write/format/xml_syntax.h"

namespace tree_write {
namespace {

using enum WriteItemType;

constexpr ItemContent itemContents[] = {
    ItemContent::Text,          // TextItem
    ItemContent::AllColumns,    // AttributesAllColumns
    ItemContent::ListedColumns, // AttributesSelectedColumns
    ItemContent::AllColumns,    // SubtagsAllColumns
    ItemContent::ListedColumns, // SubtagsSelectedColumns
    ItemContent::OneColumn,     // QuotedColumn
    ItemContent::OneColumn,     // TaggedColumn
    ItemContent::OneColumn,     // AsIsColumn
    ItemContent::SubLevel,      // SubLevelItem
};

/// A sub-level that writes empty elements moves one tab to the right with every row. Without a limit the size of the
/// file would grow with the square of their number.
constexpr double maxIndentation = 100;

int limitedIndentation(double tabs)
{
    return tabs > 0 ? static_cast<int>(std::min(tabs, maxIndentation)) : 0;
}

WriteItemType typeOf(const WriteItem& item)
{
    return static_cast<WriteItemType>(item.type);
}

/// Whether white space after this item would end up in a tag or in a value.
bool staysOnItsLine(const WriteItem& item)
{
    const WriteItemType type = typeOf(item);
    return type != TextItem && type != SubtagsAllColumns && type != SubtagsSelectedColumns && type != SubLevelItem;
}

} // namespace

const Dialect xmlDialect{.contents = itemContents, .hasCommaOption = false, .compilesBackwards = false};

TagDepth countTagDepth(QStringView text)
{
    TagDepth result;
    bool sawEndTag = false;
    for (qsizetype i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i + 2)) {
        const bool isEndTag = text.sliced(i).startsWith(u"</");
        result.depth += isEndTag ? -1 : 1;
        if (isEndTag && !std::exchange(sawEndTag, true))
            result.underflow = result.depth < 0;
    }
    return result;
}

XMLSyntax::XMLSyntax(OutputBuffer& out, ValueOptions values, XMLOptions options, XMLNames& names)
    : Syntax(out, std::move(values)), options_(std::move(options)), names_(names),
      baseIndentation_(limitedIndentation(options_.indentation.value_or(0))), indentation_(baseIndentation_)
{
}

ItemWriter XMLSyntax::compile(const WriteItem& item, const WriteItem* previous, const std::vector<Field>& fields)
{
    switch (typeOf(item)) {
    case AttributesAllColumns:
    case AttributesSelectedColumns:
        return attributesWriter(fields);
    case SubtagsAllColumns:
    case SubtagsSelectedColumns:
        return subtagsWriter(fields);
    case QuotedColumn:
        return quotedWriter(fields.front());
    case TaggedColumn:
        return nodesWriter({{fields.front()}}, {rules(), escapeXMLText});
    case AsIsColumn:
        return verbatimWriter(fields);
    default:
        const bool indented = humanReadable() && !(previous && staysOnItsLine(*previous));
        return indented ? indentedTextWriter(item.text) : textWriter(item.text);
    }
}

void XMLSyntax::endDocument()
{
    if (options_.hasSuffix)
        indent(indentation_ - 1);
}

ItemWriter XMLSyntax::indentedTextWriter(const QString& text)
{
    return [this, utf8 = text.toStdString(), tags = countTagDepth(text)](const Cell*) {
        indent(tags.underflow ? indentation_ - 1 : indentation_);
        indentation_ = limitedIndentation(indentation_ + tags.depth);
        out_.append(utf8);
    };
}

ItemWriter XMLSyntax::attributesWriter(const std::vector<Field>& fields)
{
    QStringList wanted;
    for (const Field& field : fields)
        wanted += field.name;
    std::vector<Node> nodes;
    for (const QString& name : names_.distinctNamesFor(wanted))
        nodes.push_back({fields[nodes.size()], ' ' + name.toStdString() + "=\"", "\""});
    return nodesWriter(std::move(nodes), {rules(), escapeXMLAttribute});
}

ItemWriter XMLSyntax::subtagsWriter(const std::vector<Field>& fields)
{
    std::vector<Node> nodes;
    for (const Field& field : fields) {
        const std::string name = names_.nameFor(field.name).toStdString();
        nodes.push_back({field, '<' + name + '>', "</" + name + '>'});
    }
    return nodesWriter(std::move(nodes), {rules(), escapeXMLText, options_.useComma ? ',' : '.', humanReadable()});
}

ItemWriter XMLSyntax::quotedWriter(const Field& field)
{
    // The name of the attribute has been written already, so its value cannot be left out.
    const SpellingRules quotedRules{unlessOmitted(rules().missingText, Spelling::Value), Spelling::Null,
                                    unlessOmitted(rules().nonFinite, Spelling::Value)};
    return nodesWriter({{field, "\"", "\""}}, {quotedRules, escapeXMLAttribute});
}

ItemWriter XMLSyntax::nodesWriter(std::vector<Node> nodes, NodeStyle style)
{
    return [this, all = std::move(nodes), style](const Cell* cells) {
        for (const Node& node : all)
            writeNode(node, style, cells[node.field.column]);
        if (style.ownLines)
            endLine();
    };
}

void XMLSyntax::writeNode(const Node& node, const NodeStyle& style, Cell cell)
{
    const Spelling spelling = style.rules.spellingOf(node.field.type, cell);
    if (spelling == Spelling::Omitted)
        return;
    if (style.ownLines) {
        endLine();
        indent(indentation_);
    }
    const auto writeText = [&](Utf16View text) { writeEscaped(text, style.escape, node.field); };
    out_.append(node.open);
    writeValue(spelling, node.field.type, cell, writeText, style.decimalPoint);
    out_.append(node.close);
}

void XMLSyntax::writeEscaped(Utf16View text, Escape escape, const Field& field)
{
    out_.appendText(text.size(), [&](char* out) {
        const EscapedXML escaped = escape(text, out);
        if (escaped.replaced) [[unlikely]]
            options_.onReplacement(field.name);
        return escaped.end;
    });
}

void XMLSyntax::indent(int tabs)
{
    if (tabs > 0)
        out_.append(tabs, [tabs](char* out) { return std::fill_n(out, tabs, '\t'); });
}

void XMLSyntax::endLine()
{
    if (humanReadable())
        out_.append('\n');
}

} // namespace tree_write
