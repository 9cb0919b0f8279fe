/*
 * Formats rows as sheet XML in one reusable buffer and passes it to the zip entry in blocks. The
 * title row, if wanted, comes before the data rows, and flushBuffer has to follow the last row, or
 * the end of the text stays in the buffer. Cell methods ask for room, write through a local
 * pointer and store the end in cursor_, which alone decides what counts as written. Dates without
 * a serial number and floats whose format gives no number become inline strings.
 */
#include "excel_write/format/sheet_text.h"

#include "excel_write/format/cell_text.h"
#include "excel_write/format/new_package.h"

#include <cmath>

namespace xlsx_write {

namespace {

// The starting size of the buffer. A cell that needs more makes it grow, and it does not shrink
// again.
constexpr std::size_t blockBytes = 1 << 18;
/// Enough for the tags and attributes of any row or cell, and for a number that we format ourselves.
constexpr std::size_t markupBytes = 160;
// Serves both as the room reserved and as the limit given to std::to_chars, so a number cannot run
// past its reservation. A key needs ten digits at most.
constexpr std::size_t maxNumberBytes = 32;
/// A longer text is an error, which keeps the buffer small.
constexpr std::size_t maxEscapedUnits = 2'097'083;

constexpr std::int64_t maxExcelRows = 1'048'576;
constexpr std::size_t maxExcelColumns = 16'384;

/// From 1899-12-30, where the serial numbers of dates start, to 1970-01-01.
constexpr qint64 serialEpochMs = 2'209'161'600'000;
constexpr qint64 serialOf1904 = 1462;
/// Excel counts a 29 February 1900, so that only from this day on its numbers are right.
constexpr double serialOfMarch1900 = 61;
// A present-day serial number has five digits before the point, which leaves eleven behind it; a
// millisecond is about 0.00000001 of a day.
constexpr int serialDigits = 16;

char* put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

std::string styleAttribute(std::size_t style)
{
    return concat(R"( s=")", std::to_string(style), R"(")");
}

std::string formatted(const FloatFormat& format, double value)
{
    std::string text(format.maxLength(), '\0');
    text.resize(static_cast<std::size_t>(format.write(value, text.data()) - text.data()));
    return text;
}

/// A format such as "%.2f EUR" gives text that a number cell cannot hold.
bool givesNumbers(const FloatFormat& format)
{
    bool isNumber = false;
    QByteArray::fromStdString(formatted(format, -1.5)).toDouble(&isNumber);
    return isNumber;
}

} // namespace

// Members are set in the order of their declaration: options_ before dateParser_, which reads it,
// and buffer_ before cursor_, which points into it. row_ starts one below the first new row
// because startRow counts up before it writes.
SheetText::SheetText(ZipWriter& output, const WriteOptions& options, const OpenSheet& sheet, Hyperlinks& hyperlinks,
                     const NoticeHandler& notify)
    : output_(output), columns_(options.columns), options_(options.cells), hyperlinks_(hyperlinks), notify_(notify),
      dateParser_(options_.dateFormat), date1904_(sheet.workbook.isDate1904()),
      floatsAreNumbers_(givesNumbers(options_.floatFormat)),
      rowStartEnd_(concat(R"(" spans="1:)", std::to_string(std::max<std::size_t>(columns_.size(), 1)), R"(">)")),
      dateStyle_(styleAttribute(sheet.styles.date)), linkStyle_(styleAttribute(sheet.styles.link)),
      row_(sheet.frame.firstRow - 1), buffer_(blockBytes), cursor_(buffer_.data())
{
    // Each piece ends with the column letters. startCell adds the row number and the closing
    // quote, so column 0 in row 7 becomes A7.
    for (std::size_t column = 0; column < columns_.size(); ++column)
        cellStarts_.push_back(R"(<c r=")" + columnLetters(column));
    if (columns_.size() > maxExcelColumns)
        notify_(Notice::TooManyColumns, {}, {});
}

void SheetText::writeTitleRow()
{
    startRow();
    for (std::size_t column = 0; column < columns_.size(); ++column)
        writeString(column, columns_[column].name);
    endRow();
}

void SheetText::writeRow(const OneRow& row)
{
    startRow();
    for (std::size_t column = 0; column < columns_.size(); ++column)
        writeCell(row, column);
    endRow();
}

void SheetText::flushBuffer()
{
    requireWritten(output_.write({buffer_.data(), cursor_}));
    cursor_ = buffer_.data();
}

void SheetText::startRow()
{
    rowText_ = std::to_string(++row_);
    // std::exchange is reached only past the limit, so the notice comes once, while the rows go on
    // being written.
    if (row_ > maxExcelRows && !std::exchange(warnedOfRowCount_, true))
        notify_(Notice::TooManyRows, {}, {});
    char* out = put(reserve(markupBytes), R"(<row r=")");
    out = put(out, rowText_);
    cursor_ = put(out, rowStartEnd_);
}

void SheetText::endRow()
{
    cursor_ = put(reserve(markupBytes), "</row>");
}

void SheetText::writeCell(const OneRow& row, std::size_t column)
{
    const int index = columns_[column].index;
    NumberText scratch;
    switch (const ColumnKind kind = columns_[column].kind) {
    case ColumnKind::Key:
        return writeKey(column, keyOf(row.cell(index)));
    case ColumnKind::Float:
        return writeFloat(column, row.cell(index));
    case ColumnKind::Date:
        return writeDate(column, row.col(index, scratch));
    case ColumnKind::Formula:
    case ColumnKind::Text:
        return writeText(column, textOf(row.cell(index)), kind == ColumnKind::Formula);
    }
}

void SheetText::writeKey(std::size_t column, std::uint32_t key)
{
    // The cell is left out altogether. Those after it carry their own references and so stay in
    // their columns.
    if (key == missingKey || key == reservedKey)
        return;
    char* out = put(startCell(column, maxNumberBytes), "><v>");
    out = std::to_chars(out, out + maxNumberBytes, key).ptr;
    cursor_ = put(out, "</v></c>");
}

void SheetText::writeFloat(std::size_t column, Cell cell)
{
    const double value = floatOf(cell);
    if (!std::isfinite(value)) {
        // A number cell cannot hold NaN or an infinity, so they become text. A missing value
        // leaves no cell, whatever noNans says.
        if (!options_.noNans && !isMissingFloat(cell))
            writeString(column, std::u16string_view(std::isnan(value) ? u"nan" : value < 0 ? u"-inf" : u"inf"));
    } else if (floatsAreNumbers_) {
        char* out = put(startCell(column, options_.floatFormat.maxLength()), "><v>");
        out = options_.floatFormat.write(value, out);
        cursor_ = put(out, "</v></c>");
    } else {
        writeString(column, QString::fromStdString(formatted(options_.floatFormat, value)));
    }
}

void SheetText::writeDate(std::size_t column, Utf16View text)
{
    const std::optional<qint64> date = text.empty() ? std::nullopt : dateParser_.parse(text);
    if (!date)
        return;
    const std::optional<double> serial = serialNumber(*date);
    // Text that does not parse leaves no cell, but a date too early for a serial number keeps its
    // text.
    if (!serial)
        return writeText(column, text, false);

    char* out = put(startCell(column, maxNumberBytes), dateStyle_);
    out = put(out, "><v>");
    out = std::to_chars(out, out + maxNumberBytes, *serial, std::chars_format::general, serialDigits).ptr;
    cursor_ = put(out, "</v></c>");
}

/// Nothing for a date before the workbook's first day.
std::optional<double> SheetText::serialNumber(qint64 msSince1970) const
{
    // 1970-01-01 is day 25,569, or 24,107 in a workbook that counts from 1904.
    const qint64 ms = msSince1970 + serialEpochMs - (date1904_ ? serialOf1904 * msPerDay : 0);
    double serial = static_cast<double>(ms) / msPerDay;
    // 1900-02-28 is 60 days after 1899-12-30 and becomes 59, while 1900-03-01 stays 61. 1900-01-01
    // becomes 1, the lowest number accepted below.
    if (!date1904_ && options_.excelHack && serial < serialOfMarch1900)
        serial -= 1;
    return serial >= (date1904_ ? 0 : 1) ? std::optional(serial) : std::nullopt;
}

void SheetText::writeText(std::size_t column, Utf16View text, bool isFormula)
{
    if (text.empty())
        return;
    const bool hasEqualsSign = text[0] == u'=';
    const Utf16View formula = text.from(hasEqualsSign ? 1 : 0);
    // A lone equals sign stays text, since nothing is left for a formula. In a Formula column the
    // sign may be missing.
    if ((isFormula || (hasEqualsSign && options_.equalIsFormula)) && !formula.empty())
        return writeFormula(column, formula);

    if (const std::optional<LinkText> link = options_.urlTag ? parseLinkText(text) : std::nullopt) {
        // The cell gets only the label; the address is kept apart in hyperlinks_, with a row that
        // counts from 1 and a column that counts from 0.
        hyperlinks_.add(link->url, {row_, column});
        return writeString(column, link->label, linkStyle_);
    }
    writeString(column, text);
}

void SheetText::writeFormula(std::size_t column, Utf16View formula)
{
    // The limit is applied first because the room is reserved for the longest escape of every
    // unit.
    formula = withinLimit(formula);
    char* out = put(startCell(column, formula.size() * maxEscapedUnitLength), "><f>");
    out = writeCellText(out, formula);
    cursor_ = put(out, "</f></c>");
}

void SheetText::writeString(std::size_t column, Utf16View text, std::string_view style)
{
    text = withinLimit(text);
    char* out = startCell(column, text.size() * maxEscapedUnitLength);
    if (!style.empty())
        out = put(out, style);
    out = put(out, R"( t="inlineStr"><is><t)");
    // Without this attribute a reader may drop the spaces at either end.
    if (!text.empty() && (text[0] == u' ' || text[text.size() - 1] == u' '))
        out = put(out, R"( xml:space="preserve")");
    out = writeCellText(put(out, ">"), text);
    cursor_ = put(out, "</t></is></c>");
}

/// Crops a text that is too long for Excel, or else tells of it.
Utf16View SheetText::withinLimit(Utf16View text) const
{
    // If the text fits even with every unit escaped at full length, it needs no measuring.
    if (text.size() <= maxCellTextUnits / maxEscapedUnitLength) [[likely]]
        return text;
    const Utf16View cropped = cropCellText(text);
    if (options_.crop)
        return cropped;
    // This is reached only with cropping off. A text over Excel's limit is then written whole with
    // a notice, and only one past maxEscapedUnits throws.
    if (xlsxEscapedLength(text) > maxEscapedUnits)
        throw Error{ErrorCode::CellTooLarge};
    if (cropped.size() < text.size())
        notify_(Notice::OversizedCell, {}, {});
    return text;
}

char* SheetText::reserve(std::size_t bytes)
{
    if (bytes > static_cast<std::size_t>(buffer_.data() + buffer_.size() - cursor_)) [[unlikely]] {
        // Flushing hands over what lies before cursor_, so a cell must not call reserve again
        // while its text is unfinished. Resizing may move the buffer, which voids pointers from
        // earlier calls and is why cursor_ is set anew.
        flushBuffer();
        buffer_.resize(std::max(buffer_.size(), bytes));
        cursor_ = buffer_.data();
    }
    return cursor_;
}

char* SheetText::startCell(std::size_t column, std::size_t contentBytes)
{
    // cursor_ does not move past the start of the cell here. Until the caller stores the end, the
    // next reserve gives out the same place.
    char* out = put(reserve(markupBytes + contentBytes), cellStarts_[column]);
    out = put(out, rowText_);
    return put(out, R"(")");
}

} // namespace xlsx_write
