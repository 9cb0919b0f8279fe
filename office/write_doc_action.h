#pragma once

#include "common/actions/plugin_action.h"
#include "office/format/doc_text.h"
#include "office/format/marker_pass.h"

#include <optional>
#include <set>

namespace office {
class TemplateCopy;
struct DocumentParts;
} // namespace office

/// writeDoc: passes its rows on and fills one Word or PowerPoint document per row from a template: texts at
/// "%column%" markers, pictures where a relationship's target names an image column.
class ActionWriteDoc final : public PluginAction {
public:
    ActionWriteDoc(const XMLNode& node, GlobalParameters* globals);
    ~ActionWriteDoc() override;

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

    QString outputColumn = "wordFile";
    QString templateColumn = "templateFile";
    QStringList textColumns;
    QStringList imageColumns;
    bool processCR = true;
    bool processLF = false;
    bool inlineImg = true;

private:
    /// What the first row of a run settles.
    struct Columns {
        std::vector<int> text;
        std::vector<int> image;
        int templateFile = -1;
        int output = -1;
        std::vector<std::string> textMarkers;
        std::vector<std::string> imageMarkers;
    };

    /// What one row's document needs.
    struct Document {
        office::DocumentKind kind = office::DocumentKind::Word;
        std::vector<std::string> textValues;
        std::vector<std::string> plainValues;
        /// Per image marker: the expanded file, or the link.
        std::vector<QString> imageFiles;
        std::vector<std::string> linkTargets;
        /// The pictures to store, in the order of their numbers.
        QStringList embedded;
    };

    Status startRun() override;
    RowResult nextRow() override;
    void endRun() override;

    Status resolveColumns(const OneRow& row);
    Status writeDocument(const OneRow& row);
    Document describeDocument(const OneRow& row, office::DocumentKind kind) const;
    Status rewriteText(office::TemplateCopy& copy, std::string_view text, Document& document);
    Status rewriteImages(office::TemplateCopy& copy, std::string_view text, Document& document);
    Status rewriteContentTypes(office::TemplateCopy& copy, std::string_view text, const Document& document);
    Status storePictures(office::TemplateCopy& copy, const Document& document, const office::DocumentParts& parts);

    /// What becomes of an entry of the template.
    enum class Rewrite { None, Text, Images, ContentTypes };
    Rewrite rewriteOf(const std::string& name, const office::DocumentParts& parts, office::DocumentKind kind) const;

    std::optional<Columns> columns_;
    std::optional<office::MarkerHeap> heap_;
    /// The templates whose rewritten parts are known to be sound, in this run.
    std::set<QString> soundTemplates_;
};
