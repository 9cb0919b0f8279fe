#include "excel_read/format/xls_workbook.h"

#include "common/text/float_format.h"
#include "common/text/string_cell.h"
#include "excel_read/format/biff_check.h"
#include "excel_read/format/cell_reference.h"
#include "excel_read/format/serial_dates.h"

#include <varnoque/files.h>

#include <QFile>

#include <array>
#include <charconv>

#include <freexl.h>

namespace excel_read {
namespace {

/// FreeXL counts the bytes of a file in 32 bits.
constexpr std::int64_t maxFileBytes = std::numeric_limits<std::int32_t>::max();
constexpr int doubleDigits = 16;

FileProblem checkFile(const QString& path, CachedResults& results)
{
    const auto file = MyReadFile::newMyReadFile(nullptr, path, true, false);
    if (!file || file->size() <= 0 || file->size() > maxFileBytes)
        return sniffFileProblem(nullptr, path);
    const auto size = static_cast<std::size_t>(file->size());
    const auto bytes = std::make_unique_for_overwrite<char[]>(size);
    if (file->read(bytes.get(), size) != file->size())
        return FileProblem::CannotRead;
    switch (checkForFreeXL({bytes.get(), size}, &results)) {
    case BiffVerdict::Safe:
        return FileProblem::Unknown;
    case BiffVerdict::Encrypted:
        return FileProblem::Encrypted;
    case BiffVerdict::Unsafe:
        break;
    }
    // Workbooks are compound files, or else BIFF2 to BIFF4 sheets, which start with their BOF record.
    constexpr std::string_view biff2To4Starts[] = {"\x09\x00", "\x09\x02", "\x09\x04"};
    const FileProblem problem = sniffFileProblem(nullptr, path);
    const std::string_view start(bytes.get(), size);
    const bool isBiff2To4 = std::ranges::any_of(biff2To4Starts, [&](auto bof) { return start.starts_with(bof); });
    if (problem == FileProblem::CompoundFile || (problem == FileProblem::NotAWorkbook && isBiff2To4))
        return FileProblem::Unsafe;
    return problem;
}

int freexl_count_worksheets(const void* handle)
{
    unsigned count = 0;
    return freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) == FREEXL_OK ? static_cast<int>(count) : 0;
}

template <typename... Arguments>
Cell numberCell(RowBuffer& buffer, Arguments... numberAndFormat)
{
    std::array<char, 32> text;
    const char* end = std::to_chars(text.data(), text.data() + text.size(), numberAndFormat...).ptr;
    return cellFromLatin1(buffer, {text.data(), end});
}

Cell doubleCell(RowBuffer& buffer, double value)
{
    std::array<char, maxGeneralLength> text;
    return cellFromLatin1(buffer, {text.data(), writeGeneral(value, doubleDigits, text.data())});
}

/// What FreeXL takes a cell for, as a kind of date.
DateKind dateKindOf(unsigned char freexlType)
{
    switch (freexlType) {
    case FREEXL_CELL_DATE:
        return DateKind::Date;
    case FREEXL_CELL_DATETIME:
        return DateKind::DateTime;
    case FREEXL_CELL_TIME:
        return DateKind::Time;
    default:
        return DateKind::None;
    }
}

} // namespace

void XlsWorkbook::Closer::operator()(const void* handle) const
{
    freexl_close(handle);
}

std::optional<XlsWorkbook> XlsWorkbook::open(const QString& path, Content content, Failure* failure)
{
    Failure ignored;
    Failure& why = failure ? *failure : ignored;
    CachedResults results;
    if (why.problem = checkFile(path, results); why.problem != FileProblem::Unknown)
        return std::nullopt;
    const auto openFile = content == Content::Cells ? freexl_open : freexl_open_info;
    const void* handle = nullptr;
    const int status = openFile(QFile::encodeName(path).constData(), &handle);
    // A failure may leave a handle to close, and a damaged record gives FREEXL_OK without one.
    XlsWorkbook workbook(handle, path);
    if (status != FREEXL_OK || !handle) {
        why = {FileProblem::RefusedByFreeXL, status};
        return std::nullopt;
    }
    workbook.dates_ =
        SerialDates(results.countsFrom1904() ? DateSystem::From1904 : DateSystem::From1900, {}, dashedPatterns);
    workbook.cachedResults_ = std::move(results);
    unsigned sharedStrings = 0;
    if (content == Content::Cells && freexl_get_info(handle, FREEXL_BIFF_STRING_COUNT, &sharedStrings) == FREEXL_OK)
        workbook.sharedTexts_ = SharedTextCells(sharedStrings);
    return workbook;
}

QStringList XlsWorkbook::sheetNames() const
{
    QStringList names(freexl_count_worksheets(handle_.get()));
    for (int index = 0; index < names.size(); ++index) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle_.get(), index, &name) == FREEXL_OK)
            names[index] = QString::fromUtf8(name);
    }
    return names;
}

void XlsWorkbook::selectSheet(int index)
{
    unsigned rows = 0;
    unsigned short columns = 0;
    sheet_ = index;
    if (freexl_select_active_worksheet(handle_.get(), index) == FREEXL_OK)
        freexl_worksheet_dimensions(handle_.get(), &rows, &columns);
    rowCount_ = static_cast<int>(std::min<qint64>(rows, maxRows));
    columnCount_ = columns;
}

