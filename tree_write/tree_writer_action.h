#pragma once

#include "common/actions/parameter_exchange.h"
#include "common/actions/writer_action.h"
#include "tree_write/format/document_file.h"
#include "tree_write/format/syntax.h"

/// The fixed facts in which writeJSON and writeXML differ.
struct TreeFormat {
    QString name;         ///< as messages call it
    QString messageStart; ///< stands before every error
    const tree_write::Dialect& dialect;
    QString defaultPrefix;
    QString defaultSuffix;

    // An element without levels writes each row as rowStart, one item with the columns, and rowEnd.
    QString rowStart;
    int allColumnsType;
    int selectedColumnsType;
    QString rowEnd;

    /// The end of the error for an item that needs one column and has none.
    QString noSingleColumn;
};

/// Writes its rows through levels of items into a text file, between a prefix and a suffix.
class TreeWriterAction : public WriterAction {
public:
    enum class FileMode { Create = 0, Append = 1 };

    QString fileName;
    FileMode fileMode = FileMode::Create;
    bool checkNameCollision = true;
    bool createDir = false;
    bool alwaysWrite = false;
    tree_write::NullString nullString{};
    tree_write::NullNumber nullNumber{};
    tree_write::NonFinite nan{};
    QString floatToString;
    QString prefix;
    QString suffix;
    std::vector<tree_write::WriteLevel> levels; ///< never empty

    ~TreeWriterAction() override;

    const tree_write::Dialect& dialect() const { return format_.dialect; }

protected:
    /// Loads the child elements. `info` and `format` must outlive the action.
    TreeWriterAction(const XMLNode& node, GlobalParameters* globals, const ActionInfo& info, const TreeFormat& format);

    // The shared attributes, in three groups between which each action saves its own.
    void exchangeFileParameters(ParameterExchange& exchange);
    void exchangeRowParameters(ParameterExchange& exchange);
    void exchangeValueParameters(ParameterExchange& exchange);
    /// Ends the start tag, and writes the child elements and the end tag.
    void saveChildren(QTextStream& stream) const;

    virtual std::unique_ptr<tree_write::Syntax> makeSyntax(const OneRow& firstRow, tree_write::OutputBuffer& out,
                                                           tree_write::ValueOptions values) = 0;
    /// The file that the rows since the last finishDocument belong in.
    virtual QString documentName() const { return expandFile(fileName); }
    /// What stands before the prefix of a file that holds nothing yet.
    virtual QString documentHead() const { return {}; }
    virtual tree_write::Encoding encoding() const { return tree_write::Encoding::Utf8; }

    Status prepareOutput() override;
    Status beginOutput(const OneRow& firstRow) override;
    Status writeRow(const OneRow& row) override;
    Status finishOutput() override { return finishDocument(); }
    void releaseOutput() override;
    QString missingColumnMessage(const QString& column, const QString& purpose) const override;

    /// Completes and closes the file. A further row starts a new one.
    Status finishDocument();

private:
    struct Run;

    std::vector<tree_write::WriteLevel> oldFormLevels(const XMLNode& node) const;

    Status flush();
    Status openDocument();
    Status writeText(std::string_view utf8);
    Status checkWritten(Status status);
    QString writingError(const QString& reason) const;
    QString messageFor(const tree_write::LevelFault& fault) const;

    const TreeFormat& format_;
    std::unique_ptr<Run> run_;
};
