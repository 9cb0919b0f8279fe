/*
 * Holds the parameters of the write and hands the rows to the ParquetOutput that beginOutput()
 * creates. The private overrides form one sequence: begin, write, finish, release.
 */
#pragma once

#include "common/actions/parameter_exchange.h"
#include "common/actions/writer_action.h"
#include "parquet/parquet_output.h"

/// Passes its rows on, and writes them into one Parquet file or several.
class ActionWriteParquet final : public WriterAction {
public:
    // How key columns are stored; Float and text columns are not affected.
    enum class KeyStorage { Unsigned32 = 0, Signed32 = 1, Signed64 = 2 };
    enum class Split { None = 0, BySize = 1, ByValue = 2 };

    ActionWriteParquet(const XMLNode& node, GlobalParameters* globals);

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

    QString file;
    int pageSize;     ///< KB, uncompressed
    int rowGroupSize; ///< MB, compressed
    KeyStorage keyStorage{};
    ColumnChoice columns;
    bool checkNameCollision;
    bool createDir;
    Split split{};
    // Used only with Split::BySize; fractions are dropped on loading.
    int segmentSize; ///< MB
    // The name of the column whose values choose the file, used only with Split::ByValue.
    QString splitVar;

private:
    void exchangeParameters(ParameterExchange exchange);

    Status prepareOutput() override;
    Status beginOutput(const OneRow& firstRow) override;
    // Relies on beginOutput() having succeeded, as output_ is not tested here.
    Status writeRow(const OneRow& row) override { return output_->writeRow(row); }
    // Without an output there is nothing to complete, which counts as success.
    Status finishOutput() override { return output_ ? output_->finish() : Status::Ok; }
    // Dropping an output that was not finished removes its open files, so finishOutput() has to
    // come first for them to be kept.
    void releaseOutput() override { output_.reset(); }
    QString missingColumnMessage(const QString& column, const QString& purpose) const override;

    parquet::OutputSettings settingsFor(const OneRow& row, const std::vector<int>& sources) const;
    parquet::ColumnKind storageMetaType(const OneRow& row, int column) const;
    std::unique_ptr<parquet::ParquetOutput> makeOutput(const OneRow& row, parquet::OutputSettings settings);
    std::unique_ptr<parquet::ParquetOutput> splitByValue(const OneRow& row, parquet::OutputSettings settings);

    std::unique_ptr<parquet::ParquetOutput> output_;
};
