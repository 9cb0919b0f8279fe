/*
 * Declares the CSV writer, which holds its file open from the first row written until finish() or
 * close().
 */
#pragma once

#include "csv/csv_action.h"

#include <varnoque/files.h>

#include <QStringEncoder>

/// Writes its rows as a CSV file with a header line, and passes them on.
class ActionWriteCSV final : public CsvAction {
public:
    ActionWriteCSV(const XMLNode& node, GlobalParameters* globals);

    QString typeName() const override { return "writeCSV"; }
    QString description() const override { return "Write a CSV file"; }
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;
    void saveXML(QTextStream& stream, const QString& name) override;
    Status close() override;

private:
    RowResult nextRow() override;
    void openAndWriteHeader(const OneRow& columns);
    void writeRow(const OneRow& row);
    void finish();
    void appendField(int column, Utf16View text);
    void writeLine();

    // Null while no file is open; writeRow() and finish() open one on finding it so.
    std::unique_ptr<MyWriteFile> file_;
    std::u16string line_;
    // Scratch space for writeLine(); its size is a capacity, not the length of the encoded line.
    std::string utf8_;
    QStringEncoder encoder_{QStringEncoder::Utf8};
};
