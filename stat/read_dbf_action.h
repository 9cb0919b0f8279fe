#pragma once

#include "common/actions/parameter_exchange.h"
#include "common/actions/reader_action.h"
#include "common/actions/reference_columns.h"
#include "stat/format/dbf/table_reader.h"

/// ReadXBF: reads the active records of dBase tables, one table after the other.
class ActionReadDBF final : public ReaderAction {
public:
    ActionReadDBF(const XMLNode& node, GlobalParameters* globals);

    UpdateClassWidget* createPanel(QWidget* parent) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;
    void saveXML(QTextStream& stream, const QString& name) override;

    QString fileName;
    int bufferSize = 0; ///< in MiB
    dbf::Encoding encoding{};
    bool useDBT = true; ///< only kept for the graphs that hold it: the memo file is always looked for
    bool dbtInRam = false;
    bool level7 = false;

private:
    struct Run {
        explicit Run(TextDecoder decoder) : codePage(std::move(decoder)) {}

        TextDecoder codePage;
        std::optional<ReferenceColumns> firstColumns;
        std::optional<dbf::TableReader> table;
    };

    void exchangeParameters(ParameterExchange exchange);

    RowResult nextRow() override;
    void endRun() override;

    Status beginRun();
    Status startTable();
    Status refuseTable(const QString& reason = {});
    void errorWithoutStop(const QString& message);
    void reportStart(const dbf::TableReader& table);
    Status adoptColumns(const dbf::TableReader& table);
    void reportEnd(dbf::RecordResult result);
    void finishTable();

    std::optional<Run> run_;
};
