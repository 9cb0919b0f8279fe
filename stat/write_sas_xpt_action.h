#pragma once

#include "stat/format/sas/xpt_writer.h"
#include "stat/sas_writer_action.h"

/// writeSASXPT: writes its input as one member of a SAS transport file (.xpt).
class ActionWriteSASXPT final : public SasWriterAction {
public:
    /// Which columns hold dates, or date-times, and in what form.
    struct TimeColumns {
        QStringList textColumns;
        DateFormatType formatType = DateFormatType::Custom;
        QString format;

        QStringList elapsedColumns;
        sas::ElapsedUnit elapsedUnit = sas::ElapsedUnit::Hour;
        QString reference; ///< "yyyyMMdd hh:mm:ss"; may hold variables
    };

    ActionWriteSASXPT(const XMLNode& node, GlobalParameters* globals);

    UpdateClassWidget* createPanel(QWidget* parent) override;
    void saveXML(QTextStream& stream, const QString& name) override;
    ActionItem* newFromXML(XMLNode node, GlobalParameters* globals) const override;

    QString dsName;
    QString dsLabel;
    OpenMode openMode = OpenMode::Replace; ///< any other value appends
    sas::Encoding encoding = sas::Encoding::Utf8;
    TimeColumns dates;
    TimeColumns dateTimes;

private:
    void exchangeParameters(ParameterExchange exchange);

    sas::Encoding textEncoding() const override { return encoding; }
    sas::ValueKind kindOf(const OneRow& row, int column) const override;
    std::unique_ptr<sas::TableWriter> createWriter(sas::Variables variables) override;
    QString missingColumnMessage(const QString& column, const QString& purpose) const override;
    QString truncationWarning(const WideText& wide) const override;
    QString tooWideError(const WideText& wide) const override;
    void handleFailedWrite() override;

    sas::XptMember describeMember(sas::Variables variables) const;
    sas::TimeReading readingOf(const TimeColumns& columns);
    qint64 parseReferenceTime(const QString& text);

    /// Where this run's member starts in the file.
    std::int64_t memberStart_ = 0;
    /// When appending. A new file is written beside the one that it replaces.
    bool writesInPlace_ = true;
};
