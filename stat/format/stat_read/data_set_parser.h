#pragma once

#include "stat/format/stat_read/file_format.h"
#include "stat/format/stat_read/parser_input.h"
#include "stat/format/stat_read/row_ring.h"
#include "stat/format/stat_read/sas_layout.h"
#include "stat/format/stat_read/stata_long_texts.h"
#include "stat/format/stat_read/value_labels.h"

#include <exception>

namespace stat_read {

/// What two threads should not write within, lest each write take the line from the other.
constexpr std::size_t cacheLineBytes = 64;

struct ParseOptions {
    FileFormat format = FileFormat::Sas;
    bool extractLabels = false;
    /// For a SAS file whose header names no encoding that the library knows.
    QString fallbackEncoding;
};

struct Variable {
    QString name;
    QString label;
    MetaType type = MetaType::Float;
};

/// Hears what is worth telling the user, on the thread that parses.
class ParseListener {
public:
    virtual ~ParseListener() = default;

    /// Asked very often. False ends the parse.
    virtual bool isWanted() const = 0;
    /// Nothing for a file that does not state it.
    virtual void onRowCount(std::optional<std::int64_t> rows) = 0;
    virtual void onLibraryMessage(const char* message) = 0;
    /// A SAS header names a character set that cannot be converted, `named`: its texts are read as `used`.
    virtual void onUnknownEncoding(const QString& named, const QString& used) = 0;
    /// The file is damaged in this way, though it may be read.
    virtual void onDamage(const QString& damage) = 0;
    /// Invalid bytes were dropped from a text. Called once per file at most.
    virtual void onInvalidText(const QString& encoding) = 0;
    /// Some long texts of these columns could not be read and were left empty. Called once per file at most.
    virtual void onUnreadLongTexts(const QStringList& columns) = 0;
    /// Some long texts of these columns hold binary data, and were left empty. Called once per file at most.
    virtual void onBinaryLongTexts(const QStringList& columns) = 0;
};

/// Has the ReadStat library parse one file, and puts its observations into a ring as rows of cells.
class DataSetParser {
public:
    DataSetParser(ParseOptions options, RowRing& ring, ParseListener& listener);

    /// Only whole rows reach the ring, also when the parse fails.
    readstat_error_t parse(std::unique_ptr<MyReadFile> file);

    // These no longer change once the first row is in the ring.
    const std::vector<Variable>& variables() const { return variables_; }
    std::optional<std::int64_t> rowCount() const { return rowCount_; }
    /// After a failed parse: why, where the library's code does not tell it; empty otherwise.
    const QString& failureReason() const { return failureReason_; }

    /// For the thread that takes the rows: the cells of the row whose values start at `values` in a batch of the ring,
    /// into `cells`. The parse is thus spread over both threads: texts are converted and labels looked up here, in
    /// `arena`; numbers stay in the batch, and label cells belong to this object. Answers where the next row starts.
    const Byte* takeRow(const Byte* values, Cell* cells, RowBuffer& arena);
    /// For the thread that takes the rows, once the parse is over: tells of invalid bytes in the values, unless the
    /// names and labels have already been told of.
    void reportInvalidValues();

private:
    enum class Pass { Data, LabelsOnly };

    /// A variable as the library describes it, in the file's encoding.
    struct StoredVariable {
        std::string name;
        std::string label;
        bool isText = false;
        std::string labelSet; ///< empty when its values are not to be replaced
    };

    bool readLongTexts(ParserInput& input, StataLongTexts::Cause cause);
    readstat_error_t runPasses(ParserInput& input);
    readstat_error_t finishStataParse(ParserInput& input, readstat_error_t result);
    void checkSasLayout(ParserInput& input);
    readstat_error_t checkResult(ParserInput& input, readstat_error_t result);
    readstat_error_t checkWithoutVariables(ParserInput& input, const SasLayout& layout, readstat_error_t result);
    readstat_error_t runLibrary(ParserInput& input, Pass pass);
    void setHandlers(readstat_parser_t& parser, Pass pass) const;
    template <auto handler, typename... Arguments>
    static int guarded(void* context, Arguments... arguments) noexcept;

