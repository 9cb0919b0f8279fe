#include "stat/format/stat_read/data_set_parser.h"

#include "common/text/string_cell.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#ifdef __x86_64__
#include <cpuid.h>
#endif

namespace stat_read {
namespace {

/// Where a SAS header names its encoding, and a code that the library accepts there.
constexpr std::int64_t sasEncodingOffset = 70;
constexpr char sasUtf8Code = 20;

constexpr int firstUnicodeStataVersion = 118;

/// SAS's .A to .Z and ._: not a number, but unlike the plain missing value.
constexpr std::uint64_t sasTaggedMissingBits = 0xFFF8'0000'0000'0000;

// The values of a row in a batch, column after column. A number takes the eight bytes of its cell. A text takes its
// length (or missingTextLength) and its bytes as they are stored. A number to be labelled takes a byte, 0 for the
// missing value, and the eight bytes of the number.
constexpr std::size_t numberBytes = sizeof(double);
using TextLength = std::uint32_t;
constexpr TextLength missingTextLength = 0xFFFFFFFF;
constexpr std::size_t labelledBytes = 1 + numberBytes;

/// How far ahead of its writes a batch's memory is asked for: a few rows.
constexpr std::size_t prefetchBytes = 512;

#ifdef __x86_64__
const bool hasPrefetchForWriting = [] {
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    return __get_cpuid(0x8000'0001, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_PRFCHW) != 0;
}();
#endif

/// Asks for the cache line at `address` with the right to write it. The thread that takes the rows read the batch's
/// lines last, and a write that has to wait for one also holds up the measuring of the text that the library has just
/// stored.
[[gnu::always_inline]] inline void prefetchForWriting(const Byte* address)
{
#ifdef __x86_64__
    if (hasPrefetchForWriting)
        asm volatile("prefetchw (%0)" : : "r"(address));
#else
    __builtin_prefetch(address, 1);
#endif
}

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
    input_ = &input;
    if (options_.format == FileFormat::Sas)
        checkSasLayout(input);
    if (options_.format == FileFormat::Stata)
        readLongTexts(input, StataLongTexts::Cause::Release);
    readstat_error_t result = runPasses(input);
    if (options_.format == FileFormat::Stata)
        result = finishStataParse(input, result);
    submitWholeRows();
    input_ = nullptr;
    reportUnreadLongTexts();
    if (result != READSTAT_OK)
        return checkResult(input, result);
    if (nextColumn_ != 0)
        return READSTAT_ERROR_ROW_WIDTH_MISMATCH;
    return input.hasFailed() ? READSTAT_ERROR_READ : checkResult(input, fixColumns());
}

/// The library's answer on a Stata file, after it has been parsed again past long texts that hold no text, and
/// checked for value labels that the library took for whole.
readstat_error_t DataSetParser::finishStataParse(ParserInput& input, readstat_error_t result)
{
    // The library reads a Stata file's long texts before its first row, and refuses the whole file for an entry
    // that holds no text. Looking for such entries only then costs sound files nothing.
    const bool mayStartOver = !longTexts_ && !columnsFixed_ && handlerError_ == READSTAT_OK;
    if (result == READSTAT_ERROR_PARSE && mayStartOver && readLongTexts(input, StataLongTexts::Cause::BinaryEntry)) {
        storedVariables_.clear();
        result = runPasses(input);
    }
    if (result == READSTAT_OK && !stataValueLabelsAreWhole(input)) {
        failureReason_ = "the Stata file is damaged: its value labels stop short of the end of their section";
        result = READSTAT_ERROR_PARSE;
    }
    return result;
}

/// Answers whether the file has binary entries, which the library is now shown as texts: so it reads on, and the
/// cells that refer to them are read here.
bool DataSetParser::readLongTexts(ParserInput& input, StataLongTexts::Cause cause)
{
    longTexts_ = StataLongTexts::read(input, cause);
    if (!longTexts_)
        return false;
    for (const std::int64_t at : longTexts_->binaryKindOffsets())
        input.overlayByte(at, StataLongTexts::textKind);
    return !longTexts_->binaryKindOffsets().empty();
}

readstat_error_t DataSetParser::runPasses(ParserInput& input)
{
    // Stata keeps its labels behind the data. A file whose labels cannot be read still gives its rows, as without
    // labels: the data pass meets the same damage after them.
    readstat_error_t labelsResult = READSTAT_OK;
    if (options_.extractLabels && options_.format == FileFormat::Stata)
        labelsResult = runLibrary(input, Pass::LabelsOnly);

    const readstat_error_t result = runLibrary(input, Pass::Data);
    if (result == READSTAT_OK)
        return labelsResult;
    const bool headerRefused = result == READSTAT_ERROR_UNSUPPORTED_CHARSET && handlerError_ == READSTAT_OK;
    if (!headerRefused || options_.format != FileFormat::Sas)
        return result;

    // The library converts nothing for us, so any encoding that it knows gets it past the header.
    char code = 0;
    input.readAt(sasEncodingOffset, &code, 1);
    useFallbackEncoding(QString("code %1").arg(static_cast<unsigned char>(code)));
    input.overlayByte(sasEncodingOffset, sasUtf8Code);
    return runLibrary(input, Pass::Data);
}

/// The library reads as many pages as the header counts: bytes added or lost shift what follows them, and it reads
/// rows there all the same. Other readers refuse such a file, though its rows may well be right.
void DataSetParser::checkSasLayout(ParserInput& input)
{
    sasLayout_ = readSasLayout(input);
    if (sasLayout_ && !sasLayout_->hasStatedPages()) {
        listener_.onDamage(QString("it has %1 bytes where its header counts %2, and its rows may be wrong")
                               .arg(sasLayout_->fileBytes)
                               .arg(sasLayout_->statedBytes()));
    }
}

/// The library's answer, checked against what the file says of itself, and explained where the library's message
/// leaves the cause to guess.
readstat_error_t DataSetParser::checkResult(ParserInput& input, readstat_error_t result)
{
    if (sasLayout_)
        result = checkWithoutVariables(input, *sasLayout_, result);
    // writeSASXPT writes transport files, and readStat's file name patterns may take them in.
    if (result != READSTAT_OK && failureReason_.isEmpty() && storedVariables_.empty() && isSasTransportFile(input))
        failureReason_ = "it is a SAS transport file (XPORT), and transport files are not among readStat's formats";
    return result;
}

/// The library takes a file whose metadata it does not find for a data set without variables and rows, and fails on
/// a data set without variables, which SAS makes, since its rows take no bytes. The file's subheaders tell them apart.
readstat_error_t DataSetParser::checkWithoutVariables(ParserInput& input, const SasLayout& layout,
                                                      readstat_error_t result)
{
    const bool mayLackVariables =
        result == READSTAT_OK || result == READSTAT_ERROR_MALLOC || result == READSTAT_ERROR_ROW_COUNT_MISMATCH;
    if (!mayLackVariables || !storedVariables_.empty() || input.hasFailed())
        return result;

    const SasMetadata metadata = readSasMetadata(input, layout);
    if (!metadata.describesNoVariables()) {
        failureReason_ = metadata.rows ? QString("the SAS file is damaged: its metadata counts %1 variables, none of "
                                                 "which can be read")
                                             .arg(std::max(metadata.rows->variables, metadata.variables.value_or(0)))
                                       : "the SAS file is damaged: none of its pages describes its rows and variables";
        return READSTAT_ERROR_PARSE;
    }
    // The library failed before it told of the file.
    if (!text_) {
        rowCount_ = metadata.rows->count;
        listener_.onRowCount(rowCount_);
        encoding_ = "UTF-8";
        if (const readstat_error_t opened = openTexts(); opened != READSTAT_OK)
            return opened;
    }
    return fixColumns();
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
    } else if (options_.format == FileFormat::Stata && pass == Pass::Data) {
        // Only with a handler does the library read the labels behind the data, and so find damage there.
        readstat_set_value_label_handler(
            &parser, [](const char*, readstat_value_t, const char*, void*) -> int { return READSTAT_HANDLER_OK; });
    }
    if (pass == Pass::LabelsOnly)
        return;

