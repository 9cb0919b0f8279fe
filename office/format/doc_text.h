#pragma once

#include "office/format/marker_pass.h"

#include <QString>

#include <string>
#include <string_view>

namespace office {

enum class DocumentKind { Word, PowerPoint };

struct LineBreaks {
    /// Carriage returns and line feeds (Word only).
    bool processCR = true;
    /// The two characters backslash and n.
    bool processLF = false;
};

/// A value as the text of a Word or PowerPoint text element: escaped, without what XML cannot hold, with its line
/// breaks as the document kind writes them. In Word a break closes the text element and opens another.
std::string textElementValue(std::string_view utf8, DocumentKind kind, LineBreaks breaks);
/// Likewise, appended to `xml`.
void appendTextElementValue(std::string& xml, std::string_view utf8, DocumentKind kind, LineBreaks breaks);
/// A value for a place that is no text element, such as an attribute: escaped, line breaks kept as characters.
std::string plainValue(std::string_view utf8);

/// Where a text marker of a Word or PowerPoint part stands and what replaces it. Inside a text element whose blanks
/// are not preserved yet the element's start tag is rewritten to preserve them; everywhere else the marker becomes
/// the plain value.
MarkerUse textMarkerUse(std::string_view part, std::size_t position, std::size_t markerLength, std::size_t written,
                        DocumentKind kind, const std::string& textValue, const std::string& plainValue);

/// The relationship whose Target value holds the marker at `position`, with a new target; Skip anywhere else.
/// Only Target and TargetMode change: `external` adds TargetMode="External", otherwise an old one is dropped.
MarkerUse imageMarkerUse(std::string_view part, std::size_t position, std::size_t written, std::string_view target,
                         bool external);

/// The extension of a picture file as it is stored, dot included: ".jpg" becomes ".jpeg"; empty when there is none.
QString imageExtension(const QString& fileName);
/// The content type of a stored picture by its extension, dot included; image/png for one we do not know.
std::string imageContentType(const QString& extension);
/// "[Content_Types].xml" with a Default for each extension that it lacks; nothing when its root cannot be found.
std::optional<std::string> addContentTypes(std::string_view contentTypes, const QStringList& extensions);

/// The link to a picture file that stays outside the package.
std::string externalTarget(QString fileName);

} // namespace office
