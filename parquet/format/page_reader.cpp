#include "parquet/format/page_reader.h"

#include "parquet/format/page_cursor.h"

namespace parquet {

namespace {

/// The least that is read from the file at once, so that small pages do not cost a read each.
constexpr std::size_t lookAheadBytes = 16 * 1024;
/// A header does not tell its size. Only one with long texts among its statistics needs more than the first guess.
constexpr std::size_t usualHeaderBytes = 256;
constexpr std::size_t maxHeaderBytes = 16 * 1024 * 1024;

} // namespace

void PageReader::startChunk(const ChunkSource& source)
{
    codec_ = source.codecs->find(source.codec);
    file_ = source.file;
    filePosition_ = source.begin;
    chunkEnd_ = source.end;
    ahead_.clear();
}

Page PageReader::nextPage()
{
    Page page{readHeader()};
    const std::size_t size = checkedSize(page.header.compressed_page_size);
    if (size > ahead_.unread().size() + bytesLeftInFile())
        throwDamagedPage();
    readAhead(size);
    page.body = ahead_.readAll(size);
    return page;
}

Bytes PageReader::decompress(Bytes stored, std::size_t size)
{
    if (!codec_)
        return stored;
    // A version-2 page of missing values has nothing to compress, and may then hold no stream at all.
    if (size == 0)
        return {};
    if (size > stored.size() * codec_->maxExpansion())
        throwDamagedPage();

    decompressed_.clear();
    if (failed(codec_->decompress(stored, {decompressed_.extend(size), size})))
        throwDamagedPage();
    return decompressed_.bytes();
}

PageHeader PageReader::readHeader()
{
    bool chunkGoesOn = true;
    for (std::size_t guess = usualHeaderBytes; chunkGoesOn && guess <= maxHeaderBytes; guess *= 2) {
        chunkGoesOn = readAhead(guess);
        const std::size_t start = ahead_.position();
        try {
            PageHeader header;
            header.read(ahead_);
            return header;
        } catch (const ThriftEndOfData&) {
            ahead_.setPosition(start);
        } catch (const ThriftError&) {
            break;
        }
    }
    throwDamagedPage();
}

bool PageReader::readAhead(std::size_t count)
{
    const std::size_t held = ahead_.unread().size();
    if (held >= count)
        return true;

    const std::size_t more = std::min(std::max(count, lookAheadBytes) - held, bytesLeftInFile());
    ahead_.compact();
    if (failed(ahead_.fill(*file_, filePosition_, more)))
        throw ReadError("input error");
    filePosition_ += static_cast<std::int64_t>(more);
    return held + more >= count;
}

} // namespace parquet