    readstat_set_metadata_handler(&parser, [](readstat_metadata_t* metadata, void* self) {
        return guarded<&DataSetParser::onInfo>(self, metadata);
    });
    readstat_set_variable_handler(&parser, [](int, readstat_variable_t* variable, const char* set, void* self) {
        return guarded<&DataSetParser::onVariable>(self, variable, set);
    });
    readstat_set_value_handler(&parser, &DataSetParser::onValue);
    readstat_set_error_handler(
        &parser, [](const char* message, void* self) { guarded<&DataSetParser::onLibraryMessage>(self, message); });
}

readstat_error_t DataSetParser::onInfo(readstat_metadata_t* metadata)
{
    if (const int rows = readstat_get_row_count(metadata); rows >= 0)
        rowCount_ = rows;
    // Once, also when the file is parsed again.
    if (!std::exchange(rowCountTold_, true))
        listener_.onRowCount(rowCount_);

    encoding_ = encodingOf(metadata);
    return openTexts();
}

/// Opens the converters of encoding_.
readstat_error_t DataSetParser::openTexts()
{
    std::optional<TextDecoder> decoder = TextDecoder::open(encoding_);
    // The library knows character sets that iconv does not, Mac Arabic among them. Such a file is read as one whose
    // header names none.
    if (!decoder && options_.format == FileFormat::Sas && !usesFallbackEncoding_) {
        useFallbackEncoding(encoding_);
        encoding_ = options_.fallbackEncoding;
        decoder = TextDecoder::open(encoding_);
    }
    std::optional<TextDecoder> valueDecoder = TextDecoder::open(encoding_);
    if (!decoder || !valueDecoder) {
        failureReason_ = QString("the character set '%1' cannot be converted").arg(encoding_);
        return READSTAT_ERROR_UNSUPPORTED_CHARSET;
    }
    using Padding = TextConverter::Padding;
    const Padding padding = options_.format == FileFormat::Sas ? Padding::BlanksAndTabs : Padding::Blanks;
    text_.emplace(std::move(*decoder), padding);
    valueText_.emplace(std::move(*valueDecoder), padding);
    return READSTAT_OK;
}

void DataSetParser::useFallbackEncoding(const QString& named)
{
    usesFallbackEncoding_ = true;
    listener_.onUnknownEncoding(named, options_.fallbackEncoding);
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
        const bool isLongText = stored.isText && longTexts_ && longTexts_->isLongText(columns_.size());
        const CellKind kind = labels          ? CellKind::Label
                              : isLongText    ? CellKind::LongText
                              : stored.isText ? CellKind::Text
                                              : CellKind::Float;
        columns_.push_back({kind, labels});
        ++width_;
        rowBytes_ += kind == CellKind::Float   ? numberBytes
                     : kind == CellKind::Label ? labelledBytes
                                               : sizeof(TextLength);
        variables_.push_back({.name = text_->toQString(stored.name),
                              .label = text_->toQString(stored.label),
                              .type = stored.isText || labels ? MetaType::Text : MetaType::Float});
    }
    columnsFixed_ = true;
    reportInvalidText();
    return READSTAT_OK;
}

