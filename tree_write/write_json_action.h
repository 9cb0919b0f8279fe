#pragma once

#include "common/output/split_names.h"
#include "tree_write/tree_writer_action.h"

/// Writes its rows as one JSON file, or as one for each value of a column.
class ActionWriteJSON final : public TreeWriterAction {
public:
    bool specialBool = true;
    /// Kept for the graphs that set it: line feeds are always written as \n, since JSON allows them raw nowhere.
    bool replaceLF = false;
    bool splitFile = false;
    bool advancedNaming = false;
    QString splitCol;

    ActionWriteJSON(const XMLNode& node, GlobalParameters* globals);

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

private:
    /// Which file of a split run is being written.
    struct Split {
        int column;
        QString value;
        QString namePart; ///< what stands for the value in the file's name
        SplitNames nameParts;
        QHash<QString, QString> valueByFile;
    };

    void exchangeParameters(ParameterExchange exchange);
    double oldestVersion() const;

    std::unique_ptr<tree_write::Syntax> makeSyntax(const OneRow& firstRow, tree_write::OutputBuffer& out,
                                                   tree_write::ValueOptions values) override;
    QString documentName() const override;
    Status beginOutput(const OneRow& firstRow) override;
    Status writeRow(const OneRow& row) override;
    void releaseOutput() override;

    Status beginSplitting(const OneRow& firstRow);
    Status enterSplitValue(const QString& value);

    std::optional<Split> split_;
};
