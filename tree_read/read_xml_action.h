#pragma once

#include "common/markup/xml_tokenizer.h"
#include "tree_read/tree_reader_action.h"
#include "tree_read/xml_file_input.h"

/// Reads XML and HTML documents of any encoding into rows.
class ActionReadXML final : public TreeReaderAction {
public:
    QString encoding = "Auto";
    bool iconvDiscardUnconvertible = true;
    /// CDATA sections, comments and the like are kept, as values of the elements that hold no text.
    bool readClearTags = false;
    bool readHTML = false;
    /// Auto Fill-In leaves attributes out.
    bool addOnlyText = false;
    bool zeroBased = true;
    /// Kept and saved; nothing reads it.
    bool outputTagNames = false;
    /// A structure error makes a capped warning and ends its document, instead of ending the run.
    bool skipCorruptedFiles = false;
    bool tagNameSummary = true;
    bool ignoreUnknownEntities = false;
    bool ignoreEmptyTag = false;
    bool ignoreInvalidCharInTagName = false;
    /// Auto Fill-In proposes a presence field for an empty element.
    bool getTagPresenceFlag = false;
    bool discardNameSpaces = false;

    ActionReadXML(const XMLNode& node, GlobalParameters* globals);

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;
    float computeCompletion() const override;

private:
    void exchangeParameters(ParameterExchange exchange);
    double oldestVersion() const;

    XMLJSONTokenizer& tokenizer() override { return tokenizer_; }
    SubtreeBuilder& builder() override { return builder_; }
    QString missingColumnMessage() const override;
    bool zeroBasedPaths() const override { return zeroBased; }
    tree_read::TagNameForm tagNameForm() const override;
    Status compilePath(const QString& path, QString& compiled) override;
    QString formatName() const override { return QStringLiteral("XML"); }
    tree_read::ExploreOptions exploreOptions() const override;
    std::size_t workingSize(int levelColumns) const override;
    void prepareSource(CompressedFileReader* reader) override;
    Status positionSource() override;
    Read readElement(DomNode& element) override;

    Status startRun() override;
    void endRun() override;

    void warnOfStructure(const TokenizerError& error, const QString& more = {});
    /// In HTML, junk that the tokenizer passed over inside a tag.
    void warnOfSkippedJunk();
    /// Stops the run, unless skipCorruptedFiles makes it a warning.
    void reportStructureError(const TokenizerError& error);
    void reportMissingPath();

    tree_read::XMLFileInput fileInput_{*this};
    XMLTokenizer tokenizer_{&fileInput_};
    SubtreeBuilder builder_;
    WarningCap warnings_{51};
};