/// The bits of a number's cell.
[[gnu::always_inline]] inline std::uint64_t DataSetParser::numberBitsOf(const readstat_value_t& value) const
{
    // What SAS and SPSS files hold, and most Stata files.
    if (value.type == READSTAT_TYPE_DOUBLE && !value.is_system_missing && !value.is_tagged_missing) [[likely]]
        return std::bit_cast<std::uint64_t>(value.v.double_value);
    if (const std::optional<double> number = numberOf(value))
        return std::bit_cast<std::uint64_t>(*number);
    return value.is_tagged_missing && options_.format == FileFormat::Sas ? sasTaggedMissingBits : missingFloatBits;
}

[[gnu::always_inline]] inline void DataSetParser::writeNumber(const readstat_value_t& value) noexcept
{
    Byte* const at = next_;
    next_ = at + numberBytes;
    storeUnaligned(at, numberBitsOf(value));
}

/// The bytes as they are stored, after their length. False when there was no memory for them.
[[gnu::always_inline]] inline bool DataSetParser::writeText(const readstat_value_t& value) noexcept
{
    if (value.type != READSTAT_TYPE_STRING || value.is_system_missing || !value.v.string_value) [[unlikely]] {
        storeUnaligned(next_, missingTextLength);
        next_ += sizeof missingTextLength;
        return true;
    }
    const char* const text = value.v.string_value;
    prefetchForWriting(static_cast<std::size_t>(limit_ - next_) > prefetchBytes ? next_ + prefetchBytes : limit_);
    const auto length = static_cast<TextLength>(std::min<std::size_t>(std::strlen(text), maxCellUnits));
    if (static_cast<std::size_t>(limit_ - next_) < length + rowBytes_ && !makeRoom(length + rowBytes_)) [[unlikely]]
        return false;
    Byte* const at = next_;
    next_ = at + sizeof length + length;
    storeUnaligned(at, length);
    std::memcpy(at + sizeof length, text, length);
    return true;
}

