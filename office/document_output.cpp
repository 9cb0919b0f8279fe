#include "office/document_output.h"

#include <varnoque/main_ui.h>

using office::CopyError;

namespace {

QString messageOf(const office::TemplateCopy& copy, const QString& templateName, const QString& outputName,
                  const CopyMessages& messages)
{
    const QString entry = QString::fromStdString(copy.subject());
    const QString& lead = messages.lead;
    switch (copy.error()) {
    case CopyError::None:
    case CopyError::CannotWrite:
        break;
    case CopyError::CannotReadTemplate:
        return (lead + QString("ERROR: cannot read Report Template file %1\n").arg(templateName));
    case CopyError::EmptyTemplate:
        return (lead + "ERROR: template file is empty.\n");
    case CopyError::CannotCreateOutput:
        return (lead + QString("ERROR: Cannot write %1 file '%2'.\n").arg(messages.outputKind, outputName));
    case CopyError::CannotReadEntry:
        return (lead + QString("ERROR: cannot open file '%1' in the zipfile for read").arg(entry));
    case CopyError::CannotWriteEntry:
        return (lead + QString("ERROR: cannot open file '%1' in the zipfile for write").arg(entry));
    case CopyError::CannotFinish:
        return (lead + QString("ERROR: problem closing the output file %1\n").arg(outputName));
    }
    return (lead + QString("ERROR: problem writing the output file %1\n").arg(outputName));
}

} // namespace

Status reportCopyFailure(PluginAction& action, const office::TemplateCopy& copy, const QString& templateName,
                         const QString& outputName, const CopyMessages& messages)
{
    const QString message = messageOf(copy, templateName, outputName, messages);
    if (messages.stopsRun)
        return action.fail(message);
    MainUI::addLog(LogLevel::Error, message);
    action.raiseErrorFlag();
    return Status::Failed;
}
