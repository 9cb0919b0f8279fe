#pragma once

#include "common/text/float_format.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace xlsx_write {

enum class ColumnKind { Key, Float, Date, Formula, Text };

struct Column {
    /// In the input row.
    int index = 0;
    QString name;
    ColumnKind kind = ColumnKind::Text;
};

/// How values become cells.
struct CellOptions {
    FloatFormat floatFormat;
    /// The pattern of the texts in date columns.
    QString dateFormat;
    bool noNans = true;
    bool excelHack = true;
    bool equalIsFormula = false;
    bool urlTag = false;
    bool crop = false;
};

enum class SheetChoice { Add, ByNumber, ByName, None };

/// Where the rows go in a workbook that exists already. A new workbook takes the name only.
struct SheetOptions {
    SheetChoice choice = SheetChoice::Add;
    QString name;
    /// For SheetChoice::ByNumber.
    int sheetId = 1;
    /// The row from which a sheet is overwritten; below 1 to append.
    std::int64_t startRow = 1;
    bool addIfMissing = true;
};

struct WriteOptions {
    std::vector<Column> columns;
    CellOptions cells;
    SheetOptions sheet;
    bool titleRow = true;
    /// Picks the number format of date cells, from 0 to 11.
    int dateFormatExcel = 0;
    /// Empty for none.
    QString rangeName;
    bool rangeIncludesTitleRow = false;
    /// Makes an updated workbook ask for a full calculation when it is opened.
    bool recompute = true;
};

} // namespace xlsx_write
