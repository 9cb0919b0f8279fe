#pragma once

#include "common/zip/zip_reader.h"
#include "office/format/doc_text.h"

#include <QSet>

#include <set>
#include <string>

namespace office {

/// The entries of a template that the document writers rewrite, by the names under which the package stores them;
/// empty where it has none. They are found as the package names them, and under the usual names where it names none.
struct DocumentParts {
    std::string contentTypes;
    /// The document of Word, or the presentation of PowerPoint.
    std::string main;
    std::string mainRelationships;
    /// Of a Word document.
    std::string styles;
    /// Of a presentation.
    std::set<std::string> slides;
    std::set<std::string> slideRelationships;
    /// Where the pictures that are stored in the document go, as the rewritten relationships lead to them: beside a
    /// Word document, or beside the folder of the slides.
    std::string mediaFolder;
};

DocumentParts findDocumentParts(ZipReader& package, DocumentKind kind);

/// Which entries of a template may hold charts: those in the usual folder of charts, with the parts beside them, and
/// every other part that the content types declare a chart. Names compare as packages compare them.
class ChartParts {
public:
    ChartParts(ZipReader& package, std::string_view usualFolder);

    bool contains(const ZipEntry& entry) const;

private:
    QString usualFolder_;
    QSet<QString> declared_;
};

} // namespace office
