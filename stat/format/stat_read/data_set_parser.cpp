#include "stat/format/stat_read/data_set_parser.h"

#include "common/text/string_cell.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace stat_read {
namespace {

/// Where a SAS header names its encoding, and a code that the library accepts there.
constexpr std::int64_t sasEncodingOffset = 70;
constexpr char sasUtf8Code = 20;

constexpr int firstUnicodeStataVersion = 118;

/// SAS's .A to .Z and ._: not a number, but unlike the plain missing value.
constexpr Byte sasTaggedMissingCell[] = {0, 0, 0, 0, 0, 0, 0xF8, 0xFF};

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

/// Nothing for text and for missing values. What SPSS merely declares to mean "missing" is a number.
[[gnu::always_inline]] inline std::optional<double> numberOf(const readstat_value_t& value)
{
    if (value.is_system_missing || value.is_tagged_missing)
        return std::nullopt;
    switch (value.type) {
    case READSTAT_TYPE_INT8:
        return value.v.i8_value;
    case READSTAT_TYPE_INT16:
        return value.v.i16_value;
    case READSTAT_TYPE_INT32:
        return value.v.i32_value;
    case READSTAT_TYPE_FLOAT:
        return value.v.float_value;
    case READSTAT_TYPE_DOUBLE:
        return value.v.double_value;
    default:
        return std::nullopt;
    }
}

/// ReadStat's names for the encodings that glibc's iconv knows by other names.
QString iconvNameOf(std::string_view name)
{
    static constexpr std::pair<std::string_view, const char*> otherNames[] = {
        {"MACROMAN", "MACINTOSH"},
        {"MACCENTRALEUROPE", "MAC-CENTRALEUROPE"},
        {"MACICELAND", "MAC-IS"},
        {"MACUKRAINE", "MACUKRAINIAN"},
    };
    for (const auto& [readStatName, iconvName] : otherNames) {
        if (name == readStatName)
            return iconvName;
    }
    return QString::fromLatin1(name);
}

auto parseFunctionOf(FileFormat format)
{
    static constexpr std::array functions = {readstat_parse_sas7bdat, readstat_parse_sav, readstat_parse_por,
                                             readstat_parse_dta};
    return functions.at(static_cast<std::size_t>(format));
}

} // namespace

DataSetParser::DataSetParser(ParseOptions options, RowRing& ring, ParseListener& listener)
    : options_(std::move(options)), ring_(ring), listener_(listener)
{
    // A SAS file holds no value labels: what the library gives as a variable's label set is its display format.
    if (options_.format == FileFormat::Sas)
        options_.extractLabels = false;
}

readstat_error_t DataSetParser::parse(std::unique_ptr<MyReadFile> file)
{
    if (!file)
        return READSTAT_ERROR_OPEN;
    ParserInput input(std::move(file), [this] { return listener_.isWanted(); });
    const readstat_error_t result = runPasses(input);
    submitWholeRows();
    if (result != READSTAT_OK)
        return result;
    if (nextColumn_ != 0)
        return READSTAT_ERROR_ROW_WIDTH_MISMATCH;
    return input.hasFailed() ? READSTAT_ERROR_READ : fixColumns();
}

readstat_error_t DataSetParser::runPasses(ParserInput& input)
{
    // Stata keeps its labels behind the data.
    if (options_.extractLabels && options_.format == FileFormat::Stata) {
        if (const readstat_error_t result = runLibrary(input, Pass::LabelsOnly); result != READSTAT_OK)
            return result;
    }

    const readstat_error_t result = runLibrary(input, Pass::Data);
    const bool headerRefused = result == READSTAT_ERROR_UNSUPPORTED_CHARSET && handlerError_ == READSTAT_OK;
    if (!headerRefused || options_.format != FileFormat::Sas)
        return result;

    // The library converts nothing for us, so any encoding that it knows gets it past the header.
    listener_.onLibraryMessage("Unknown encoding: switching to UTF-8");
    input.overlayByte(sasEncodingOffset, sasUtf8Code);
    usesFallbackEncoding_ = true;
    return runLibrary(input, Pass::Data);
}

readstat_error_t DataSetParser::runLibrary(ParserInput& input, Pass pass)
{
    const std::unique_ptr<readstat_parser_t, void (*)(readstat_parser_t*)> parser(readstat_parser_init(),
                                                                                  readstat_parser_free);
    if (!parser)
        return READSTAT_ERROR_MALLOC;
    input.attachTo(*parser);
    setHandlers(*parser, pass);
    // A portable file brings its own character table, which only the library can turn into UTF-8.
    if (options_.format != FileFormat::SpssPor)
        readstat_set_handler_character_encoding(parser.get(), nullptr);

    const readstat_error_t result = parseFunctionOf(options_.format)(parser.get(), "", this);
    if (exception_)
        std::rethrow_exception(exception_);
    return handlerError_ != READSTAT_OK ? handlerError_ : result;
}

