#include "stat/format/sas/metadata_pages.h"

#include <varnoque/cell.h>

#include <algorithm>
#include <map>
#include <span>
#include <vector>

namespace sas {
namespace {

constexpr std::size_t headerSizePosition = 196;
constexpr std::size_t pageSizePosition = 200;
constexpr std::size_t pageCountPosition = 204;

constexpr std::size_t pageHeaderBytes = 40;
constexpr std::size_t blockCountPosition = 34;
constexpr std::size_t subheaderCountPosition = 36;

/// Offset and length, then the compression and type bytes and padding, which are kept as they are.
constexpr std::size_t pointerBytes = 24;
constexpr std::size_t pointerFieldBytes = 8;

constexpr std::size_t signatureBytes = 8;
constexpr std::uint64_t columnTextSignature = 0xFFFF'FFFF'FFFF'FFFD;
constexpr std::uint64_t columnNameSignature = 0xFFFF'FFFF'FFFF'FFFF;
constexpr std::uint64_t formatSignature = 0xFFFF'FFFF'FFFF'FBFE;

/// After its signature, a column-text subheader holds the size of its texts (with what comes before them, without the
/// padding) as a 16-bit number, then the name of its compression, blank for none, and then its texts.
constexpr std::size_t textsStart = 28;
constexpr std::size_t textAlignment = 4;
constexpr std::size_t paddingBytes = 12;
/// How far pandas reaches with a signed 16-bit number, from the end of the signature.
constexpr std::size_t maxTextEnd = 0x7FFF / textAlignment * textAlignment;
/// ReadStat points with 16 bits into a subheader of any size.
constexpr std::size_t maxReadStatTextBytes = 0x10000;

/// The names of the column-name subheader stand in entries from its 16th byte up to 12 bytes before its end.
constexpr std::size_t firstNameEntry = 16;
constexpr std::size_t nameEntryBytes = 8;
constexpr std::size_t nameEntriesEnd = 12;
/// Where a format subheader points to the format and to the label.
constexpr std::size_t formatReference = 46;
constexpr std::size_t labelReference = 52;

struct Subheader {
    std::string bytes;
    std::string flags; ///< what the pointer holds after offset and length
};

/// Where a text is: the number of the column-text subheader, the offset after its signature and the length.
struct TextReference {
    std::uint16_t subheader = 0;
    std::uint16_t offset = 0;
    std::uint16_t length = 0;

    auto operator<=>(const TextReference&) const = default;
};

TextReference loadReference(const char* at)
{
    return {loadUnaligned<std::uint16_t>(at), loadUnaligned<std::uint16_t>(at + 2),
            loadUnaligned<std::uint16_t>(at + 4)};
}

void storeReference(char* at, const TextReference& reference)
{
    storeUnaligned(at, reference.subheader);
    storeUnaligned(at + 2, reference.offset);
    storeUnaligned(at + 4, reference.length);
}

std::uint64_t signatureOf(const Subheader& subheader)
{
    return subheader.bytes.size() < signatureBytes ? 0 : loadUnaligned<std::uint64_t>(subheader.bytes.data());
}

/// The places in a subheader that point to a text.
std::vector<std::size_t> referencesIn(const Subheader& subheader)
{
    std::vector<std::size_t> places;
    const std::size_t size = subheader.bytes.size();
    switch (signatureOf(subheader)) {
    case columnNameSignature:
        for (std::size_t at = firstNameEntry; at + nameEntryBytes + nameEntriesEnd <= size; at += nameEntryBytes)
            places.push_back(at);
        break;
    case formatSignature:
        if (labelReference + nameEntryBytes <= size)
            places = {formatReference, labelReference};
        break;
    default:
        break;
    }
    return places;
}

std::size_t alignedUp(std::size_t bytes)
{
    return (bytes + textAlignment - 1) / textAlignment * textAlignment;
}

/// Gathers the texts of the old column-text subheaders into new ones, in their order.
class TextPacker {
public:
    /// A subheader's texts end at `maxEnd` at the latest, counted from its start.
    TextPacker(std::string head, std::size_t maxEnd) : head_(std::move(head)), maxEnd_(maxEnd) {}

    TextReference place(std::string_view text)
    {
        if (texts_.empty() || alignedUp(texts_.back().size()) + text.size() > maxEnd_)
            texts_.push_back(head_);
        std::string& last = texts_.back();
        last.resize(alignedUp(last.size()), '\0');
        const TextReference placed{static_cast<std::uint16_t>(texts_.size() - 1),
                                   static_cast<std::uint16_t>(last.size() - signatureBytes),
                                   static_cast<std::uint16_t>(text.size())};
        last += text;
        return placed;
    }

