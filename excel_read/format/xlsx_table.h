#pragma once

#include "excel_read/format/cell_converter.h"
#include "excel_read/format/relationships.h"
#include "excel_read/format/workbook_part.h"

namespace excel_read {

/// A range of one worksheet of a package, read as a stream. Rows are numbered from 1 as in the sheet, gaps between them
/// become empty rows, and a range with a last row is filled up to it. With a row count, the header comes on top.
class XlsxTable final : public SheetTable {
public:
    /// `part`, which has read `workbook`, must outlive the table and serve nothing else meanwhile.
    XlsxTable(PartReader& part, const WorkbookPart& workbook, const TableOptions& options,
              const XlsxOptions& xlsxOptions, XlsxObserver& observer);

    /// Reads the parts that the rows refer to, and moves to the first row of the range.
    StructureError open(const QString& sheetId);
    /// After open: whether the sheet has no row at or below the start of the range, so that it cannot give columns.
    bool isEmpty() const { return hasNoMoreRows_; }
    /// After open: what a sheet that holds no cells at all shows instead ("chart", "dialog"); empty for a worksheet.
    const QString& cellLessKind() const { return cellLessKind_; }

    TableColumns defineColumns() override;
    void fitColumns(const TableColumns& columns) override;

    /// Sets the cells to those of the next row, which last until the next call; between calls nobody else may change
    /// them. False at the end of the range, and after an error.
    bool fillNextRow(Cell* cells);
    StructureError error() const { return error_; }

private:
    struct SharedPart {
        /// Empty when there is none.
        QString name;
        /// Named by a relationship, and not in the package.
        bool isMissing = false;
    };

    StructureError readSharedParts(const Relationships& relationships);
    SharedPart findSharedPart(const Relationships& relationships, const QString& type) const;
    StructureError openWorksheet(const QString& name);
    void seekRow();
    void holdNextRow();
    bool givesColumns() const;

    ColumnSpan ownColumns() const;
    void markDateColumns(int firstColumn, int count);
    ColumnMap headerNameMap(const QStringList& names);
    void fillRow(Cell* cells);

    PartReader& part_;
    QString workbookPart_;
    TableOptions options_;
    XlsxOptions xlsxOptions_;
    XlsxObserver& observer_;
    SharedStrings strings_;
    RowReader rows_;
    CellConverter converter_;

    QString cellLessKind_;
    ColumnMap map_;
    std::vector<char> isDateColumn_; ///< for each column of the table
    std::vector<int> filledColumns_;

    bool hasHeader_ = false;
    bool holdsRow_ = false; ///< rows_ has read a row that waits for its turn
    bool hasNoMoreRows_ = false;
    qint64 currentRow_ = 0;
    qint64 endRow_ = std::numeric_limits<qint64>::max();
    StructureError errorInNextRow_ = StructureError::BadRow;
    StructureError error_ = StructureError::None;
};

} // namespace excel_read