    readstat_error_t onInfo(readstat_metadata_t* metadata);
    readstat_error_t onVariable(const readstat_variable_t* variable, const char* labelSet);
    readstat_error_t onValueLabel(const char* labelSet, readstat_value_t value, const char* label);
    // The value handler and its ways, each a function of its own so that the common ones stay lean.
    static int onValue(int, readstat_variable_t* variable, readstat_value_t value, void* context) noexcept;
    [[gnu::noinline]] static int onText(DataSetParser& self, readstat_value_t value) noexcept;
    [[gnu::noinline]] static int onOtherValue(void* context, int row, readstat_variable_t* variable,
                                              readstat_value_t value) noexcept;
    readstat_error_t onAnyValue(int row, const readstat_variable_t* variable, readstat_value_t value);
    readstat_error_t onLibraryMessage(const char* message);

    QString encodingOf(readstat_metadata_t* metadata) const;
    readstat_error_t openTexts();
    void useFallbackEncoding(const QString& named);
    readstat_error_t fixColumns();
    readstat_error_t startBatch();
    bool hasRoomForRow() const noexcept;
    int endValue(std::size_t column) noexcept;
    bool endRow() noexcept;
    [[gnu::noinline]] static int handOver(DataSetParser& self) noexcept;
    readstat_error_t submitBatch();
    void submitWholeRows();
    void reportInvalidText();

    std::uint64_t numberBitsOf(const readstat_value_t& value) const;
    void writeNumber(const readstat_value_t& value) noexcept;
    bool writeText(const readstat_value_t& value) noexcept;
    [[gnu::noinline]] bool makeRoom(std::size_t bytes) noexcept;
    void writeLabelled(const readstat_value_t& value);
    readstat_value_t longText(int row, std::size_t column, const readstat_value_t& value);
    void reportUnreadLongTexts();
    static Cell labelCell(const LabelMap& labels, double number, RowBuffer& arena);

    ParseOptions options_;
    RowRing& ring_;
    ParseListener& listener_;

    /// Why a handler ended the parse; the library itself only answers that one did.
    readstat_error_t handlerError_ = READSTAT_OK;
    std::exception_ptr exception_;
    QString failureReason_;
    std::optional<SasLayout> sasLayout_; ///< of a SAS file, as its header counts it

    bool usesFallbackEncoding_ = false;
    QString encoding_;
    std::optional<TextConverter> text_;
    std::optional<TextConverter> valueText_; ///< of the thread that takes the rows
    /// What the library cannot give of the file, and where to read it.
    std::optional<StataLongTexts> longTexts_;
    ParserInput* input_ = nullptr;
    // By column: which met long texts that could not be read, and which met binary ones.
    std::vector<bool> unreadLongTexts_;
    std::vector<bool> binaryLongTexts_;
    bool invalidTextReported_ = false;

    std::optional<std::int64_t> rowCount_;
    bool rowCountTold_ = false;
    std::vector<StoredVariable> storedVariables_;
    ValueLabels labels_;
    bool columnsFixed_ = false;
    std::vector<Variable> variables_;
    /// How the values of a column become cells, decided once for the file: the value handler is the hot loop.
    enum class CellKind : std::uint8_t { Float, Text, Label, LongText };
    struct Column {
        CellKind kind = CellKind::Float;
        const LabelMap* labels = nullptr; ///< of a Label column
    };
    std::vector<Column> columns_;

    // The value handler's own, on cache lines of their own: written for every value, they must not share a line with
    // what the thread that takes the rows writes for every row, next to this object.
    alignas(cacheLineBytes) std::size_t width_ = 0; ///< of columns_
    std::size_t rowBytes_ = 0; ///< what a row's values take in a batch, but for the bytes of its texts
    RowBatch* batch_ = nullptr;
    std::size_t nextColumn_ = 0;
    // Where the next value goes in the batch, and the end of the room there: a row's start makes room for rowBytes_,
    // and each text for its bytes and rowBytes_ more.
    Byte* next_ = nullptr;
    Byte* limit_ = nullptr;
};

} // namespace stat_read