bool DataSetParser::makeRoom(std::size_t bytes) noexcept
{
    try {
        next_ = batch_->makeRoom(next_, bytes);
        limit_ = batch_->end();
        return true;
    } catch (...) {
        exception_ = std::current_exception();
        return false;
    }
}

void DataSetParser::writeLabelled(const readstat_value_t& value)
{
    const std::optional<double> number = numberOf(value);
    *next_ = number ? 1 : 0;
    storeUnaligned(next_ + 1, number.value_or(0));
    next_ += labelledBytes;
}

/// After the value of `column`: on to the next one, or the end of the row, which hands over a full batch.
[[gnu::always_inline]] inline int DataSetParser::endValue(std::size_t column) noexcept
{
    if (column + 1 != width_) {
        nextColumn_ = column + 1;
        return READSTAT_HANDLER_OK;
    }
    return endRow() ? handOver(*this) : READSTAT_HANDLER_OK;
}

/// Answers whether the batch is now full.
[[gnu::always_inline]] inline bool DataSetParser::endRow() noexcept
{
    nextColumn_ = 0;
    batch_->addRow(next_);
    return batch_->isFull();
}

int DataSetParser::handOver(DataSetParser& self) noexcept
{
    return guarded<&DataSetParser::submitBatch>(&self);
}

readstat_error_t DataSetParser::submitBatch()
{
    submitWholeRows();
    return READSTAT_OK;
}

/// Whether a row can start at next_ without further steps.
[[gnu::always_inline]] inline bool DataSetParser::hasRoomForRow() const noexcept
{
    return batch_ && width_ != 0 && static_cast<std::size_t>(limit_ - next_) >= rowBytes_;
}

/// The library's value handler, called for every value. It writes a number itself, and leaves everything else to
/// functions of their own, so that it needs no frame on the stack.
int DataSetParser::onValue(int row, readstat_variable_t* variable, readstat_value_t value, void* context) noexcept
{
    auto& self = *static_cast<DataSetParser*>(context);
    const std::size_t column = self.nextColumn_;
    // Past a row's first value, the batch has room for the rest of the row but its texts' bytes, and the column is
    // within the row.
    if (variable && static_cast<std::size_t>(variable->index) == column && (column != 0 || self.hasRoomForRow()))
        [[likely]] {
        switch (self.columns_[column].kind) {
        case CellKind::Float:
            self.writeNumber(value);
            return self.endValue(column);
        case CellKind::Text:
            return onText(self, value);
        case CellKind::Label:
        case CellKind::LongText:
            break;
        }
    }
    return onOtherValue(context, row, variable, value);
}

int DataSetParser::onText(DataSetParser& self, readstat_value_t value) noexcept
{
    return self.writeText(value) ? self.endValue(self.nextColumn_) : READSTAT_HANDLER_ABORT;
}

int DataSetParser::onOtherValue(void* context, int row, readstat_variable_t* variable, readstat_value_t value) noexcept
{
    return guarded<&DataSetParser::onAnyValue>(context, row, variable, value);
}

/// Any value, the first of a row among them.
readstat_error_t DataSetParser::onAnyValue(int row, const readstat_variable_t* variable, readstat_value_t value)
{
    const std::size_t column = nextColumn_;
    if (!batch_) {
        if (const readstat_error_t result = startBatch(); result != READSTAT_OK)
            return result;
    }
    const std::size_t width = columns_.size();
    if (!variable || static_cast<std::size_t>(variable->index) != column || column >= width)
        return READSTAT_ERROR_COLUMN_COUNT_MISMATCH;

    if (column == 0) {
        next_ = batch_->makeRoom(batch_->rowStart(), rowBytes_);
        limit_ = batch_->end();
    }
    switch (columns_[column].kind) {
    case CellKind::Float:
        writeNumber(value);
        break;
    case CellKind::Text:
        if (!writeText(value))
            return READSTAT_ERROR_MALLOC;
        break;
    case CellKind::Label:
        writeLabelled(value);
        break;
    case CellKind::LongText:
        if (!writeText(longText(row, column, value)))
            return READSTAT_ERROR_MALLOC;
        break;
    }
    if (++nextColumn_ == width && endRow())
        submitWholeRows();
    return READSTAT_OK;
}

