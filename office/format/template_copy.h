#pragma once

#include "common/output/temporary_output.h"
#include "common/zip/well_formed_xml.h"
#include "common/zip/zip_writer.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace office {

enum class CopyError {
    None,
    CannotReadTemplate,
    EmptyTemplate,
    CannotCreateOutput,
    CannotReadEntry,  ///< copying it; the subject names the entry
    CannotWriteEntry, ///< likewise
    CannotOpenPart,   ///< an entry to rewrite; the subject names it
    CannotReadPart,   ///< likewise
    CannotStartPart,  ///< the output entry of one to rewrite; likewise
    CannotWrite,      ///< a write into a rewritten entry, or a new one
    MalformedPart,    ///< one to rewrite; the subject names it, and malformed() says why
    CannotCloseTemplate,
    CannotFinish, ///< closing the package or putting it in place
    Stopped,      ///< the run was stopped: the output name keeps what it had
};

/// A copy of a template package in which some entries are rewritten and some are added. It grows under a temporary
/// name, so that the output name shows either the complete document or whatever it held before; the output may be
/// the template itself. A stopped run ends the copy of a large entry and keeps the document from its place.
/// Nothing is logged: a failed operation leaves its reason in error() and subject().
class TemplateCopy {
public:
    TemplateCopy(const GlobalParameters* globals, QString templateName, QString outputName);
    ~TemplateCopy();
    Q_DISABLE_COPY_MOVE(TemplateCopy)

    /// Which entries of the template are rewritten as text.
    using PartFilter = std::function<bool(const std::string& name)>;

    /// Opens the template alone, so that its parts can be looked at before open. Once is enough.
    Status openTemplate();
    /// After openTemplate.
    ZipReader& templatePackage() { return *template_; }

    /// Opens the template and creates the output. With `checked`, it first reads each entry that `checked` names,
    /// and fails unless that is a well-formed XML document: a rewritten part would otherwise carry its damage into a
    /// document that Office refuses.
    Status open(const PartFilter& checked = {});
    /// In the order of the template's directory.
    const std::vector<ZipEntry>& entries() const { return template_->entries(); }

    /// Copies an entry unchanged.
    Status copy(const ZipEntry& entry);
    /// The whole text of an entry, and an output entry of the same name, date and attributes left open for it. A part
    /// in UTF-16 comes in UTF-8, and is to be written so.
    std::optional<std::string> rewrite(const ZipEntry& entry);
    /// Reads an entry without starting an output entry, as rewrite does.
    std::optional<std::string> read(const ZipEntry& entry);
    /// Starts a new entry without date or attributes.
    Status add(const std::string& name);
    Status write(std::string_view bytes);
    Status closeEntry();

    /// Closes both packages and puts the output in place.
    Status finish();

    CopyError error() const { return error_; }
    const std::string& subject() const { return subject_; }
    /// After MalformedPart.
    const std::optional<MalformedXml>& malformed() const { return malformed_; }

private:
    Status checkParts(const PartFilter& checked);
    Status fail(CopyError error, std::string subject = {});
    bool running() const;

    const GlobalParameters* globals_;
    QString templateName_;
    QString outputName_;
    std::unique_ptr<ZipReader> template_;
    std::optional<TemporaryOutput> temporary_;
    std::unique_ptr<ZipWriter> output_;
    bool inPlace_ = false;
    CopyError error_ = CopyError::None;
    std::string subject_;
    std::optional<MalformedXml> malformed_;
};

} // namespace office
