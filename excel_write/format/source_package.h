#pragma once

#include "common/zip/package_xml.h"
#include "common/zip/zip_writer.h"
#include "excel_write/format/outcome.h"

#include <map>
#include <set>

namespace xlsx_write {

/// What two spellings of one part name have in common: neither case, percent escapes nor the kind of slash count.
std::string partKey(std::string_view name);

[[noreturn]] void throwUnusable(std::string_view part);

/// The name under which an entry is stored, and whether the package marks it as UTF-8: a name that is no ASCII
/// means something else without the mark.
struct StoredName {
    std::string name;
    ZipEntryAttributes attributes;
};
/// The first element of that name in the text of `part`. Throws Error when there is none.
XmlElement requireElement(std::string_view xml, std::string_view name, std::string_view part);

/// The workbook that is being updated, by part name. Every operation that fails throws Error.
class SourcePackage {
public:
    explicit SourcePackage(ZipReader& zip);

    bool contains(std::string_view part) const { return entries_.contains(partKey(part)); }
    /// The text of a part, which is rewritten as text: one that is no well-formed XML document is unusable. Parts in
    /// UTF-16 come in UTF-8, here and from readBlock.
    std::string read(std::string_view part);
    /// Reads a part through, in blocks, and throws unless it is a well-formed XML document.
    void requireWellFormed(std::string_view part);
    /// Opens a part for readBlock.
    void open(std::string_view part);
    /// Appends up to `count` bytes of the open part, in UTF-8, and answers how many: 0 at its end.
    std::size_t readBlock(std::string& buffer, std::size_t count);

    /// Keeps a part out of copyRest, and answers the name under which its replacement is to be stored: that of the
    /// part in the source, or else the part name itself.
    StoredName holdBack(std::string_view part);
    /// Copies every entry that is not held back. An XML part that is not well-formed is copied all the same, with
    /// the notice DamagedPartCopied.
    void copyRest(ZipWriter& output, const NoticeHandler& notify);

private:
    /// Appends up to `count` bytes of the open part as they are stored.
    void appendBytes(std::string& buffer, std::size_t count);

    ZipReader& zip_;
    std::map<std::string, const ZipEntry*> entries_;
    std::set<std::string> heldBack_;
    const ZipEntry* openEntry_ = nullptr;
    // Of the open part: whether its encoding is still to be told from its first bytes, its decoder if it is UTF-16,
    // and what has been read and not handed out by readBlock, from pendingAt_ on.
    bool atStart_ = false;
    bool atEnd_ = false;
    std::optional<Utf16PartDecoder> decoder_;
    std::string pending_;
    std::size_t pendingAt_ = 0;
};

} // namespace xlsx_write
