#pragma once

#include "excel_read/format/cached_results.h"
#include "excel_read/format/file_problem.h"
#include "excel_read/format/serial_dates.h"
#include "excel_read/format/shared_text_cells.h"
#include "excel_read/format/sheet_table.h"

#include <varnoque/cell.h>

#include <QStringList>

#include <memory>
#include <optional>

namespace excel_read {

/// A legacy workbook (.xls, .xlt), which FreeXL holds in memory.
class XlsWorkbook {
public:
    enum class Content { SheetNames, Cells };

    /// Why a file could not be opened.
    struct Failure {
        FileProblem problem = FileProblem::Unknown;
        int freexlStatus = 0; ///< with FileProblem::RefusedByFreeXL
    };

    /// Nothing for a file that is missing, damaged, encrypted or no such workbook; `failure` then says which.
    static std::optional<XlsWorkbook> open(const QString& path, Content content, Failure* failure = nullptr);

    const QString& path() const { return path_; }
    QStringList sheetNames() const;

    /// Chooses the sheet that the operations below refer to. Sheets, rows and columns are counted from 0.
    void selectSheet(int index);
    int rowCount() const { return rowCount_; }
    int columnCount() const { return columnCount_; }
    bool isFilled(qint64 row, int column) const;
    /// The value as text, or the missing value; nothing for a cell that cannot be read, as outside the sheet.
    std::optional<Cell> cell(qint64 row, int column, RowBuffer& buffer) const;
    /// Points the cell that `map` gives each column of `row` at what cell() gives, or at `unreadable` for nothing.
    void fillRow(qint64 row, const ColumnMap& map, Cell unreadable, RowBuffer& buffer, Cell* cells) const;

private:
    struct Closer {
        void operator()(const void* handle) const;
    };

    XlsWorkbook(const void* handle, const QString& path) : handle_(handle), path_(path) {}

    bool contains(qint64 row, int column) const;
    std::optional<Cell> cachedCell(const CachedResults::Value& value, RowBuffer& buffer) const;
    std::optional<Cell> dateCell(qint64 row, int column, double serial, RowBuffer& buffer) const;
    /// What FreeXL has in a cell of the sheet.
    std::optional<Cell> freexlCell(qint64 row, int column, RowBuffer& buffer) const;

    std::unique_ptr<const void, Closer> handle_;
    QString path_;
    CachedResults cachedResults_;
    SerialDates dates_{DateSystem::From1900, {}, dashedPatterns};
    mutable SharedTextCells sharedTexts_;
    int sheet_ = -1;
    int rowCount_ = 0;
    int columnCount_ = 0;
};

/// In the order of the workbook; nothing when the file cannot be opened, and then `failure`, when given, says why.
std::optional<QStringList> xlsSheetNames(const QString& path, XlsWorkbook::Failure* failure = nullptr);

} // namespace excel_read
