/*
 * Acts as a source of rows for the graph, with public parameters that a panel can edit and private
 * steps that run behind nextRow() and endRun().
 */
#pragma once

#include "common/actions/parameter_exchange.h"
#include "common/actions/reader_action.h"

/// Publishes the rows of one or several Parquet files that have the same columns.
class ActionReadParquet final : public ReaderAction {
public:
    // FromSecondPin means the pin with index 1, whose rows each name one column.
    enum class ColumnSelection { All = 0, CustomList = 1, FromSecondPin = 2 };

    ActionReadParquet(const XMLNode& node, GlobalParameters* globals);
    ~ActionReadParquet() override;

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

    /// Call after a change of fileNameFromPin or columnSelection.
    void updateInputPins();

    QString fileName;
    // This and the next three flags have no initial value here; the constructor loads them through
    // exchangeParameters().
    bool fileNameFromPin;
    // Also decides whether a file that exists but cannot be read stops the run or is skipped with
    // a warning.
    bool abortIfMissing;
    bool int64ToKey;
    bool outputFilenames;
    ColumnSelection columnSelection{};
    // Used only with CustomList, though saved whenever it is not empty.
    QStringList ColumnsToRead;

private:
    struct Run;

    void exchangeParameters(ParameterExchange exchange);

    RowResult nextRow() override;
    void endRun() override;

    Status beginReading();
    Status chooseColumns();
    Status listInputFiles();
    RowResult firstRowOfNextFile();
    OpenResult openFile();
    OpenResult readFirstRow();
    Status checkColumns();
    void warnOfUndecodedColumns();
    void writeFileNameCell();
    RowResult publishFileRow();
    void closeFile();

    // Null outside a run.
    std::unique_ptr<Run> run_;
};
