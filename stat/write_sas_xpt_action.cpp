/*
 * Writes a table as one member of a SAS transport file, on top of the work that SasWriterAction
 * shares between formats. Settings go through exchangeParameters for loading and saving alike,
 * while the column lists travel as child elements. createWriter checks the names, opens the file
 * and hands it to an XptWriter. It also notes where the member starts and whether it is written in
 * place, and handleFailedWrite depends on both notes.
 */
#include "stat/write_sas_xpt_action.h"

#include "stat/format/sas/sas7bdat_metadata.h"

namespace {

const ActionInfo info{
    .typeName = "writeSASXPT",
    .description = "Create a SAS Export .xpt file",
    .icon = ":/WriteReport/cdisc.svg",
    .helpPage = "5_2_8_sas__sas7bdat__spss__s",
    .keywords = {"out", "write", "xport", "sas", "xpt", "save", "output", "export", "file"},
    .tags = {"Common"},
    .role = ActionRole::Writer,
    .group = ActionGroup::Output,
};

const SasFileFormat format{
    .name = "SAS XPT",
    .nameBytes = sas::xptNameBytes,
    .labelBytes = sas::xptLabelBytes,
    .minTextWidth = 8,
    .minVariables = 0,
    .maxVariables = sas::xptMaxVariables,
};

} // namespace

ActionWriteSASXPT::ActionWriteSASXPT(const XMLNode& node, GlobalParameters* globals)
    : SasWriterAction(node, globals, info, format)
{
    exchangeParameters(ParameterExchange::loading(node, globals));
    // The lists are child elements, which exchangeParameters does not cover; their names have to
    // match the ones that saveXML writes.
    dates.textColumns = fromXMLSL(node.getChildNode("Date"));
    dateTimes.textColumns = fromXMLSL(node.getChildNode("DateTime"));
    dates.elapsedColumns = fromXMLSL(node.getChildNode("DateET"));
    dateTimes.elapsedColumns = fromXMLSL(node.getChildNode("DateTimeET"));
}

ActionItem* ActionWriteSASXPT::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionWriteSASXPT(node, globals);
}

// Runs for loading and for saving, so a name has one spelling for both. Renaming one makes files
// saved earlier lose that setting.
void ActionWriteSASXPT::exchangeParameters(ParameterExchange exchange)
{
    exchange.fileName("fileName", fileName);
    exchange.value("dsName", dsName);
    exchange.value("dsLabel", dsLabel);
    exchange.value("openMode", openMode, OpenMode::Replace);
    exchange.value("columnNameMode", columnNameMode, ColumnNameMode::Shorten);
    exchange.value("encoding", encoding, sas::Encoding::Utf8);
    exchangeSharedParameters(exchange);
    exchange.value("dateFormat", dates.format);
    exchange.value("dateTimeFormat", dateTimes.format);
    exchange.value("dft", dates.formatType, DateFormatType::Custom);
    exchange.value("dtft", dateTimes.formatType, DateFormatType::Custom);
    exchange.value("elapsedTimeUnit", dates.elapsedUnit, sas::ElapsedUnit::Hour);
    exchange.value("elapsedDateTimeUnit", dateTimes.elapsedUnit, sas::ElapsedUnit::Hour);
    exchange.value("refDate", dates.reference);
    exchange.value("refDateTime", dateTimes.reference);
}

void ActionWriteSASXPT::saveXML(QTextStream& stream, const QString& name)
{
    startElement(stream, name);
    exchangeParameters(ParameterExchange::saving(stream, globals()));
    stream << ">\n";
    writeList(stream, {"ColWrite", columnChoice.names});
    writeList(stream, {"Date", dates.textColumns});
    writeList(stream, {"DateTime", dateTimes.textColumns});
    writeList(stream, {"DateET", dates.elapsedColumns});
    writeList(stream, {"DateTimeET", dateTimes.elapsedColumns});
    stringLengths.saveDefinitions(stream);
    stream << "</" << name << ">\n";
}

// The first list that names the column decides, so one in both Date and DateTime is written as a
// Date. The comparison heeds case. Other columns are left to the base class.
sas::ValueKind ActionWriteSASXPT::kindOf(const OneRow& row, int column) const
{
    const QString& name = row.colName(column);
    if (dates.textColumns.contains(name))
        return sas::ValueKind::Date;
    if (dates.elapsedColumns.contains(name))
        return sas::ValueKind::DateET;
    if (dateTimes.textColumns.contains(name))
        return sas::ValueKind::DateTime;
    if (dateTimes.elapsedColumns.contains(name))
        return sas::ValueKind::DateTimeET;
    return SasWriterAction::kindOf(row, column);
}

