#pragma once

#include <QStringList>

#include <functional>

namespace xlsx_write {

enum class ErrorCode {
    CannotWrite,
    CellTooLarge,
    EmptySource,
    CannotReadEntry,  ///< `subject` is the entry
    CannotWriteEntry, ///< likewise
    UnusablePart,     ///< likewise: it is missing, or not what a workbook needs
    NotAWorksheet,    ///< `subject` is the sheet, which holds a chart, say
    SheetNumberNotFound,
    SheetNameNotFound,
};

/// Thrown inside the engine, and caught by WorkbookWriter.
struct Error {
    ErrorCode code = ErrorCode::CannotWrite;
    QString subject;
    // What the workbook offers in place of a sheet that was not found.
    QStringList sheetNames;
    int highestSheetId = 0;
};

/// What the user should know although writing goes on.
enum class Notice {
    TooManyRows,
    TooManyColumns,
    OversizedCell, ///< once for each cell whose text goes beyond Excel's limit
    SheetNameTooLong,
    SheetNameNotAllowed,
    RangeNameNotAllowed,
    StylesWithoutFonts,
    StylesWithoutCellFormats,
    TableRemoved,
    DamagedPartCopied, ///< `detail` says what is wrong with it
};

/// `subject` is the name of the sheet, table or part, where there is one.
using NoticeHandler = std::function<void(Notice notice, const QString& subject, const QString& detail)>;

} // namespace xlsx_write