bool XlsWorkbook::contains(qint64 row, int column) const
{
    return row >= 0 && row < rowCount_ && column >= 0 && column < columnCount_;
}

bool XlsWorkbook::isFilled(qint64 row, int column) const
{
    FreeXL_CellValue value;
    return contains(row, column) &&
           (cachedResults_.find(sheet_, row, column) ||
            (freexl_get_cell_value(handle_.get(), row, column, &value) == FREEXL_OK && value.type != FREEXL_CELL_NULL));
}

inline std::optional<Cell> XlsWorkbook::freexlCell(qint64 row, int column, RowBuffer& buffer) const
{
    FreeXL_CellValue value;
    if (freexl_get_cell_value(handle_.get(), row, column, &value) != FREEXL_OK)
        return std::nullopt;
    switch (value.type) {
    case FREEXL_CELL_NULL:
        return missingTextCell;
    case FREEXL_CELL_INT:
        return numberCell(buffer, value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return doubleCell(buffer, value.value.double_value);
    case FREEXL_CELL_SST_TEXT:
        return sharedTexts_.cellOf(value.value.text_value, buffer);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cellFromUtf8(buffer, value.value.text_value);
    default:
        return std::nullopt;
    }
}

std::optional<Cell> XlsWorkbook::cell(qint64 row, int column, RowBuffer& buffer) const
{
    if (!contains(row, column))
        return std::nullopt;
    // FreeXL gives formulas no value, and error values as truth values.
    if (const CachedResults::Value* cached = cachedResults_.find(sheet_, row, column)) {
        return cached->kind == CachedResults::Kind::DateSerial ? dateCell(row, column, cached->number, buffer)
                                                               : cachedCell(*cached, buffer);
    }
    return freexlCell(row, column, buffer);
}

/// FreeXL judges whether a number is a date, a time or both, but it miscounts the days before March 1900 and after
/// February 2100, and a time just before midnight reads 24:00:00 with it. So the text is spelled here, as readExcel
/// spells its dates, and in FreeXL's patterns. Excel's 29 February 1900 reads as Excel shows it, and a number outside
/// the years 1 to 9999 stays a number, as in readExcel.
std::optional<Cell> XlsWorkbook::dateCell(qint64 row, int column, double serial, RowBuffer& buffer) const
{
    FreeXL_CellValue value;
    if (freexl_get_cell_value(handle_.get(), row, column, &value) != FREEXL_OK)
        return std::nullopt;
    const DateKind kind = dateKindOf(value.type);
    if (kind == DateKind::None)
        return freexlCell(row, column, buffer);
    const std::optional<Cell> text = dates_.standardText(serial, kind, buffer);
    if (!text)
        return doubleCell(buffer, serial);
    if (*text != missingTextCell)
        return text;
    // The false leap day, also where a time rounds up onto it.
    QString leapDay = QStringLiteral("1900-02-29");
    if (kind == DateKind::DateTime)
        leapDay += u' ' + qStringFromBytes(dates_.standardText(serial, DateKind::Time, buffer).value_or(emptyTextCell));
    return bytesFromQString(buffer, leapDay);
}

void XlsWorkbook::fillRow(qint64 row, const ColumnMap& map, Cell unreadable, RowBuffer& buffer, Cell* cells) const
{
    // In most sheets, with no cached results, the cells of a row in the sheet are FreeXL's.
    const bool isFreeXLs = cachedResults_.isEmpty(sheet_) && contains(row, 0);
    const int end = map.endColumn();
    for (int column = map.firstColumn(); column < end; ++column) {
        if (const int target = map.targetOf(column); target != ColumnMap::none) {
            const bool inSheet = column >= 0 && column < columnCount_;
            cells[target] = (isFreeXLs && inSheet ? freexlCell(row, column, buffer) : cell(row, column, buffer))
                                .value_or(unreadable);
        }
    }
}

/// Like FreeXL's own values; an error is a cell that cannot be read.
std::optional<Cell> XlsWorkbook::cachedCell(const CachedResults::Value& value, RowBuffer& buffer) const
{
    switch (value.kind) {
    case CachedResults::Kind::Number:
        return numberCell(buffer, value.number, std::chars_format::general, doubleDigits);
    case CachedResults::Kind::Boolean:
        return numberCell(buffer, static_cast<int>(value.number));
    case CachedResults::Kind::Text:
        return value.textLength == 0 ? emptyTextCell : bytesFromQString(buffer, cachedResults_.textOf(value));
    case CachedResults::Kind::ElapsedTime:
        return SerialDates::elapsedText(value.number, buffer);
    case CachedResults::Kind::Error:
    case CachedResults::Kind::DateSerial: // see dateCell
        break;
    }
    return std::nullopt;
}

std::optional<QStringList> xlsSheetNames(const QString& path, XlsWorkbook::Failure* failure)
{
    const auto workbook = XlsWorkbook::open(path, XlsWorkbook::Content::SheetNames, failure);
    return workbook ? std::optional(workbook->sheetNames()) : std::nullopt;
}

} // namespace excel_read
