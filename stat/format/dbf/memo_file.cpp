/*
 * Finds the text that a memo field of a table points at. The block size from the memo file's
 * header turns the block number in the field into an offset, and the text there ends by a stored
 * length or by an end mark, depending on the kind of file and the first bytes of the block. All
 * reading goes through one FileWindow, whose next call invalidates the views it gave before, so a
 * length is taken out of a block's header before its text is asked for. A field without a memo
 * gives an empty text, a reference that cannot be followed gives nullopt.
 */
#include "stat/format/dbf/memo_file.h"

#include "stat/format/dbf/field_text.h"
#include "stat/format/dbf/memo_file_name.h"

#include <QtEndian>

#include <charconv>

namespace dbf {
namespace {

using namespace std::string_view_literals;

constexpr std::size_t foxProBlockSizeOffset = 6;
constexpr std::size_t dbase4BlockSizeOffset = 20;
constexpr std::size_t fileHeaderBytes = 22;
constexpr std::size_t dbase3BlockSize = 512;

/// FoxPro and dBase IV start a memo with four bytes of type and four of length.
constexpr std::size_t blockHeaderBytes = 8;
constexpr std::size_t lengthOffset = 4;
// The `sv` suffix keeps the final NUL in the view; a plain literal would end before it and compare
// three bytes only.
constexpr std::string_view dbase4BlockType = "\xFF\xFF\x08\x00"sv;

constexpr char endMark = 0x1A;

/// FoxPro 2 spells a block number in a field of this width; Visual FoxPro stores it in binary.
constexpr std::size_t spelledNumberWidth = 10;

/// dBase III ends a memo with two marks. Clipper and FoxBASE write one, followed by NULs or by nothing at all.
std::size_t findMemoEnd(std::string_view bytes, std::size_t from, bool atEndOfFile)
{
    for (std::size_t mark = bytes.find(endMark, from); mark != bytes.npos; mark = bytes.find(endMark, mark + 1)) {
        // A mark that is the last byte held decides nothing unless the file ends there, since its
        // successor is not known yet. A mark followed by any other byte is part of the text.
        if (mark + 1 == bytes.size() ? atEndOfFile : bytes[mark + 1] == endMark || bytes[mark + 1] == '\0')
            return mark;
    }
    return atEndOfFile ? bytes.size() : bytes.npos;
}

} // namespace

std::unique_ptr<MemoFile> MemoFile::openBeside(const GlobalParameters* globals, const QString& tablePath,
                                               Version version, const MemoOptions& options)
{
    QString path = memoFileName(globals, tablePath, ".dbt");
    const MemoKind kind = path.isNull() ? MemoKind::FoxPro : MemoKind::Dbase;
    if (path.isNull())
        path = memoFileName(globals, tablePath, ".fpt");
    auto memo = std::make_unique<MemoFile>(globals, path, kind, version, options);
    // A file whose reading failed is kept even without a block size, so that the caller can ask it
    // for hasFailed().
    return memo->blockSize_ != 0 || memo->hasFailed() ? std::move(memo) : nullptr;
}

MemoFile::MemoFile(const GlobalParameters* globals, const QString& path, MemoKind kind, Version version,
                   const MemoOptions& options)
    : path_(path), kind_(kind), window_(globals, path, options.chunkBytes)
{
    // This has to come before holdWholeFile(): it reads at offset 0, which leaves the window at
    // the file's start, and a file of no use is not loaded.
    blockSize_ = readBlockSize(version);
    if (blockSize_ != 0 && options.inRam)
        window_.holdWholeFile();
}

std::size_t MemoFile::readBlockSize(Version version)
{
    const std::string_view header = window_.from(0, fileHeaderBytes);
    if (header.size() < fileHeaderBytes)
        return 0;
    // The bytes 00 40 make 64 here, as FoxPro stores the high byte first. A .dbt file may have
    // such a header too, going by the table's version, yet its memos are still read by
    // dbaseText().
    if (kind_ == MemoKind::FoxPro || version.hasFoxProMemos())
        return qFromBigEndian<quint16>(&header[foxProBlockSizeOffset]);
    const std::size_t stated = qFromLittleEndian<quint16>(&header[dbase4BlockSizeOffset]);
    return version.hasDbase3Memos() || stated == 0 ? dbase3BlockSize : stated;
}

std::optional<std::string_view> MemoFile::memoOf(std::string_view field)
{
    const std::optional<std::uint32_t> block = blockNumberOf(field);
    if (!block)
        return std::nullopt;
    if (*block == 0)
        return ""sv;

    // Widened before multiplying, as the product may exceed 32 bits. Block 5 of 512 bytes starts
    // at 2560.
    const std::uint64_t offset = std::uint64_t{*block} * blockSize_;
    if (kind_ == MemoKind::Dbase)
        return dbaseText(offset);
    const std::string_view header = window_.from(offset, blockHeaderBytes);
    if (header.size() < blockHeaderBytes)
        return std::nullopt;
    return countedText(offset, qFromBigEndian<quint32>(&header[lengthOffset]));
}

std::optional<std::uint32_t> MemoFile::blockNumberOf(std::string_view field) const
{
    std::uint32_t block = 0;
    if (kind_ == MemoKind::FoxPro && field.size() != spelledNumberWidth) {
        if (field.size() < sizeof block)
            return std::nullopt;
        // Four blanks stand for no memo; read as a number they would make block 0x20202020.
        return field.starts_with("    ") ? 0 : qFromLittleEndian<quint32>(field.data());
    }
    const std::string_view digits = textOfField(field);
    // A blank field skips the conversion and leaves block 0, which is no memo. Digits count up to
    // the first other character; a field that starts with something else, or a number over 32
    // bits, gives nothing.
    if (!digits.empty() && std::from_chars(digits.begin(), digits.end(), block).ec != std::errc())
        return std::nullopt;
    return block;
}

std::optional<std::string_view> MemoFile::countedText(std::uint64_t offset, std::size_t length)
{
    // Checked before the window is asked, so that an absurd length does not make it read on
    // through the file.
    if (length > maxCellUnits)
        return std::nullopt;
    const std::string_view bytes = window_.from(offset, blockHeaderBytes + length);
    if (bytes.size() < blockHeaderBytes + length)
        return std::nullopt;
    return bytes.substr(blockHeaderBytes, length);
}

std::optional<std::string_view> MemoFile::dbaseText(std::uint64_t offset)
{
    const std::string_view header = window_.from(offset, blockHeaderBytes);
    if (header.empty())
        return std::nullopt;
    if (header.size() < blockHeaderBytes || !header.starts_with(dbase4BlockType))
        return terminatedText(offset);
    // This length includes the eight bytes of the header: 13 means 5 bytes of text. Anything below
    // 8 would wrap around in the subtraction.
    const std::size_t lengthWithHeader = qFromLittleEndian<quint32>(&header[lengthOffset]);
    return lengthWithHeader < blockHeaderBytes ? std::nullopt
                                               : countedText(offset, lengthWithHeader - blockHeaderBytes);
}

std::string_view MemoFile::terminatedText(std::uint64_t offset)
{
    // Each round asks for at least one more block and searches only the new bytes. Fewer bytes
    // than wanted mean that nothing more can be read, and then findMemoEnd() always finds an end,
    // so the loop finishes.
    for (std::size_t searched = 0;;) {
        const std::size_t wanted = searched + 1 + blockSize_;
        const std::string_view bytes = window_.from(offset, wanted);
        if (const std::size_t end = findMemoEnd(bytes, searched, bytes.size() < wanted); end != bytes.npos)
            return bytes.substr(0, end);
        // The last byte may be the first of the two marks.
        searched = bytes.size() - 1;
    }
}

} // namespace dbf
