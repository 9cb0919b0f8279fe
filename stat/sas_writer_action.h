#pragma once

#include "common/actions/parameter_exchange.h"
#include "common/actions/warning_cap.h"
#include "common/actions/writer_action.h"
#include "common/output/output_file.h"
#include "common/output/temporary_output.h"
#include "stat/format/sas/table_writer.h"
#include "stat/format/sas/text_fields.h"
#include "stat/string_col_def.h"

enum class ColumnNameMode {
    Shorten,        ///< variables are named after their columns, as far as the names fit
    RefuseLongName, ///< the same, but a name of more than 32 bytes is an error
    Numbered        ///< they are C0, C1, ... and have the names of their columns as labels
};

/// What happens to a text that is wider than its column. Any value but Abort truncates.
enum class StringStorage { Abort, Truncate };

/// What a file format allows.
struct SasFileFormat {
    QString name; ///< as messages call it
    std::size_t nameBytes;
    std::size_t labelBytes;
    int minTextWidth;
    std::size_t minVariables;
    std::size_t maxVariables;
};

/// What writeSAS and writeSASXPT share: most parameters, the way from columns to variables, the run of a table writer,
/// and the observed-length pass. A new file is written under a temporary name. A run that fails leaves a complete
/// file of the rows written until then, except after a failed write, which keeps the previous file. A run that the
/// user stops, or that another action's error ends, keeps the previous file too, and only where there was none leaves
/// one of the rows before the stop.
class SasWriterAction : public WriterAction {
public:
    QString fileName;
    ColumnNameMode columnNameMode = ColumnNameMode::Shorten;
    StringStorage stringStorage = StringStorage::Abort;
    StringLengths stringLengths;
    ColumnChoice columnChoice;
    bool createDir = false;
    bool checkNameCollision = true;

    /// While this is set, a run writes nothing and measures the text columns of all rows instead. Change it, and
    /// read the results, only between runs.
    bool observedLengthPass = false;
    QStringList observedColumnNames;
    std::vector<int> observedLengths; ///< in bytes, one for each name

protected:
    /// A text that does not fit its variable, spelled out for a message.
    struct WideText {
        const sas::Variable& variable;
        QString text;
        QString length;
        QString width;
        QString rowNumber; ///< among the written rows, from 1
    };

    /// `info` and `format` must outlive the action.
    SasWriterAction(const XMLNode& node, GlobalParameters* globals, const ActionInfo& info,
                    const SasFileFormat& format);

    virtual sas::Encoding textEncoding() const { return sas::Encoding::Utf8; }
    virtual sas::ValueKind kindOf(const OneRow& row, int column) const;
    /// Checks what is left to check, and only then opens the file. Null after an error.
    virtual std::unique_ptr<sas::TableWriter> createWriter(sas::Variables variables) = 0;
    virtual QString truncationWarning(const WideText& wide) const = 0;
    virtual QString tooWideError(const WideText& wide) const = 0;
    /// Reports a failed write. The file is closed by then.
    virtual void handleFailedWrite() = 0;

    /// The second line of the error for a name that SAS does not take.
    static QString nameAdvice(const sas::Variable& refused);

    void startElement(QTextStream& stream, const QString& name);
    /// The attributes from stringStorage to checkNameCollision.
    void exchangeSharedParameters(ParameterExchange& exchange);

    QString outputPath() const { return expandFile(fileName); }
    /// Null after an error. With OpenMode::Replace the file has a temporary name until the output is finished.
    std::unique_ptr<MyWriteFile> openFile(OpenMode mode);
    bool writesUnderTemporaryName() const { return replacement_.has_value(); }
    /// Takes what this run wrote after `length` out of the file again; a failure is an error, as the file then keeps
    /// rows that the user takes for gone.
    void cutFileBackTo(std::int64_t length);
    sas::TooWideHandler tooWideHandler();

private:
    /// Fifty, and one that says that more go unreported.
    static constexpr int maxTruncationWarnings = 51;

    struct Measurement {
        sas::TextEncoder encoder;
        std::vector<int> columns;
    };

    struct Output {
        std::unique_ptr<sas::TableWriter> writer;
        qint64 rows = 0;
        WarningCap truncationWarnings{maxTruncationWarnings};
    };

    RowResult nextRow() final;
    Status beginOutput(const OneRow& firstRow) final;
    Status writeRow(const OneRow& row) final;
    Status finishOutput() final;
    void releaseOutput() final;

    std::vector<int> chosenColumns(const OneRow& row) const;
    Status checkColumnCount(std::size_t count);
    std::optional<sas::Variables> declareVariables(const OneRow& row, const std::vector<int>& columns);
    Status nameVariable(sas::Variable& variable, std::size_t number);
    Status sizeVariable(sas::Variable& variable);
    Status checkNamesStayApart(const sas::Variables& variables);
    Status refuseColumns(const QString& reason);
    Status onTooWide(const sas::Variable& variable, Utf16View text, std::size_t length);
    Status failOnWrite();
    bool isCutShortFromOutside() const;
    bool keepEarlierFileAfterStop();

    void beginMeasurement(const OneRow& firstRow);
    void measure(const OneRow& row);

    const SasFileFormat& format_;
    std::optional<TemporaryOutput> replacement_; ///< before output_, which must close the file before it is removed
    bool hadEarlierFile_ = false;
    std::optional<std::int64_t> appendedFrom_; ///< the length of the file to which a run appends
    std::optional<Output> output_;
    std::optional<Measurement> measurement_;
};
