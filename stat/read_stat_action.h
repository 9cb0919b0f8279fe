#pragma once

#include "common/actions/parameter_exchange.h"
#include "common/actions/reader_action.h"
#include "common/actions/reference_columns.h"
#include "stat/read_stat_thread.h"

/// readStat: reads SAS, SPSS and Stata data sets, one after the other, into one table.
class ActionReadStat final : public ReaderAction {
public:
    ActionReadStat(const XMLNode& node, GlobalParameters* globals);

    UpdateClassWidget* createPanel(QWidget* parent) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;
    void saveXML(QTextStream& stream, const QString& name) override;
    void wakeAll() override;

    QString fileName;
    bool fileNameFromPin = false;
    bool outputFilenames = false;
    bool columnNamefromLabel = false;
    bool extractLabels = false;
    stat_read::FileFormat fileFormat{};
    int bufferSize = 0; ///< of the ring, in MiB
    QString encoding;   ///< of SAS files whose header names no known one

private:
    /// The file being read.
    struct OpenFile {
        std::optional<ActionReadStatThread> thread;
        OwnedCell pathCell;
        std::size_t columnCount = 0;
        std::span<const Byte> pendingValues; ///< of the rows taken from the ring and not yet published
        RowBuffer rowArena;                  ///< the texts of the row published last
        std::int64_t rowsPublished = 0;
    };

    void exchangeParameters(ParameterExchange exchange);

    Status startRun() override;
    RowResult nextRow() override;
    void endRun() override;

    Status buildFileList();
    Status fetchRows();
    Status startFile();
    Status checkParseResult();
    Status adoptColumns(const std::vector<stat_read::Variable>& variables);
    void setOutputColumns(const std::vector<stat_read::Variable>& variables, QList<MetaInfo> metaData);

    /// Outlives the runs, since wakeAll may come at any moment.
    stat_read::RowRing ring_;
    bool filesListed_ = false;
    std::optional<ReferenceColumns> firstVariables_;
    std::unique_ptr<OpenFile> file_;
};
