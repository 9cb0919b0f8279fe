#include "excel_write/format/source_package.h"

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
    const QByteArray bytes = QByteArray(name.data(), std::ssize(name)).toLower();
    return bytes.endsWith(".xml") || bytes.endsWith(".rels");
}

/// Hands the bytes of a part on to the check, and keeps its first two.
class PartStart final : public TokenizerInput {
public:
    explicit PartStart(TokenizerInput& inner) : inner_(inner) {}

    std::int64_t read(void* buffer, std::size_t maxBytes) override
    {
        const std::int64_t count = inner_.read(buffer, maxBytes);
        if (count > 0 && start_.size() < signatureBytes)
            start_.append(static_cast<const char*>(buffer),
                          std::min(signatureBytes - start_.size(), static_cast<std::size_t>(count)));
        return count;
    }

    /// The check reads UTF-8 only, while a part in UTF-16 is as sound (XML 1.0, appendix F).
    bool isUtf16() const
    {
        using namespace std::string_view_literals;
        return start_ == "\xFF\xFE"sv || start_ == "\xFE\xFF"sv || start_ == "<\0"sv || start_ == "\0<"sv;
    }

private:
    static constexpr std::size_t signatureBytes = 2;

    TokenizerInput& inner_;
    std::string start_;
};

/// What makes a part no well-formed XML document, found while it is copied.
std::optional<MalformedXml> findMalformedPart(TokenizerInput& bytes)
{
    PartStart part(bytes);
    std::optional<MalformedXml> fault = findMalformedXml(part);
    return part.isUtf16() ? std::nullopt : fault;
}

} // namespace

std::string partKey(std::string_view name)
{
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
    for (const ZipEntry& entry : zip.entries())
        entries_.emplace(partKey(entry.name), &entry);
}

std::string SourcePackage::read(std::string_view part)
{
    open(part);
    std::optional<std::string> bytes = zip_.readToEnd();
    if (!bytes)
        throwAbout(ErrorCode::CannotReadEntry, openEntry_->name);
    if (findMalformedXml(*bytes))
        throwUnusable(part);
    return std::move(*bytes);
}

void SourcePackage::requireWellFormed(std::string_view part)
{
    /// The open part, block by block.
    class PartInput final : public TokenizerInput {
    public:
        explicit PartInput(SourcePackage& source) : source_(source) {}

        std::int64_t read(void* buffer, std::size_t maxBytes) override
        {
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
    if (failed(zip_.openEntry(*openEntry_)))
        throwAbout(ErrorCode::CannotReadEntry, openEntry_->name);
}

std::size_t SourcePackage::readBlock(std::string& buffer, std::size_t count)
{
    const std::size_t start = buffer.size();
    buffer.resize(start + count);
    const std::int64_t done = zip_.read(buffer.data() + start, count);
    if (done < 0)
        throwAbout(ErrorCode::CannotReadEntry, openEntry_->name);
    buffer.resize(start + static_cast<std::size_t>(done));
    return static_cast<std::size_t>(done);
}

std::string SourcePackage::holdBack(std::string_view part)
{
    const std::string key = partKey(part);
    // One part in two roles would be stored twice.
    if (!heldBack_.insert(key).second)
        throwUnusable(part);
    const auto found = entries_.find(key);
    return found == entries_.end() ? std::string(part) : found->second->name;
}

void SourcePackage::copyRest(ZipWriter& output, const NoticeHandler& notify)
{
    for (const ZipEntry& entry : zip_.entries()) {
        if (heldBack_.contains(partKey(entry.name)))
            continue;
        std::optional<MalformedXml> fault;
        ZipCopyInspector check;
        if (isXmlPart(entry.name))
            check = [&fault](TokenizerInput& bytes) { fault = findMalformedPart(bytes); };
        const ZipCopyResult result = copyZipEntry(output, zip_, entry, {}, check);
        if (result != ZipCopyResult::Done)
            throwAbout(result == ZipCopyResult::CannotRead ? ErrorCode::CannotReadEntry : ErrorCode::CannotWriteEntry,
                       entry.name);
        if (fault)
            notify(Notice::DamagedPartCopied, QString::fromStdString(entry.name), fault->describe());
    }
}

} // namespace xlsx_write