/// Calls a handler on behalf of the library, which must see no exception.
template <auto handler, typename... Arguments>
int DataSetParser::guarded(void* context, Arguments... arguments) noexcept
{
    auto& self = *static_cast<DataSetParser*>(context);
    try {
        const readstat_error_t result = (self.*handler)(arguments...);
        if (result == READSTAT_OK)
            return READSTAT_HANDLER_OK;
        self.handlerError_ = result;
    } catch (...) {
        self.exception_ = std::current_exception();
    }
    return READSTAT_HANDLER_ABORT;
}

void DataSetParser::setHandlers(readstat_parser_t& parser, Pass pass) const
{
    const Pass labelPass = options_.format == FileFormat::Stata ? Pass::LabelsOnly : Pass::Data;
    if (options_.extractLabels && pass == labelPass) {
        readstat_set_value_label_handler(&parser,
                                         [](const char* set, readstat_value_t value, const char* label, void* self) {
                                             return guarded<&DataSetParser::onValueLabel>(self, set, value, label);
                                         });
    }
    if (pass == Pass::LabelsOnly)
        return;

    readstat_set_metadata_handler(&parser, [](readstat_metadata_t* metadata, void* self) {
        return guarded<&DataSetParser::onInfo>(self, metadata);
    });
    readstat_set_variable_handler(&parser, [](int, readstat_variable_t* variable, const char* set, void* self) {
        return guarded<&DataSetParser::onVariable>(self, variable, set);
    });
    readstat_set_value_handler(&parser, [](int, readstat_variable_t* variable, readstat_value_t value, void* self) {
        return guarded<&DataSetParser::onValue>(self, variable, value);
    });
    readstat_set_error_handler(
        &parser, [](const char* message, void* self) { guarded<&DataSetParser::onLibraryMessage>(self, message); });
}

readstat_error_t DataSetParser::onInfo(readstat_metadata_t* metadata)
{
    if (const int rows = readstat_get_row_count(metadata); rows >= 0)
        rowCount_ = rows;
    listener_.onRowCount(rowCount_);

    encoding_ = encodingOf(metadata);
    std::optional<TextDecoder> decoder = TextDecoder::open(encoding_);
    std::optional<TextDecoder> valueDecoder = TextDecoder::open(encoding_);
    if (!decoder || !valueDecoder)
        return READSTAT_ERROR_UNSUPPORTED_CHARSET;
    using Padding = TextConverter::Padding;
    const Padding padding = options_.format == FileFormat::Sas ? Padding::BlanksAndTabs : Padding::Blanks;
    text_.emplace(std::move(*decoder), padding);
    valueText_.emplace(std::move(*valueDecoder), padding);
    return READSTAT_OK;
}

QString DataSetParser::encodingOf(readstat_metadata_t* metadata) const
{
    if (usesFallbackEncoding_)
        return options_.fallbackEncoding;
    if (options_.format == FileFormat::Stata && readstat_get_file_format_version(metadata) < firstUnicodeStataVersion)
        return "WINDOWS-1252";
    const char* stated = readstat_get_file_encoding(metadata);
    return stated ? iconvNameOf(stated) : "UTF-8";
}

readstat_error_t DataSetParser::onVariable(const readstat_variable_t* variable, const char* labelSet)
{
    if (columnsFixed_ || !variable)
        return READSTAT_ERROR_PARSE;
    const bool isText = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING;
    storedVariables_.push_back({.name = orEmpty(readstat_variable_get_name(variable)),
                                .label = orEmpty(readstat_variable_get_label(variable)),
                                .isText = isText,
                                .labelSet = options_.extractLabels && !isText ? orEmpty(labelSet) : ""});
    return READSTAT_OK;
}

readstat_error_t DataSetParser::onValueLabel(const char* labelSet, readstat_value_t value, const char* label)
{
    if (const std::optional<double> number = numberOf(value); number && !std::isnan(*number))
        labels_.add(orEmpty(labelSet), *number, orEmpty(label));
    return READSTAT_OK;
}

readstat_error_t DataSetParser::onLibraryMessage(const char* message)
{
    listener_.onLibraryMessage(orEmpty(message));
    return READSTAT_OK;
}

/// The formats give encoding, variables and labels in different orders, but all before the first value.
readstat_error_t DataSetParser::fixColumns()
{
    if (columnsFixed_)
        return READSTAT_OK;
    if (!text_)
        return READSTAT_ERROR_PARSE;
    for (const StoredVariable& stored : storedVariables_) {
        const LabelMap* labels = stored.labelSet.empty() ? nullptr : &labels_.cellsOf(stored.labelSet, *text_);
        const CellKind kind = labels ? CellKind::Label : stored.isText ? CellKind::Text : CellKind::Float;
        columns_.push_back({kind, labels});
        if (kind == CellKind::Text)
            storedTextColumns_.push_back(variables_.size());
        variables_.push_back({.name = text_->toQString(stored.name),
                              .label = text_->toQString(stored.label),
                              .type = stored.isText || labels ? MetaType::Text : MetaType::Float});
    }
    columnsFixed_ = true;
    reportInvalidText();
    return READSTAT_OK;
}

