#pragma once

#include "common/markup/json_tokenizer.h"
#include "tree_read/tree_reader_action.h"

/// Reads JSON documents, or one JSON document per line, into rows.
class ActionReadJSON final : public TreeReaderAction {
public:
    bool oneJSONPerRow = false;
    /// Further fields of level 0 come from the rows of input pin 1: (name, path), or a path alone.
    bool readTagsFromInPin = false;
    bool permissiveNumbers = true;
    /// A structure error ends its document with a warning instead of the run.
    bool ignoreErrors = false;
    /// Kept for documents of older versions, which it tells apart; both unwrap a root around a single element.
    bool newMode = true;

    ActionReadJSON(const XMLNode& node, GlobalParameters* globals);

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

private:
    void exchangeParameters(ParameterExchange exchange);
    double oldestVersion() const;

    XMLJSONTokenizer& tokenizer() override { return tokenizer_; }
    SubtreeBuilder& builder() override { return builder_; }
    QString missingColumnMessage() const override;
    void addFieldsFromPins(std::vector<std::vector<tree_read::ReadField>>& merged) override;
    QString formatName() const override { return QStringLiteral("JSON"); }
    tree_read::ExploreOptions exploreOptions() const override;
    bool readsChildFields() const override { return true; }
    std::size_t workingSize(int levelColumns) const override;
    void prepareSource(CompressedFileReader* reader) override;
    Status positionSource() override;
    Read readElement(DomNode& element) override;
    Read readLine(DomNode& element);
    enum class Extent { OneElement, AllData };
    /// Reads the next element, or all the data as one, into the run's child fields where there are any, otherwise
    /// into a tree.
    TokenizerError readStructure(DomNode& element, Extent extent);
    /// Whether the last read, answered with NoTagFound, met only a single value.
    bool foundOnlyText();

    /// Fails without ignoreErrors; otherwise warns (up to a cap) and answers Ok.
    Status reportStructureError(const TokenizerError& error);
    void warnPathNotFound(const QString& path, const QString& cause = {});
    /// A number, a text, true, false or null where the level's elements should be, which gives no row.
    void warnSingleValue();

    bool elementRead_ = false;         ///< in the current document
    bool singleValueReported_ = false; ///< in the current source
    /// Of the current source, with one document per line. Counted here, since where a line ends in a carriage
    /// return and a line feed, the tokenizer is already on the next line once it has read the value.
    std::int64_t lineNumber_ = 1;

    tree_read::FileInput fileInput_;
    JSONTokenizer tokenizer_;
    SubtreeBuilder builder_;
};
