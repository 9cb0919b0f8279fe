/*
 * Gives access to the parts of the workbook being updated, and copies to the output those that are
 * not replaced. Names are compared by partKey, so different spellings lead to the same entry. One
 * zip reader serves all of it and one part is open at a time: opening another, also through read
 * or requireWellFormed, ends the block-by-block reading of the last. Replaced parts have to be
 * named to holdBack before copyRest runs, since it skips just those.
 */
#include "excel_write/format/source_package.h"

#include "common/zip/package_xml.h"
#include "common/zip/well_formed_xml.h"
#include "excel_write/format/outcome.h"

#include <algorithm>

namespace xlsx_write {

namespace {

[[noreturn]] void throwAbout(ErrorCode code, std::string_view name)
{
    throw Error{code, QString::fromUtf8(name.data(), std::ssize(name))};
}

bool isXmlPart(std::string_view name)
{
    // Case is ignored, so "Sheet1.XML" counts too. Relationship parts are XML under an extension
    // of their own.
    const QByteArray bytes = QByteArray(name.data(), std::ssize(name)).toLower();
    return bytes.endsWith(".xml") || bytes.endsWith(".rels");
}

} // namespace

std::string partKey(std::string_view name)
{
    // Escapes are decoded first, so that an escaped slash or backslash is treated like a plain
    // one: "/xl%5CStyles.xml" becomes "xl/styles.xml".
    QByteArray key = QByteArray::fromPercentEncoding(QByteArray(name.data(), std::ssize(name)));
    key = key.toLower().replace('\\', '/');
    return key.mid(key.startsWith('/') ? 1 : 0).toStdString();
}

void throwUnusable(std::string_view part)
{
    throwAbout(ErrorCode::UnusablePart, part);
}

XmlElement requireElement(std::string_view xml, std::string_view name, std::string_view part)
{
    const std::optional<XmlElement> element = findElement(xml, name);
    if (!element)
        throwUnusable(part);
    return *element;
}

SourcePackage::SourcePackage(ZipReader& zip) : zip_(zip)
{
    if (zip.entries().empty())
        throw Error{ErrorCode::EmptySource};
    // The map points at entries that belong to the reader, which must outlive this object. Of two
    // entries with the same key, emplace keeps the first.
    for (const ZipEntry& entry : zip.entries())
        entries_.emplace(partKey(entry.name), &entry);
}

std::string SourcePackage::read(std::string_view part)
{
    open(part);
    std::optional<std::string> bytes = zip_.readToEnd();
    if (!bytes)
        throwAbout(ErrorCode::CannotReadEntry, openEntry_->name);
    // readToEnd does not pass through the decoder of readBlock, so the whole text is converted
    // here, before the check.
    std::string text = partTextInUtf8(std::move(*bytes));
    if (findMalformedXml(text))
        throwUnusable(part);
    return text;
}

void SourcePackage::requireWellFormed(std::string_view part)
{
    /// The open part, block by block.
    class PartInput final : public TokenizerInput {
    public:
        explicit PartInput(SourcePackage& source) : source_(source) {}

        std::int64_t read(void* buffer, std::size_t maxBytes) override
        {
            // readBlock appends, so the block has to be empty for the new bytes to start at
            // data(). They number at most maxBytes, which is the room in the caller's buffer.
            block_.clear();
            const std::size_t count = source_.readBlock(block_, maxBytes);
            std::copy_n(block_.data(), count, static_cast<char*>(buffer));
            return static_cast<std::int64_t>(count);
        }

    private:
        SourcePackage& source_;
        std::string block_;
    };

    open(part);
    PartInput input(*this);
    if (findMalformedXml(input))
        throwUnusable(part);
}

void SourcePackage::open(std::string_view part)
{
    const auto found = entries_.find(partKey(part));
    if (found == entries_.end())
        throwUnusable(part);
    openEntry_ = found->second;
    // What is left of the last part must go, or readBlock would hand it out as the beginning of
    // this one.
    atStart_ = true;
    atEnd_ = false;
    decoder_.reset();
    pending_.clear();
    pendingAt_ = 0;
    if (failed(zip_.openEntry(*openEntry_)))
        throwAbout(ErrorCode::CannotReadEntry, openEntry_->name);
}

std::size_t SourcePackage::readBlock(std::string& buffer, std::size_t count)
{
    // The first block tells the encoding.
    if (std::exchange(atStart_, false)) {
        // In a UTF-8 part these bytes stay in pending_ and are handed out below. Once they are
        // used up, later calls read straight into the caller's buffer.
        appendBytes(pending_, count);
        if (const PartEncoding encoding = partEncodingOf(pending_); encoding != PartEncoding::Utf8) {
            decoder_.emplace(encoding);
            // pending_ is both source and target, so its raw bytes are moved out before the
            // decoded text goes in.
            decoder_->decode(std::exchange(pending_, {}), pending_);
        }
    }
    // A block of UTF-16 may end inside a character, and give nothing until the next one.
    while (decoder_ && pendingAt_ == pending_.size() && !atEnd_) {
        pending_.clear();
        pendingAt_ = 0;
        std::string bytes;
        appendBytes(bytes, count);
        atEnd_ = bytes.empty();
        if (atEnd_)
            decoder_->finish(pending_);
        else
            decoder_->decode(bytes, pending_);
    }
    // Decoded text can outgrow the request: a later block of 4,096 bytes in UTF-16 may give 6,144
    // in UTF-8, of which 2,048 wait for the next call. With a decoder this branch is taken even
    // when nothing is pending, and the 0 it then returns marks the end.
    if (pendingAt_ < pending_.size() || decoder_) {
        const std::size_t taken = std::min(count, pending_.size() - pendingAt_);
        buffer.append(pending_, pendingAt_, taken);
        pendingAt_ += taken;
        return taken;
    }
    const std::size_t start = buffer.size();
    appendBytes(buffer, count);
    return buffer.size() - start;
}

void SourcePackage::appendBytes(std::string& buffer, std::size_t count)
{
    const std::size_t start = buffer.size();
    buffer.resize(start + count);
    // The buffer has already grown by the full count, as the reader writes into it directly;
    // afterwards it shrinks to what arrived.
    const std::int64_t done = zip_.read(buffer.data() + start, count);
    if (done < 0)
        throwAbout(ErrorCode::CannotReadEntry, openEntry_->name);
    buffer.resize(start + static_cast<std::size_t>(done));
}

StoredName SourcePackage::holdBack(std::string_view part)
{
    // The key is remembered even when the source has no such part, so a new part cannot be claimed
    // twice either.
    const std::string key = partKey(part);
    // One part in two roles would be stored twice.
    if (!heldBack_.insert(key).second)
        throwUnusable(part);
    const auto found = entries_.find(key);
    StoredName stored{.name = found == entries_.end() ? std::string(part) : found->second->name};
    // Part names are UTF-8, and a source entry's name is in the encoding that it is marked with. ASCII names stay
    // unmarked, as they always were.
    const bool isAscii = std::ranges::all_of(stored.name, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    stored.attributes.utf8Name = !isAscii && (found == entries_.end() || found->second->attributes.utf8Name);
    return stored;
}

void SourcePackage::copyRest(ZipWriter& output, const NoticeHandler& notify)
{
    for (const ZipEntry& entry : zip_.entries()) {
        if (heldBack_.contains(partKey(entry.name)))
            continue;
        std::optional<MalformedXml> fault;
        ZipCopyInspector check;
        if (isXmlPart(entry.name))
            check = [&fault](TokenizerInput& bytes) { fault = findMalformedXml(bytes); };
        const ZipCopyResult result = copyZipEntry(output, zip_, entry, {}, check);
        // A failed copy ends the run, whereas a malformed part is only reported, once its copy is
        // complete.
        if (result != ZipCopyResult::Done)
            throwAbout(result == ZipCopyResult::CannotRead ? ErrorCode::CannotReadEntry : ErrorCode::CannotWriteEntry,
                       entry.name);
        if (fault)
            notify(Notice::DamagedPartCopied, QString::fromStdString(entry.name), fault->describe());
    }
}

} // namespace xlsx_write
