#include "stat/format/sas/metadata_pages.h"

#include <varnoque/cell.h>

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

constexpr std::uint64_t columnTextSignature = 0xFFFF'FFFF'FFFF'FFFD;
/// The length of the subheader less 20, as a 16-bit number after the signature.
constexpr std::size_t remainderPosition = 8;

struct Subheader {
    std::string bytes;
    std::string flags; ///< what the pointer holds after offset and length
};

bool isColumnText(const std::string& subheader)
{
    return subheader.size() >= remainderPosition + sizeof(std::uint16_t) &&
           loadUnaligned<std::uint64_t>(subheader.data()) == columnTextSignature;
}

void pad(Subheader& subheader)
{
    subheader.bytes.append(columnTextPaddingBytes, '\0');
    char* remainder = subheader.bytes.data() + remainderPosition;
    storeUnaligned(remainder,
                   static_cast<std::uint16_t>(loadUnaligned<std::uint16_t>(remainder) + columnTextPaddingBytes));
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

Status padColumnTexts(std::string& metadata)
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
    for (Subheader& subheader : subheaders) {
        if (isColumnText(subheader.bytes))
            pad(subheader);
    }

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
    // The header stays where it is, and the metadata as it was until every page has been laid out.
    metadata.resize(headerSize);
    metadata += laidOut;
    storeUnaligned(&metadata[pageCountPosition], pages);
    return Status::Ok;
}

} // namespace sas
