#pragma once

#include "parquet/format/level_decoder.h"
#include "parquet/format/page_reader.h"

#include <varnoque/cell.h>

#include <cstdio>

namespace parquet {

/// Hands out the values of one column as cells. Throws ReadError, after which it is of no further use.
///
/// A page is decoded a batch at a time, so that the cells are still in the cache when they are used and no memory
/// depends on the number of values that a page claims.
class ParquetColumnReader {
public:
    ParquetColumnReader(const SchemaElement& element, MetaType metaType);
    virtual ~ParquetColumnReader() = default;
    Q_DISABLE_COPY_MOVE(ParquetColumnReader)

    const std::string& name() const { return name_; }
    MetaType metaType() const { return metaType_; }
    /// Whether a key cell was made of an integer that a key cannot hold.
    bool changedIntegers() const { return changedIntegers_; }

    void startColumnChunk(const ChunkSource& source);

    /// Valid until the next call.
    Cell nextValue()
    {
        if (next_ == batchEnd_) [[unlikely]]
            nextBatch();
        return *next_++;
    }

    /// For debugging: prints the next value and a tab. Does nothing in a column of texts.
    void printNextValue(std::FILE* stream = stdout);

protected:
    /// Takes one PLAIN value from `data` for each of `cells`, which may point into the page or into `storage`.
    virtual void decodePlain(PageCursor& data, std::span<Cell> cells, RowBuffer& storage) = 0;
    virtual void loadDictionary(std::size_t count, Bytes data);

    bool changedIntegers_ = false;

private:
    void nextBatch();
    void decodeBatch();
    void decodeValues(std::span<Cell> cells);
    void decodeDictionaryIndices(std::span<Cell> cells);
    void spreadOverLevels(std::span<Cell> cells, std::size_t present) const;

    void readPage();
    void readDictionaryPage(const Page& page);
    void startDataPage(const Page& page);
    void startDataPageV2(const Page& page);
    void startValues(std::size_t count, Encoding encoding, Bytes data);
    [[noreturn]] void throwInThisColumn(const ReadError& error) const;

    const Cell* next_ = nullptr;
    const Cell* batchEnd_ = nullptr;
    std::vector<Cell> batch_;
    std::vector<std::uint32_t> levels_;
    std::vector<std::uint32_t> indices_;
    RowBuffer batchStorage_;

    PageReader pages_;
    std::size_t leftInPage_ = 0; ///< values that no batch has taken yet, missing ones included
    Encoding encoding_ = Encoding::Plain;
    DefinitionLevelDecoder levelDecoder_;
    PageCursor values_;
    std::optional<RleBitPackedDecoder> indexDecoder_;

    std::vector<Cell> dictionary_;
    ByteBuffer dictionaryPage_;
    RowBuffer dictionaryStorage_;

    std::string name_;
    Type type_;
    MetaType metaType_;
    bool optional_;
};

} // namespace parquet