const Byte* DataSetParser::takeRow(const Byte* values, Cell* cells, RowBuffer& arena)
{
    for (const Column& column : columns_) {
        switch (column.kind) {
        case CellKind::Float:
            *cells++ = values;
            values += numberBytes;
            break;
        case CellKind::Text:
        case CellKind::LongText: {
            const auto length = loadUnaligned<TextLength>(values);
            values += sizeof length;
            if (length == missingTextLength) {
                *cells++ = missingTextCell;
                break;
            }
            *cells++ = valueText_->toCell({reinterpret_cast<const char*>(values), length}, arena);
            values += length;
            break;
        }
        case CellKind::Label:
            *cells++ =
                *values != 0 ? labelCell(*column.labels, loadUnaligned<double>(values + 1), arena) : missingTextCell;
            values += labelledBytes;
            break;
        }
    }
    return values;
}

/// The text that the cell refers to. What the library gives is no help: with the layout of another release it
/// reads a wrong reference, which leads to no text or, in a file of more than 256 rows, to another row's; and where it
/// was shown a binary entry as a text, it gives that entry's bytes.
readstat_value_t DataSetParser::longText(int row, std::size_t column, const readstat_value_t& value)
{
    using Kind = StataLongTexts::Found::Kind;
    const StataLongTexts::Found found = longTexts_->find(*input_, row, column);
    if (found.kind == Kind::Unread || found.kind == Kind::Binary) {
        std::vector<bool>& columns = found.kind == Kind::Unread ? unreadLongTexts_ : binaryLongTexts_;
        columns.resize(columns_.size());
        columns[column] = true;
    }
    readstat_value_t text = value;
    text.type = READSTAT_TYPE_STRING;
    // Like the library in other releases, which gives no text for the empty reference.
    if (found.kind != Kind::Text || !*found.text) {
        text.is_system_missing = 1;
        text.v.string_value = nullptr;
        return text;
    }
    text.is_system_missing = 0;
    text.v.string_value = found.text;
    return text;
}

void DataSetParser::reportUnreadLongTexts()
{
    if (!longTexts_)
        return;
    const auto namesOf = [this](const std::vector<bool>& columns) {
        QStringList names;
        for (std::size_t column = 0; column < columns.size(); ++column) {
            if (columns[column])
                names.append(variables_.at(column).name);
        }
        return names;
    };
    if (!unreadLongTexts_.empty())
        listener_.onUnreadLongTexts(namesOf(unreadLongTexts_));
    if (!binaryLongTexts_.empty())
        listener_.onBinaryLongTexts(namesOf(binaryLongTexts_));
}

/// A value without a label keeps its value, as printf's %g writes it: one label must not blank all other values.
Cell DataSetParser::labelCell(const LabelMap& labels, double number, RowBuffer& arena)
{
    if (const auto label = labels.find(number); label != labels.end())
        return label->second;
    constexpr int significantDigits = 6;
    std::array<char, 32> text{};
    const char* end =
        std::to_chars(text.data(), text.data() + text.size(), number, std::chars_format::general, significantDigits)
            .ptr;
    return cellFromLatin1(arena, std::string_view(text.data(), end));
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

void DataSetParser::submitWholeRows()
{
    if (!batch_)
        return;
    reportInvalidText();
    // A row cut short by an error is not among the batch's values.
    if (!batch_->values().empty())
        ring_.submit();
    batch_ = nullptr;
    next_ = limit_ = nullptr;
}

void DataSetParser::reportInvalidText()
{
    if (text_ && text_->hasDroppedBytes() && !std::exchange(invalidTextReported_, true))
        listener_.onInvalidText(encoding_);
}

} // namespace stat_read
