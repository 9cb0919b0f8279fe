/*
 * Declares the CSV reader, whose file is open only between the first row of a run and close().
 */
#pragma once

#include "csv/csv_action.h"
#include "csv/csv_parser.h"

/// Publishes the table of a CSV file with a header line.
class ActionReadCSV final : public CsvAction {
public:
    ActionReadCSV(const XMLNode& node, GlobalParameters* globals);

    QString typeName() const override { return "readCSV"; }
    QString description() const override { return "Read a CSV file"; }
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;
    void saveXML(QTextStream& stream, const QString& name) override;
    Status init() override;
    Status close() override;
    float computeCompletion() const override { return completion_; }

private:
    RowResult nextRow() override;
    void openAndReadHeader();
    MetaType typeOfColumn(int column) const;
    bool nextDataRecord(int columnCount);
    Cell makeCell(QStringView field, MetaType type);

    // One type letter for each column, from the left; it may be shorter than the header.
    QString types_;
    QString sortedOn_;

    // Empty until the first row is asked for, which is how nextRow() knows that the header is
    // still to be read.
    std::optional<CsvParser> parser_;
    RowBuffer cells_;
    // Atomic so that computeCompletion() can be called from another thread while rows are being
    // read.
    std::atomic<float> completion_ = unknownCompletion;
};
