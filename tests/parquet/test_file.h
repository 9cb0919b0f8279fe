#pragma once

#include "parquet/format/metadata.h"

// Parquet files that no writer would make to order: rare in their form, or damaged.

/// The bytes that pairs of hexadecimal digits spell; blanks are ignored.
std::string fromHex(const char* digits);

template <typename Struct>
std::string encoded(const Struct& structure)
{
    parquet::ThriftMemoryBuffer buffer;
    structure.write(buffer);
    return std::string(parquet::charsOf(buffer.unread()));
}

/// Its header's sizes are those of the body, as long as a test leaves them alone.
struct TestPage {
    parquet::PageHeader header;
    std::string body;

    /// Takes `compressed` for the compressed form of the body.
    TestPage storedAs(const std::string& compressed) const;
};

TestPage dataPage(int count, const std::string& body, parquet::Encoding encoding = parquet::Encoding::Plain);
TestPage dataPageV2(int count, const std::string& levels, const std::string& values);
TestPage dictionaryPage(int count, const std::string& body);

/// A file of one column, named "c".
class TestFile {
public:
    explicit TestFile(parquet::Type type,
                      parquet::FieldRepetitionType repetition = parquet::FieldRepetitionType::Required);

    TestFile& addRowGroup(std::int64_t rows, const std::vector<TestPage>& pages,
                          parquet::CompressionCodec codec = parquet::CompressionCodec::Uncompressed);
    /// Changes the footer.
    TestFile& with(const std::function<void(parquet::FileMetaData&)>& change);

    std::string bytes() const;

private:
    std::string data_ = "PAR1";
    parquet::FileMetaData metaData_;
};