    std::vector<std::string> finish()
    {
        if (texts_.empty())
            texts_.push_back(head_);
        for (std::string& text : texts_) {
            text.resize(alignedUp(text.size()), '\0');
            storeUnaligned(&text[signatureBytes], static_cast<std::uint16_t>(text.size() - signatureBytes));
            text.append(paddingBytes, '\0');
        }
        return std::move(texts_);
    }

private:
    std::string head_; ///< signature and what comes before the texts
    std::size_t maxEnd_;
    std::vector<std::string> texts_;
};

/// Moves the texts into new column-text subheaders and points the names, labels and formats to them there.
Status repackTexts(std::vector<Subheader>& subheaders, std::size_t pageSize)
{
    const auto isText = [](const Subheader& subheader) { return signatureOf(subheader) == columnTextSignature; };
    std::vector<const Subheader*> oldTexts;
    for (const Subheader& subheader : subheaders) {
        if (isText(subheader)) {
            if (subheader.bytes.size() < signatureBytes + textsStart ||
                subheader.bytes.size() - signatureBytes > maxReadStatTextBytes)
                return Status::Failed;
            oldTexts.push_back(&subheader);
        }
    }
    // The texts of a subheader end here at the latest, counted from its start.
    const std::size_t maxEnd =
        std::min(signatureBytes + maxTextEnd, pageSize - pageHeaderBytes - pointerBytes - paddingBytes);
    if (oldTexts.empty() || maxEnd < signatureBytes + textsStart)
        return Status::Failed;

    // Every text once, in the order in which the old subheaders hold them.
    std::map<TextReference, TextReference> moved;
    for (const Subheader& subheader : subheaders) {
        for (const std::size_t place : referencesIn(subheader)) {
            const TextReference reference = loadReference(&subheader.bytes[place]);
            if (reference.length == 0)
                continue;
            if (reference.subheader >= oldTexts.size() ||
                signatureBytes + reference.offset + reference.length > oldTexts[reference.subheader]->bytes.size())
                return Status::Failed;
            moved.emplace(reference, TextReference{});
        }
    }
    TextPacker packer(oldTexts.front()->bytes.substr(0, signatureBytes + textsStart), maxEnd);
    for (auto& [from, to] : moved)
        to = packer.place(
            std::string_view(oldTexts[from.subheader]->bytes).substr(signatureBytes + from.offset, from.length));

    std::vector<std::string> texts = packer.finish();
    std::vector<Subheader> laidOut;
    for (Subheader& subheader : subheaders) {
        if (!isText(subheader)) {
            for (const std::size_t place : referencesIn(subheader)) {
                const TextReference reference = loadReference(&subheader.bytes[place]);
                if (reference.length != 0)
                    storeReference(&subheader.bytes[place], moved.at(reference));
            }
            laidOut.push_back(std::move(subheader));
        } else if (&subheader == oldTexts.front()) {
            for (std::string& text : texts)
                laidOut.push_back({std::move(text), subheader.flags});
        }
    }
    subheaders = std::move(laidOut);
    return Status::Ok;
}

/// The subheaders of one page, in the order of its pointers.
Status collectSubheaders(std::string_view page, std::vector<Subheader>& subheaders)
{
    const std::size_t count = loadUnaligned<std::uint16_t>(&page[subheaderCountPosition]);
    if (pageHeaderBytes + count * pointerBytes > page.size())
        return Status::Failed;
    for (std::size_t number = 0; number < count; ++number) {
        const char* pointer = &page[pageHeaderBytes + number * pointerBytes];
        const auto offset = loadUnaligned<std::uint64_t>(pointer);
        const auto length = loadUnaligned<std::uint64_t>(pointer + pointerFieldBytes);
        if (offset > page.size() || length > page.size() - offset)
            return Status::Failed;
        subheaders.push_back({std::string(page.substr(offset, length)),
                              std::string(pointer + 2 * pointerFieldBytes, pointerBytes - 2 * pointerFieldBytes)});
    }
    return Status::Ok;
}

/// Fills one page with as many of the subheaders as it holds, from its end down. Answers how many.
std::size_t fillPage(char* page, std::size_t pageSize, std::span<const Subheader> subheaders)
{
    std::size_t count = 0;
    std::size_t end = pageSize;
    for (const Subheader& subheader : subheaders) {
        const std::size_t length = subheader.bytes.size();
        if (length > end || end - length < pageHeaderBytes + (count + 1) * pointerBytes)
            break;
        end -= length;
        subheader.bytes.copy(page + end, length);
        char* pointer = page + pageHeaderBytes + count * pointerBytes;
        storeUnaligned(pointer, std::uint64_t{end});
        storeUnaligned(pointer + pointerFieldBytes, std::uint64_t{length});
        subheader.flags.copy(pointer + 2 * pointerFieldBytes, subheader.flags.size());
        ++count;
    }
    storeUnaligned(page + blockCountPosition, static_cast<std::uint16_t>(count));
    storeUnaligned(page + subheaderCountPosition, static_cast<std::uint16_t>(count));
    return count;
}

} // namespace

Status layOutColumnTexts(std::string& metadata)
{
    if (metadata.size() < pageCountPosition + sizeof(std::uint64_t))
        return Status::Failed;
    const std::size_t headerSize = loadUnaligned<std::uint32_t>(&metadata[headerSizePosition]);
    const std::size_t pageSize = loadUnaligned<std::uint32_t>(&metadata[pageSizePosition]);
    const auto pageCount = loadUnaligned<std::uint64_t>(&metadata[pageCountPosition]);
    if (headerSize < pageCountPosition + sizeof pageCount || pageSize <= pageHeaderBytes ||
        metadata.size() != headerSize + pageCount * pageSize)
        return Status::Failed;

    std::vector<Subheader> subheaders;
    for (std::size_t page = 0; page < pageCount; ++page) {
        if (failed(collectSubheaders(std::string_view(metadata).substr(headerSize + page * pageSize, pageSize),
                                     subheaders)))
            return Status::Failed;
    }
    if (failed(repackTexts(subheaders, pageSize)))
        return Status::Failed;

    std::string laidOut;
    std::span<const Subheader> left = subheaders;
    std::uint64_t pages = 0;
    for (; !left.empty(); ++pages) {
        std::string page(pageSize, '\0');
        const std::size_t count = fillPage(page.data(), pageSize, left);
        if (count == 0)
            return Status::Failed;
        left = left.subspan(count);
        laidOut += page;
    }
    metadata.resize(headerSize);
    metadata += laidOut;
    storeUnaligned(&metadata[pageCountPosition], pages);
    return Status::Ok;
}

} // namespace sas
