#pragma once

#include "common/text/text_decoder.h"
#include "excel_read/format/biff_records.h"
#include "excel_read/format/cached_results.h"
#include "excel_read/format/number_format.h"

#include <map>
#include <optional>
#include <vector>

namespace excel_read::biff {

/// Gathers, as the walk passes their records, the results of formulas, the error values of the cells, the numbers
/// that show a date, a time or a duration, and the texts of cells in rich text.
class ResultCollector {
public:
    explicit ResultCollector(CachedResults* results) : results_(results) {}

    void setVersion(bool isBiff2, bool isBiff8)
    {
        isBiff2_ = isBiff2;
        isBiff8_ = isBiff8;
    }

    void startSheet(int index)
    {
        if (results_)
            results_->startSheet(index);
        textPending_ = false;
        owedCharacters_ = 0;
    }

    /// Stands for take() with a record of which nothing is taken: it ends a text that was going on.
    void passOver() { owedCharacters_ = 0; }

    /// Whether take() wants a cell of a number or a shared string, or a record of several numbers: only numbers, and
    /// only where a cell format shows a date, a time or a duration.
    bool wantsPlainCell(RecordType type) const
    {
        return results_ && someCellFormatShowsDate_ &&
               (type == RecordType::Number || type == RecordType::Rk || type == RecordType::MulRk);
    }

    /// Takes what it needs from a copy of the record, before the check takes from the record.
    void take(RecordType type, Fields record);

private:
    using Value = CachedResults::Value;
    using Kind = CachedResults::Kind;

    /// Row, column and cell format; in BIFF2 the format takes three bytes.
    void takeCellHeader(Fields& record, Value& value) const;

    void takeFormula(Fields& record);

    void takeBoolErr(Fields& record);

    void takeString(Fields& record);

    /// A cell of a text with formatting runs, which FreeXL leaves empty. Its runs, after the text, are of no use here.
    void takeRichText(Fields& record);

    /// A text that the record cuts off goes on in a CONTINUE record.
    void takeCharacters(Fields& record, std::size_t characters, bool isWide);

    /// BIFF4 and later. A format of the workbook may stand in for a built-in one of the same number.
    void takeFormat(Fields& record);

    /// BIFF5 and later; earlier ones have other records, and their durations read as FreeXL reads them.
    void takeCellFormat(Fields& record);

    void takeNumber(RecordType type, Fields& record);

    /// Cells of one row: pairs of cell format and RK value, and then the number of the last column.
    void takeNumbers(Fields& record);

    /// FreeXL reads a duration as a time of day, without the whole days, and spells dates by its own count of days.
    void addDateOrDuration(std::uint16_t row, std::uint16_t column, std::uint16_t format, double number);

    /// Texts before BIFF8 are in the workbook's code page.
    void useCodePage(std::uint16_t number);

    CachedResults* results_;
    bool isBiff2_ = false;
    bool isBiff8_ = false;
    std::optional<TextDecoder> codePage_;
    std::map<std::uint16_t, DateKind> formatKinds_; ///< by the number of a format
    std::vector<DateKind> cellFormatKinds_;         ///< by the index of a cell format
    bool someCellFormatShowsDate_ = false;
    bool textPending_ = false;       ///< a formula's text, which the next STRING record holds
    std::size_t owedCharacters_ = 0; ///< of a text that goes on in the next record
};

} // namespace excel_read::biff
