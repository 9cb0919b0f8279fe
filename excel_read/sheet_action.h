#pragma once

#include "excel_read/format/sheet_table.h"
#include "excel_read/workbook_action.h"

enum class SheetMode { ByNumber, ByName, ByColumn };

/// What readExcel and readExcelOld share: from each workbook they take a range of one sheet, all into the columns that
/// the first such range has.
class SheetAction : public WorkbookAction {
public:
    QString colFile;
    QString colSheet;
    bool firstLineContainsColumnNames = true;
    bool outputFilenames = false;
    bool mergeByName = false;
    bool abortIfMissing = true;
    int timeOut = 0;
    excel_read::ErrorCell ecc{};

    SheetMode sheetMode{};
    QString sheetIdx;
    QString sheetName;

    excel_read::ColumnMode columnMode{};
    QString columnStart1;
    QString columnStart2;
    QString columnEnd;
    int columnNumber = 0;

    excel_read::RowMode rowMode{};
    int rowStart1 = 0;
    int rowStart2 = 0;
    int rowStart3 = 0;
    int rowEnd = 0;
    int rowNumber = 0;

protected:
    using WorkbookAction::WorkbookAction;

    /// The parameters from abortIfMissing to ecc, which both readers save in one run and one order.
    void exchangeSheetParameters(ParameterExchange& exchange);

    /// One attempt, which reports nothing.
    virtual Status openWorkbook(const QString& path) = 0;
    /// Chooses the sheet of the open workbook and calls adoptTable for its range.
    virtual Status openSheet() = 0;
    /// The column that a field of the column range stands for; A is 1.
    virtual int columnOf(const QString& field) const;
    /// After openWorkbook failed: nothing when the file is missing; otherwise why, for a second line of the message.
    virtual std::optional<QString> whyUnreadable() const = 0;

    /// With SheetMode::ByNumber; 0 for a text that is no number.
    int wantedSheetNumber() const { return expandString(sheetIdx).toInt(); }
    /// With the other modes, before variables are expanded.
    QString wantedSheetName() const;
    /// Warns that the current file lacks the wanted sheet. Always answers Status::Failed.
    Status skipForMissingSheet(const QStringList& sheetNames);

    excel_read::TableOptions tableOptions() const;
    /// Sets the output row up for the rows of `table`.
    void adoptTable(excel_read::SheetTable& table, const QString& sheet);

    Status startRun() override;

private:
    QStringList readFileNames() final;
    bool abortsIfMissing() const final { return abortIfMissing; }
    Status openFile() final;
    std::optional<int> findPinColumn(const OneRow& row, const QString& name);
    QString describeWantedSheet() const;

    QStringList pinSheetNames_;
    std::optional<excel_read::TableColumns> columns_;
    OwnedCell fileCell_;
    OwnedCell sheetCell_;
};
