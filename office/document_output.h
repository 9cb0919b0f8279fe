#pragma once

#include "common/actions/plugin_action.h"
#include "office/format/template_copy.h"

/// Which of the three Office writers reports: each has always worded some messages in its own way.
enum class OfficeWriter { Report, Doc, DocTable };

/// The messages of the three Office writers about their template and their output.
struct CopyMessages {
    OfficeWriter writer;
    QString outputKind; ///< "Report" or "Ouput", as the messages have always said
    QString lead;       ///< what each message starts with
    bool stopsRun = true;
};

/// Says that a part of the template is no well-formed XML document.
QString damagedPartText(const QString& templateName, const std::string& part, const MalformedXml& malformed);

/// Logs why a copy failed and raises the error flag, and stops the run if the messages say so. Always answers
/// Status::Failed.
Status reportCopyFailure(PluginAction& action, const office::TemplateCopy& copy, const QString& templateName,
                         const QString& outputName, const CopyMessages& messages);