std::unique_ptr<sas::TableWriter> ActionWriteSASXPT::createWriter(sas::Variables variables)
{
    // Readers take the names, without the blanks that pad them, as SAS names, and some refuse a file with another.
    sas::Variables asRead = variables;
    for (sas::Variable& variable : asRead)
        variable.name.resize(sas::withoutPadding(variable.name).size());
    // Comes before openFile, so that a refused name is reported before the output is touched.
    if (const std::optional<sas::RefusedName> refused = sas::firstRefusedName(asRead)) {
        stopWithError(QString("ERROR while writing SAS XPT file '%1':%2\n%3")
                          .arg(outputPath(), refused->reason, nameAdvice(*refused->variable)));
        return nullptr;
    }
    const bool replaces = openMode == OpenMode::Replace;
    std::unique_ptr<MyWriteFile> file = openFile(replaces ? OpenMode::Replace : OpenMode::Append);
    if (!file)
        return nullptr;
    // False makes handleFailedWrite leave the file alone. Appending without a temporary name gives
    // true; replacing a file that the globals know as an input gives false. Without globals, that
    // question is skipped.
    writesInPlace_ = !writesUnderTemporaryName() && (!replaces || !globals() || !globals()->isInput(outputPath()));
    // Has to be read before the file is moved into the writer below.
    memberStart_ = file->tell();
    sas::XptConversions conversions{.encoding = encoding, .dates = readingOf(dates), .dateTimes = readingOf(dateTimes)};
    return std::make_unique<sas::XptWriter>(std::move(file), describeMember(std::move(variables)),
                                            std::move(conversions), tooWideHandler());
}

// Variables are expanded before trimming, so blanks that they bring go too. The limits count
// bytes, not characters: in UTF-8 an é takes two, so fewer letters may fit.
sas::XptMember ActionWriteSASXPT::describeMember(sas::Variables variables) const
{
    sas::TextEncoder encoder(encoding);
    return {.name = encoder.encodeAndCut(expandString(dsName).trimmed(), sas::xptNameBytes),
            .label = encoder.encodeAndCut(expandString(dsLabel).trimmed(), sas::xptLabelBytes),
            .variables = std::move(variables)};
}

sas::TimeReading ActionWriteSASXPT::readingOf(const TimeColumns& columns)
{
    return {effectiveDateFormat(columns.formatType, columns.format), columns.elapsedUnit,
            parseReferenceTime(columns.reference)};
}

/// In seconds since 1970, which is also where counting starts without a usable reference.
qint64 ActionWriteSASXPT::parseReferenceTime(const QString& text)
{
    const QString expanded = expandString(text);
    // Tests the expanded text, so a variable that expands to nothing counts as no reference and
    // gives no warning.
    if (expanded.isEmpty())
        return 0;
    const std::optional<qint64> milliseconds = DateParser("yyyyMMdd hh:mm:ss").parse(expanded);
    if (!milliseconds)
        warn(QString("WARNING Creating SAS XPT file: Cannot parse Reference Time '%1'").arg(expanded));
    return milliseconds.value_or(0) / msPerSecond;
}

QString ActionWriteSASXPT::missingColumnMessage(const QString& column, const QString& purpose) const
{
    return QString("ERROR writing to SAS EXPORT File '%1': cannot find column '%2' %3\n")
        .arg(outputPath(), column, purpose);
}

// The places are numbered by argument, not by position: length 12, width 8, row 5 and column NAME
// read "the column 'NAME' on row 5 is too wide (12>8)".
QString ActionWriteSASXPT::truncationWarning(const WideText& wide) const
{
    return QString("WARNING: writing SAS XPT file: the column '%4' on row %3 is too wide (%1>%2) and has been "
                   "truncated.")
        .arg(wide.length, wide.width, wide.rowNumber, wide.variable.columnName);
}

QString ActionWriteSASXPT::tooWideError(const WideText& wide) const
{
    const QString message =
        encoding == sas::Encoding::Utf8
            ? "ERROR: writing SAS XPT file: the column '%4' on row %3 is too wide (%1>%2) Content is '%5'?"
            : "ERROR: writing SAS XPT file: the column '%4' on row %3 is too wide (%1>%2; Content is '%5')?";
    // A single call fills all places at once. In a chain of calls, a '%5' inside the column name
    // would be replaced by the content.
    return message.arg(wide.length, wide.width, wide.rowNumber, wide.variable.columnName, wide.text);
}

// Needs the notes that createWriter took, since their initial values would cut the file back to
// byte 0. If a member appended at byte 4,000 breaks off at 5,200, the file ends at 4,000 again.
void ActionWriteSASXPT::handleFailedWrite()
{
    stopWithError(QString("ERROR while writing SAS XPT file '%1':Unable to write data").arg(outputPath()));
    // The format has no row count: a torn member would pass for a short one, and hide all that is appended later.
    if (writesInPlace_)
        cutFileBackTo(memberStart_);
}
