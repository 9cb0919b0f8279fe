#pragma once

#include "common/actions/parameter_exchange.h"
#include "common/actions/reader_action.h"
#include "common/actions/warning_cap.h"
#include "common/input/compressed_file_reader.h"
#include "tree_read/format/child_fields.h"
#include "tree_read/format/level_engine.h"
#include "tree_read/format/structure_explorer.h"
#include "tree_read/read_level.h"
#include "tree_read/source_inputs.h"

/// What the readers of JSON and XML share: documents from files, from the cells of a column or from files named in a
/// column; levels of elements and their fields turned into rows; retries, progress and capped warnings.
class TreeReaderAction : public ReaderAction {
public:
    enum class SourceMode { Files = 0, ColumnText = 1, ColumnFiles = 2 };

    QString fileName;
    /// Holds the documents' text, or their file names.
    QString sourceColumn;
    SourceMode fromInputPin = SourceMode::Files;
    int bufferSize = 1; ///< in MiB
    int autoFillNRows = 100;
    int timeOut = 0;
    bool outputFilenames = false;
    bool outputSubTags = false;
    /// With column text, the input row's columns come first.
    bool copyInputColumns = false;
    bool abortIfMissing = true;
    std::vector<tree_read::ReadLevel> levels; ///< never empty

    ~TreeReaderAction() override;

    /// The file being read, or "-" for the text of a column.
    QString sourceName() const;

    /// What the user is to be told, in a message box of its own.
    struct Notice {
        QString title;
        QString text;
    };
    struct Exploration {
        bool failed = false;
        QStringList paths; ///< the proposed fields of the first level
        std::vector<Notice> notices;
    };
    /// Proposes fields for the first level from the first structures of the first file, for Auto Fill-In. Not
    /// during a run.
    Exploration exploreFirstFile();

protected:
    /// How the documents of a run are read. `format` names them in messages: "json", "xml".
    TreeReaderAction(const XMLNode& node, GlobalParameters* globals, const ActionInfo& info, QString format);

    void setPinsForSource(int extraPins = 0);

    virtual XMLJSONTokenizer& tokenizer() = 0;
    virtual SubtreeBuilder& builder() = 0;

    /// The error for a source column that the input rows lack.
    virtual QString missingColumnMessage() const = 0;
    virtual bool zeroBasedPaths() const { return true; }
    virtual tree_read::TagNameForm tagNameForm() const { return tree_read::TagNameForm::Summary; }
    /// Whether readElement takes the fields from the tokens where childFields allows it.
    virtual bool readsChildFields() const { return false; }
    /// Expands a path of a level or a field for the run. Fails, after reporting why, for a path that cannot be used.
    virtual Status compilePath(const QString& path, QString& compiled);
    /// Adds the fields that come from elsewhere than the parameters to the merged fields of the levels.
    virtual void addFieldsFromPins(std::vector<std::vector<tree_read::ReadField>>&) {}
    /// "JSON" or "XML", as the explorer's messages call the format.
    virtual QString formatName() const = 0;
    virtual tree_read::ExploreOptions exploreOptions() const = 0;
    /// The run's working size in bytes, from the number of level columns.
    virtual std::size_t workingSize(int levelColumns) const = 0;

    /// Sets the tokenizer up for the open file (`reader`), or for the text input when it is null.
    virtual void prepareSource(CompressedFileReader* reader) = 0;
    /// Moves to where the level-0 elements of a new document are. Fails when the document yields no row.
    virtual Status positionSource() = 0;

    enum class Read {
        Element,       ///< a level-0 element to turn into rows
        LastElement,   ///< the same, after which the document is abandoned
        NotTaken,      ///< an element that the level does not take
        EndOfDocument, ///< nothing more to read in this document
    };
    virtual Read readElement(DomNode& element) = 0;

    /// Whether anything has been read in the current document.
    bool hasStartedReading() { return tokenizer().lastToken() != TokenCodeNone; }
    /// The level-0 path as compiled for the run.
    const QString& compiledTopPath() const { return topPath_; }
    /// Where the run's fields can be read without a tree, what reads them; readElement then leaves the element
    /// empty. Null otherwise.
    tree_read::ChildFields* childFields() { return childFields_ ? &*childFields_ : nullptr; }

    /// Why the first level's path finds nothing where it counts from the end, which the walk through the tokens
    /// cannot; empty for any other path.
    static QString fromTheEndNote(const QString& path);

    /// Counts the columns that the merged fields and subtag columns fill; reports an empty list as an error.
    std::optional<int> levelColumnCount(const std::vector<std::vector<tree_read::ReadField>>& merged);

    Status startRun() override;
    RowResult nextRow() final;
    void endRun() override;

    tree_read::TextCellInput textInput_;
    std::unique_ptr<CompressedFileReader> reader_;
    WarningCap structureWarnings_{50};
    int structureCount_ = 0; ///< structures read in this run

private:
    enum class Opened { Yes, Skipped, Ended };

    Status compileLevels(const OneRow* firstInputRow);
    void nameColumns(const QStringList& levelNames, const OneRow* firstInputRow);
    Opened openNextSource();
    Opened openNextFile();
    Opened openNextText();
    Opened openFile();
    std::optional<int> findSourceColumn(const OneRow& row);
    void startDocument(CompressedFileReader* reader);
    Cell* levelCells() { return outputRow().getAllColForWrite() + copiedColumns_; }
    RowResult finish();

    QString format_;
    bool compiled_ = false;
    bool listed_ = false;
    bool inDocument_ = false;
    bool endAfterRow_ = false;
    int sourceColumnIndex_ = -1;
    int copiedColumns_ = 0;
    QString topPath_;
    tree_read::LevelEngine engine_;
    std::optional<tree_read::ChildFields> childFields_;
    OwnedCell fileCell_;
    NumberText numberText_;
};
