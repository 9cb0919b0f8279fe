/*
 * Holds the settings of one workbook-writing step together with the output that is open while rows
 * pass through it. The output phase is split over overrides: prepareOutput comes without a row,
 * beginOutput gets the first row, writeRow takes one row at a time, and finishOutput and
 * releaseOutput end the work. Each of them but releaseOutput answers a Status, so only the release
 * cannot report a failure.
 */
#pragma once

#include "common/actions/parameter_exchange.h"
#include "common/actions/writer_action.h"
#include "common/text/date_parser.h"

namespace xlsx_write {
// Forward declarations are enough while these types appear only in signatures and as the argument
// of unique_ptr. A member held by value would need the full definition here.
struct Column;
struct SheetOptions;
struct WriteOptions;
} // namespace xlsx_write
class WorkbookOutput;

/// writeExcel: writes its rows as one sheet of a new, updated or copied .xlsx workbook, and passes them on.
class ActionWriteExcel final : public WriterAction {
public:
    enum class Mode { Create, AddSheet, OverwriteSheet, CopyAndAddSheet, CopyAndOverwriteSheet };
    enum class SheetMode { ByNumber, ByName };

    ActionWriteExcel(const XMLNode& node, GlobalParameters* globals);
    // Has to be defined where WorkbookOutput is complete, because destroying output_ deletes one.
    ~ActionWriteExcel() override;

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

    // Create answers false here and in overwritesSheet, while CopyAndOverwriteSheet answers true
    // in both.
    bool copiesSource() const { return mode == Mode::CopyAndAddSheet || mode == Mode::CopyAndOverwriteSheet; }
    bool overwritesSheet() const { return mode == Mode::OverwriteSheet || mode == Mode::CopyAndOverwriteSheet; }
    /// The expanded name of the workbook that an update starts from.
    QString sourceFile() const { return expandFile(copiesSource() ? fileNameSource : fileNameDestination); }

    // The empty braces give the enumerator with value zero, so Create is the default only as long
    // as it stays first in Mode.
    Mode mode{};
    QString fileNameSource;
    QString fileNameDestination;
    bool createIfNotExists{};
    bool createDir{};

    SheetMode sheetMode{};
    QString sheetIdx;
    QString sheetName;
    QString startRow;
    QString namedRange;
    bool nrIncludeTitleRow{};
    bool forceRecompute{};
    bool runExcel{};

    ColumnChoice columns;
    bool checkNameCollision{};
    bool firstLineContainsColumnNames{};

    QString floatToString;
    bool noNans{};
    /// Only loaded and saved.
    bool useComma{};
    QStringList toFormula;
    bool equalisFormula{};
    bool urlTag{};
    bool crop{};

    QStringList toDate;
    DateFormatType dateFormatType{};
    QString dateFormat;
    int dateFormatExcel{};
    bool excelHack{};

private:
    Status prepareOutput() override;
    Status beginOutput(const OneRow& firstRow) override;
    Status writeRow(const OneRow& row) override;
    Status finishOutput() override;
    void releaseOutput() override;
    QString missingColumnMessage(const QString& column, const QString& purpose) const override;

    void exchange(ParameterExchange parameters);
    double oldestVersion() const;
    QString destinationFile() const { return expandFile(fileNameDestination); }
    // An empty optional differs from an empty vector, so "no description" and "no columns" can be
    // told apart.
    std::optional<std::vector<xlsx_write::Column>> describeColumns(const OneRow& row, const std::vector<int>& indexes);
    xlsx_write::SheetOptions sheetOptions() const;
    // Takes the vector by value, so a caller that is done with it can move it in.
    xlsx_write::WriteOptions writeOptions(std::vector<xlsx_write::Column> written) const;

    std::unique_ptr<WorkbookOutput> output_;
};
