/*
 * Declares the XML variant of the tree writer: its own settings, and the names and warning count
 * that belong to a run. The overrides supply what differs from other formats, while opening files
 * and writing rows stay with the base class.
 */
#pragma once

#include "common/actions/warning_cap.h"
#include "tree_write/format/xml_names.h"
#include "tree_write/tree_writer_action.h"

/// Writes its rows as an XML file.
class ActionWriteXML final : public TreeWriterAction {
public:
    // The order matters: encoding() treats all values from Utf16WithMark upwards as UTF-16.
    enum class CharMode { Utf8WithMark = 0, Utf8 = 1, Utf16WithMark = 2, Utf16 = 3 };

    CharMode charMode = CharMode::Utf8WithMark;
    bool useComma = false;
    bool humanReadable = false;
    // Held as text because it is expanded before it is read as a number, and used only with
    // humanReadable.
    QString indentStart;

    ActionWriteXML(const XMLNode& node, GlobalParameters* globals);

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

private:
    static constexpr int maxCharacterWarnings = 10;

    void exchangeParameters(ParameterExchange exchange);
    double oldestVersion() const;

    std::unique_ptr<tree_write::Syntax> makeSyntax(const OneRow& firstRow, tree_write::OutputBuffer& out,
                                                   tree_write::ValueOptions values) override;
    QString documentHead() const override;
    tree_write::Encoding encoding() const override;
    Status beginOutput(const OneRow& firstRow) override;

    // Called by makeSyntax, before any renaming can be reported.
    tree_write::XMLNames makeNames(const OneRow& row) const;
    void warnOfRenamings();
    void warnOfForbiddenCharacter(const QString& column);

    // Both start afresh with the first written row.
    std::optional<tree_write::XMLNames> names_;
    WarningCap characterWarnings_{maxCharacterWarnings};
};
