#include "office/document_output.h"

#include "common/output/output_file.h"

#include <varnoque/main_ui.h>

using office::CopyError;

namespace {

struct Message {
    LogLevel level = LogLevel::Error;
    QString text;
    /// Whether the text leaves the reader to guess which of the documents it means.
    bool namesNoFile = true;
    /// The part of the template that the text means without naming it.
    QString unnamedPart;
};

Message warning(const QString& text)
{
    return {.level = LogLevel::Warning, .text = text};
}

/// Where writeDoc and writeDocTable have words of their own for a failure.
std::optional<Message> ownMessage(CopyError error, const QString& entry, OfficeWriter writer)
{
    const bool doc = writer == OfficeWriter::Doc;
    switch (error) {
    case CopyError::CannotOpenPart:
        return doc ? Message{.text = QString("\nERROR: problem reading '%1' in the template file(1)\n").arg(entry)}
                   : Message{.text = "ERROR: problem reading the template file(1)\n", .unnamedPart = entry};
    case CopyError::CannotReadPart:
        return doc ? Message{.text = QString("\nERROR: problem reading '%1' in the template file(2)\n").arg(entry)}
                   : Message{.text = "ERROR: problem reading the template file(2)\n", .unnamedPart = entry};
    case CopyError::CannotStartPart:
        return warning(doc ? "\nWARNING: problem writing the output file (3)\n"
                           : "\nWARNING: problem writing the output file\n");
    case CopyError::CannotFinish:
        return warning("\nWARNING: problem closing the output file\n");
    default:
        return std::nullopt;
    }
}

Message messageOf(const office::TemplateCopy& copy, const QString& templateName, const QString& outputName,
                  const CopyMessages& messages)
{
    const QString entry = QString::fromStdString(copy.subject());
    if (messages.writer != OfficeWriter::Report) {
        if (std::optional<Message> own = ownMessage(copy.error(), entry, messages.writer))
            return *own;
    }
    const QString& lead = messages.lead;
    switch (copy.error()) {
    case CopyError::None:
    case CopyError::CannotWrite:
    case CopyError::Stopped:
        break;
    case CopyError::CannotReadTemplate:
        return {.text = lead + QString("ERROR: cannot read Report Template file %1\n").arg(templateName),
                .namesNoFile = false};
    case CopyError::EmptyTemplate:
        return {.text = lead + "ERROR: template file is empty.\n"};
    case CopyError::CannotCreateOutput:
        return {.text = lead + QString("ERROR: Cannot write %1 file '%2'.\n").arg(messages.outputKind, outputName),
                .namesNoFile = false};
    case CopyError::CannotReadEntry:
    case CopyError::CannotOpenPart:
    case CopyError::CannotReadPart:
        return {.text = lead + QString("ERROR: cannot open file '%1' in the zipfile for read").arg(entry)};
    case CopyError::CannotWriteEntry:
    case CopyError::CannotStartPart:
        return {.text = lead + QString("ERROR: cannot open file '%1' in the zipfile for write").arg(entry)};
    case CopyError::MalformedPart:
        return {.text = lead + damagedPartText(templateName, copy.subject(), copy.malformed().value_or(MalformedXml{})),
                .namesNoFile = false};
    case CopyError::CannotCloseTemplate:
        return warning("\nWARNING: problem closing the template file\n");
    case CopyError::CannotFinish:
        return {.text = lead + QString("ERROR: problem closing the output file %1\n").arg(outputName),
                .namesNoFile = false};
    }
    return {.text = lead + QString("ERROR: problem writing the output file %1\n").arg(outputName),
            .namesNoFile = false};
}

} // namespace

QString damagedPartText(const QString& templateName, const std::string& part, const MalformedXml& malformed)
{
    return QString("ERROR: the template file %1 is damaged: its part '%2' is not well-formed XML (%3)\n")
        .arg(templateName, QString::fromStdString(part), malformed.describe());
}

Status reportCopyFailure(PluginAction& action, const office::TemplateCopy& copy, const QString& templateName,
                         const QString& outputName, const CopyMessages& messages)
{
    // A stop is no failure of the writer's: it ends without a word, as the other writers do.
    if (copy.error() == CopyError::Stopped)
        return Status::Failed;
    Message message = messageOf(copy, templateName, outputName, messages);
    // writeDoc reads a template per row and writeDocTable may share its entry names with any other document.
    if (message.namesNoFile && messages.writer != OfficeWriter::Report) {
        if (!message.text.endsWith('\n'))
            message.text += '\n';
        const QString part = message.unnamedPart.isEmpty() ? QString() : "part '" + message.unnamedPart + "' of ";
        message.text += QString("(%1template file '%2', output file '%3')\n").arg(part, templateName, outputName);
    }
    MainUI::addLog(message.level, withOutputFailureReason(message.text));
    action.raiseErrorFlag();
    if (messages.stopsRun && action.globals() != nullptr)
        action.globals()->setRunState(RunState::StoppedOnError);
    return Status::Failed;
}
