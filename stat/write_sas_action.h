/*
 * Declares the action that writes a .sas7bdat file: SasWriterAction carries what the SAS writers
 * share, and the private overrides supply what depends on the format, namely the table writer, the
 * wording of messages and the handling of a failed write.
 */
#pragma once

#include "stat/sas_writer_action.h"

/// writeSAS: writes its input into a SAS data set (.sas7bdat).
class ActionWriteSAS final : public SasWriterAction {
public:
    ActionWriteSAS(const XMLNode& node, GlobalParameters* globals);

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

private:
    void exchangeParameters(ParameterExchange exchange);

    std::unique_ptr<sas::TableWriter> createWriter(sas::Variables variables) override;
    QString missingColumnMessage(const QString& column, const QString& purpose) const override;
    QString truncationWarning(const WideText& wide) const override;
    QString tooWideError(const WideText& wide) const override;
    void handleFailedWrite() override;

    void stopWithLibraryError(const QString& reason);
};
