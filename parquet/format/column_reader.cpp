/*
 * Decodes the pages of a column chunk into cells, a batch at a time, as values are asked for.
 * nextBatch() reads pages until one leaves values to take. The start of a data page sets up the
 * levels, the encoding and a cursor over the values, which the batches then use up. A dictionary
 * has to be loaded before the data pages that refer to it, and startColumnChunk() has to come
 * before the first value of a chunk.
 */
#include "parquet/format/column_reader.h"

namespace parquet {

namespace {

// A page of 2500 values is thus decoded in batches of 1024, 1024 and 452.
constexpr std::size_t maxBatchValues = 1024;
/// Enough for a batch of numbers, and little enough for a table of thousands of columns.
constexpr std::size_t storageBlockBytes = maxBatchValues * sizeof(double);

template <typename Header>
const Header& required(const std::optional<Header>& header)
{
    if (!header)
        throwDamagedPage();
    return *header;
}

} // namespace

ParquetColumnReader::ParquetColumnReader(const SchemaElement& element, MetaType metaType)
    : batchStorage_(storageBlockBytes), dictionaryStorage_(storageBlockBytes), name_(element.name),
      type_(physicalTypeOf(element)), metaType_(metaType),
      optional_(element.repetition_type == FieldRepetitionType::Optional)
{
}

void ParquetColumnReader::startColumnChunk(const ChunkSource& source)
{
    // Equal pointers make the next nextValue() decode a batch, and with nothing left in the page
    // that batch starts from a page of the new chunk.
    next_ = batchEnd_ = nullptr;
    leftInPage_ = 0;
    try {
        pages_.startChunk(source);
    } catch (const ReadError& error) {
        throwInThisColumn(error);
    }
}

void ParquetColumnReader::printNextValue(std::FILE* stream)
{
    if (metaType_ == MetaType::Text)
        return;
    const Cell cell = nextValue();
    if (cell == missingCell(metaType_))
        std::fputs("NULL\t", stream);
    else if (type_ == Type::Boolean)
        std::fputs(keyOf(cell) ? "T \t" : "F \t", stream);
    else if (metaType_ == MetaType::Key)
        std::fprintf(stream, "%i \t", static_cast<std::int32_t>(keyOf(cell)));
    else
        std::fprintf(stream, type_ == Type::Float || type_ == Type::Double ? "%f \t" : "%.0f \t", floatOf(cell));
}

void ParquetColumnReader::nextBatch()
{
    try {
        // Dictionary pages, empty data pages and pages of other types leave the count at 0, so one
        // page may not be enough.
        while (leftInPage_ == 0)
            readPage();
        decodeBatch();
    } catch (const ReadError& error) {
        throwInThisColumn(error);
    }
}

void ParquetColumnReader::decodeBatch()
{
    const std::size_t count = std::min(leftInPage_, maxBatchValues);
    batch_.resize(count);
    levels_.resize(count);

    // The levels come first because they tell how many values are stored: for 1 0 1 1 0, three
    // cells are decoded to the front of the batch and then spread over five rows.
    const std::size_t present = levelDecoder_.decodeLevels(levels_);
    if (present > 0)
        decodeValues(std::span(batch_).first(present));
    if (present < count)
        spreadOverLevels(batch_, present);

    leftInPage_ -= count;
    next_ = batch_.data();
    batchEnd_ = next_ + count;
}

void ParquetColumnReader::decodeValues(std::span<Cell> cells)
{
    switch (encoding_) {
    case Encoding::Plain:
        batchStorage_.reset();
        return decodePlain(values_, cells, batchStorage_);
    case Encoding::PlainDictionary:
    case Encoding::RleDictionary:
        return decodeDictionaryIndices(cells);
    default:
        throwUnsupported("encoding " + nameOf(encoding_));
    }
}

void ParquetColumnReader::decodeDictionaryIndices(std::span<Cell> cells)
{
    // The bit width stands once, before the indices of a page. The decoder is therefore made with
    // the page's first batch that has a present value, and its later batches go on from there.
    if (!indexDecoder_) {
        const unsigned bitWidth = values_.takeByte();
        indexDecoder_.emplace(values_.rest(), bitWidth);
    }
    indices_.resize(cells.size());
    indexDecoder_->nextValues(indices_);

    const std::span<const Cell> dictionary = dictionary_;
    std::transform(indices_.begin(), indices_.end(), cells.begin(), [dictionary](std::uint32_t index) {
        if (index >= dictionary.size())
            throwDamagedPage();
        return dictionary[index];
    });
}

/// Moves the `present` values at the front of `cells` to their rows, from the back so that none is overwritten.
void ParquetColumnReader::spreadOverLevels(std::span<Cell> cells, std::size_t present) const
{
    const Cell missing = missingCell(metaType_);
    // With levels 1 0 1 0 and values a b, row 3 becomes missing, row 2 takes b, row 1 becomes
    // missing and row 0 takes a. If `present` were less than the number of levels other than 0, it
    // would wrap round.
    for (std::size_t row = cells.size(); row-- > 0;)
        cells[row] = levels_[row] != 0 ? cells[--present] : missing;
}

void ParquetColumnReader::readPage()
{
    const Page page = pages_.nextPage();
    switch (page.header.type) {
    case PageType::DictionaryPage:
        return readDictionaryPage(page);
    case PageType::DataPage:
        return startDataPage(page);
    case PageType::DataPageV2:
        return startDataPageV2(page);
    default:
        return;
    }
}

void ParquetColumnReader::readDictionaryPage(const Page& page)
{
    const DictionaryPageHeader& header = required(page.header.dictionary_page_header);
    if (header.encoding != Encoding::Plain && header.encoding != Encoding::PlainDictionary)
        throwUnsupported("dictionary encoding " + nameOf(header.encoding));
    loadDictionary(checkedSize(header.num_values),
                   pages_.decompress(page.body, checkedSize(page.header.uncompressed_page_size)));
}

void ParquetColumnReader::loadDictionary(std::size_t count, Bytes data)
{
    // Every entry takes a byte at least.
    if (count > data.size())
        throwDamagedPage();

    // Cells may point into their page, and these must outlast it.
    dictionaryPage_.clear();
    dictionaryPage_.append(data);
    PageCursor entries(dictionaryPage_.bytes());

    dictionary_.resize(count);
    dictionaryStorage_.reset();
    decodePlain(entries, dictionary_, dictionaryStorage_);
}

void ParquetColumnReader::startDataPage(const Page& page)
{
    const DataPageHeader& header = required(page.header.data_page_header);
    const std::size_t count = checkedSize(header.num_values);
    // leftInPage_ is still 0 here, so nextBatch() goes on to the next page.
    if (count == 0)
        return;

    PageCursor data(pages_.decompress(page.body, checkedSize(page.header.uncompressed_page_size)));
    if (optional_)
        levelDecoder_ = DefinitionLevelDecoder::takeFrom(data, header.definition_level_encoding, count);
    startValues(count, header.encoding, data.rest());
}

/// In a version-2 page the levels stand uncompressed before the values.
void ParquetColumnReader::startDataPageV2(const Page& page)
{
    const DataPageHeaderV2& header = required(page.header.data_page_header_v2);
    PageCursor body(page.body);
    body.take(checkedSize(header.repetition_levels_byte_length));
    const Bytes levels = body.take(checkedSize(header.definition_levels_byte_length));
    if (optional_)
        levelDecoder_ = DefinitionLevelDecoder(levels);

    Bytes values = body.rest();
    if (header.is_compressed.value_or(true)) {
        // The uncompressed size counts the levels too, although they are not compressed. A body of
        // 100 bytes with 10 of levels and an uncompressed size of 250 leaves 90 bytes that
        // decompress to 240. The check below keeps the unsigned difference from wrapping round.
        const std::size_t levelBytes = page.body.size() - values.size();
        const std::size_t pageBytes = checkedSize(page.header.uncompressed_page_size);
        if (pageBytes < levelBytes)
            throwDamagedPage();
        values = pages_.decompress(values, pageBytes - levelBytes);
    }
    startValues(checkedSize(header.num_values), header.encoding, values);
}

void ParquetColumnReader::startValues(std::size_t count, Encoding encoding, Bytes data)
{
    leftInPage_ = count;
    encoding_ = encoding;
    values_ = PageCursor(data);
    // Makes the next batch read the bit width of this page instead of going on in the indices of
    // the last one.
    indexDecoder_.reset();
}

void ParquetColumnReader::throwInThisColumn(const ReadError& error) const
{
    throw ReadError(std::string(error.what()) + " in column " + name_);
}

} // namespace parquet
