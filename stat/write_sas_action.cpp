/*
 * Writes a .sas7bdat file by supplying the shared SAS writer with this format's limits, metadata
 * check, table writer and messages. The constructor and saveXML run the same parameter exchange in
 * opposite directions. During a run the base class calls createWriter once the variables are
 * declared, and the message methods when a text is too wide or a write fails.
 */
#include "stat/write_sas_action.h"

#include "stat/format/sas/sas7bdat_writer.h"

namespace {

const ActionInfo info{
    .typeName = "writeSAS",
    .description = "Create a .sas7bdat file",
    .icon = ":/WriteReport/writeSAS.png",
    .helpPage = "5_2_8_sas__sas7bdat__spss__s",
    .keywords = {"out", "write", "sas7bdat", "sas", "save", "output", "export", "file"},
    .tags = {"Common"},
    .role = ActionRole::Writer,
    .group = ActionGroup::Output,
};

// A minTextWidth of 0 takes a final length of 0 as it stands, while minVariables of 1 refuses a
// choice that matches no column.
const SasFileFormat format{
    .name = "SAS",
    .nameBytes = sas::sas7bdatNameBytes,
    .labelBytes = sas::sas7bdatLabelBytes,
    .minTextWidth = 0,
    .minVariables = 1,
    .maxVariables = sas::sas7bdatMaxVariables,
};

} // namespace

ActionWriteSAS::ActionWriteSAS(const XMLNode& node, GlobalParameters* globals)
    : SasWriterAction(node, globals, info, format)
{
    exchangeParameters(ParameterExchange::loading(node, globals));
}

ActionItem* ActionWriteSAS::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionWriteSAS(node, globals);
}

void ActionWriteSAS::exchangeParameters(ParameterExchange exchange)
{
    exchange.fileName("fileName", fileName);
    exchange.value("columnNameMode", columnNameMode, ColumnNameMode::Shorten);
    exchangeSharedParameters(exchange);
}

void ActionWriteSAS::saveXML(QTextStream& stream, const QString& name)
{
    startElement(stream, name);
    // The attributes must be written before the start tag is closed. Without lists to store,
    // closeElement ends the element at once; otherwise the tag is closed by hand and the child
    // elements follow.
    exchangeParameters(ParameterExchange::saving(stream, globals()));
    if (columnChoice.names.isEmpty() && stringLengths.definitions.empty())
        return closeElement(stream, name);
    stream << ">\n";
    writeList(stream, {"ColWrite", columnChoice.names});
    stringLengths.saveDefinitions(stream);
    stream << "</" << name << ">\n";
}

std::unique_ptr<sas::TableWriter> ActionWriteSAS::createWriter(sas::Variables variables)
{
    // Describing the table comes before opening the file, so a refused one leaves the previous
    // file alone. On refusal the names are checked once more, and the advice on numbered names is
    // added only if one of them is refused.
    auto metadata = sas::Sas7bdatMetadata::describe(variables);
    if (const QString* reason = std::get_if<QString>(&metadata)) {
        const std::optional<sas::RefusedName> refused = sas::firstRefusedName(variables);
        stopWithLibraryError(refused ? *reason + '\n' + nameAdvice(*refused->variable) : *reason);
        return nullptr;
    }
    std::unique_ptr<MyWriteFile> file = openFile(OpenMode::Replace);
    if (!file)
        return nullptr;
    // The variables are moved only here, as the checks above still read them.
    return std::make_unique<sas::Sas7bdatWriter>(
        std::move(file), std::move(variables), std::get<sas::Sas7bdatMetadata>(std::move(metadata)), tooWideHandler());
}

QString ActionWriteSAS::missingColumnMessage(const QString& column, const QString& purpose) const
{
    return QString("ERROR writing to SAS File '%1': cannot find column '%2' %3\n").arg(outputPath(), column, purpose);
}

QString ActionWriteSAS::truncationWarning(const WideText& wide) const
{
    // The places are filled by number, not by position: the name is the third argument though it
    // appears first.
    return QString("WARNING: writing SAS file: the SAS column '%3' is too wide (%1>%2) and has been truncated.")
        .arg(wide.length, wide.width, QString::fromStdString(wide.variable.name));
}

QString ActionWriteSAS::tooWideError(const WideText& wide) const
{
    return QString("ERROR: writing SAS file: the SAS column '%3' is too wide (%1>%2; Content is '%4')?")
        .arg(wide.length, wide.width, QString::fromStdString(wide.variable.name), wide.text);
}

void ActionWriteSAS::handleFailedWrite()
{
    // Called by failOnWrite after the writer and the temporary file are gone, so this only has to
    // report.
    stopWithLibraryError(sas::writeFailureText());
}

void ActionWriteSAS::stopWithLibraryError(const QString& reason)
{
    stopWithError(QString("ERROR while writing SAS file '%1':%2").arg(fileName, reason));
}