/// Runs for every value, so it is built into the callback that the library calls.
[[gnu::always_inline]] inline readstat_error_t DataSetParser::onValue(const readstat_variable_t* variable,
                                                                      readstat_value_t value)
{
    if (!batch_) [[unlikely]] {
        if (const readstat_error_t result = startBatch(); result != READSTAT_OK)
            return result;
    }
    const std::size_t column = nextColumn_;
    const std::size_t width = columns_.size();
    if (!variable || static_cast<std::size_t>(variable->index) != column || column >= width) [[unlikely]]
        return READSTAT_ERROR_COLUMN_COUNT_MISMATCH;

    if (column == 0)
        row_ = batch_->addRow(width);
    const Column& target = columns_[column];
    switch (target.kind) {
    case CellKind::Float:
        row_[column] = floatCell(value);
        break;
    case CellKind::Text:
        row_[column] = textCell(value);
        break;
    case CellKind::Label:
        row_[column] = labelCell(*target.labels, value);
        break;
    }
    if (++nextColumn_ == width)
        endRow();
    return READSTAT_OK;
}

[[gnu::always_inline]] inline Cell DataSetParser::floatCell(const readstat_value_t& value)
{
    const std::optional<double> number = numberOf(value);
    if (!number)
        return value.is_tagged_missing && options_.format == FileFormat::Sas ? sasTaggedMissingCell : missingFloatCell;
    batch_->bytes += sizeof *number;
    return makeFloatCell(batch_->arena, *number);
}

/// A value without a label keeps its value, as printf's %g writes it: one label must not blank all other values.
Cell DataSetParser::labelCell(const LabelMap& labels, const readstat_value_t& value)
{
    const std::optional<double> number = numberOf(value);
    if (!number)
        return missingTextCell;
    if (const auto label = labels.find(*number); label != labels.end())
        return label->second;
    constexpr int significantDigits = 6;
    std::array<char, 32> text{};
    const char* end =
        std::to_chars(text.data(), text.data() + text.size(), *number, std::chars_format::general, significantDigits)
            .ptr;
    const std::string_view digits(text.data(), end);
    batch_->bytes += memConsumptionInByte(digits.size());
    return cellFromLatin1(batch_->arena, digits);
}

/// The bytes as they are stored, after their length.
[[gnu::always_inline]] inline Cell DataSetParser::textCell(const readstat_value_t& value)
{
    if (value.type != READSTAT_TYPE_STRING || value.is_system_missing || !value.v.string_value)
        return missingTextCell;
    const std::string_view bytes = value.v.string_value;
    const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), maxCellUnits));
    Byte* stored = batch_->arena.alloc(sizeof length + length);
    storeUnaligned(stored, length);
    std::memcpy(stored + sizeof length, bytes.data(), length);
    batch_->bytes += sizeof length + length;
    return stored;
}

Cell DataSetParser::textCellOf(Cell stored, RowBuffer& arena)
{
    if (stored == missingTextCell)
        return stored;
    const auto length = loadUnaligned<std::uint32_t>(stored);
    return valueText_->toCell({reinterpret_cast<const char*>(stored) + sizeof length, length}, arena);
}

void DataSetParser::reportInvalidValues()
{
    if (valueText_ && valueText_->hasDroppedBytes() && !std::exchange(invalidTextReported_, true))
        listener_.onInvalidText(encoding_);
}

readstat_error_t DataSetParser::startBatch()
{
    if (const readstat_error_t result = fixColumns(); result != READSTAT_OK)
        return result;
    batch_ = ring_.nextEmpty();
    return batch_ ? READSTAT_OK : READSTAT_ERROR_USER_ABORT;
}

void DataSetParser::endRow()
{
    nextColumn_ = 0;
    batch_->bytes += columns_.size() * sizeof(Cell);
    if (batch_->isFull())
        submitWholeRows();
}

void DataSetParser::submitWholeRows()
{
    if (!batch_)
        return;
    reportInvalidText();
    // A row cut short by an error has its place in the batch, but no cells beyond nextColumn_.
    if (nextColumn_ != 0)
        batch_->dropRow(columns_.size());
    if (!batch_->cells().empty())
        ring_.submit();
    batch_ = nullptr;
}

void DataSetParser::reportInvalidText()
{
    if (text_->hasDroppedBytes() && !std::exchange(invalidTextReported_, true))
        listener_.onInvalidText(encoding_);
}

} // namespace stat_read
