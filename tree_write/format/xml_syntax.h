#pragma once

#include "tree_write/format/syntax.h"
#include "tree_write/format/xml_names.h"

namespace tree_write {

enum class WriteItemType {
    TextItem,
    AttributesAllColumns,
    AttributesSelectedColumns,
    SubtagsAllColumns,
    SubtagsSelectedColumns,
    QuotedColumn,
    TaggedColumn,
    AsIsColumn,
    SubLevelItem
};

extern const Dialect xmlDialect;

struct TagDepth {
    /// Start tags less end tags. An empty-element tag counts as a start tag.
    int depth = 0;
    /// The first end tag closes an element that the text did not open.
    bool underflow = false;
};

TagDepth countTagDepth(QStringView text);

struct XMLOptions {
    /// Floats in subtags have a decimal comma.
    bool useComma;
    /// The tabs before each iteration of the first level. Nothing: no tabs and no line feeds at all.
    std::optional<double> indentation;
    bool hasSuffix;
    /// Told the column of each value in which a forbidden character was replaced.
    std::function<void(const QString&)> onReplacement;
};

class XMLSyntax final : public Syntax {
public:
    /// `names` must outlive this object.
    XMLSyntax(OutputBuffer& out, ValueOptions values, XMLOptions options, XMLNames& names);

    ItemWriter compile(const WriteItem& item, const WriteItem* previous, const std::vector<Field>& fields) override;
    void beginRecord() override { indentation_ = baseIndentation_; }
    void endIteration() override { endLine(); }
    void endDocument() override;

private:
    using Escape = EscapedXML (*)(Utf16View, char*);

    /// A field with the markup around its value.
    struct Node {
        Field field;
        std::string open;
        std::string close;
    };

    /// How the nodes of one item are written.
    struct NodeStyle {
        SpellingRules rules;
        Escape escape;
        char decimalPoint = '.';
        bool ownLines = false;
    };

    ItemWriter indentedTextWriter(const QString& text);
    ItemWriter attributesWriter(const std::vector<Field>& fields);
    ItemWriter subtagsWriter(const std::vector<Field>& fields);
    ItemWriter quotedWriter(const Field& field);
    ItemWriter nodesWriter(std::vector<Node> nodes, NodeStyle style);

    void writeNode(const Node& node, const NodeStyle& style, Cell cell);
    void writeEscaped(Utf16View text, Escape escape, const Field& field);
    void indent(int tabs);
    void endLine();
    bool humanReadable() const { return options_.indentation.has_value(); }

    XMLOptions options_;
    XMLNames& names_;
    int baseIndentation_;
    int indentation_;
};

} // namespace tree_write
