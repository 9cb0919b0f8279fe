/*
 * Puts together Parquet files in memory from pages whose headers and bodies a test chooses. Adding
 * a row group appends the pages to the data and describes them in the footer's structure, which is
 * encoded when the bytes are asked for. Changes to the footer therefore apply to what has been
 * added up to then.
 */
#include "test_file.h"

#include <varnoque/cell.h>

using namespace parquet;

namespace {

TestPage pageOf(PageType type, const std::string& body)
{
    const auto size = static_cast<std::int32_t>(body.size());
    return {{type, size, size}, body};
}

} // namespace

std::string fromHex(const char* digits)
{
    return QByteArray::fromHex(digits).toStdString();
}

// The uncompressed size stays that of the original body, so a reader can still learn how much the
// stored bytes unfold to.
TestPage TestPage::storedAs(const std::string& compressed) const
{
    TestPage page{header, compressed};
    page.header.compressed_page_size = static_cast<std::int32_t>(compressed.size());
    return page;
}

TestPage dataPage(int count, const std::string& body, Encoding encoding)
{
    TestPage page = pageOf(PageType::DataPage, body);
    page.header.data_page_header = {count, encoding, Encoding::Rle, Encoding::Rle};
    return page;
}

TestPage dataPageV2(int count, const std::string& levels, const std::string& values)
{
    // In this form the levels stand before the values without a length of their own; the header
    // gives it.
    TestPage page = pageOf(PageType::DataPageV2, levels + values);
    page.header.data_page_header_v2 = {.num_values = count,
                                       .definition_levels_byte_length = static_cast<std::int32_t>(levels.size())};
    return page;
}

TestPage dictionaryPage(int count, const std::string& body)
{
    TestPage page = pageOf(PageType::DictionaryPage, body);
    page.header.dictionary_page_header = {count, Encoding::Plain};
    return page;
}

TestFile::TestFile(Type type, FieldRepetitionType repetition)
{
    // The root comes first and the column last, which addRowGroup relies on when it takes back()
    // for the type.
    metaData_.schema = {{.name = "root", .num_children = 1},
                        {.type = type, .repetition_type = repetition, .name = "c"}};
}

TestFile& TestFile::addRowGroup(std::int64_t rows, const std::vector<TestPage>& pages, CompressionCodec codec)
{
    // The offset must be taken before the pages are appended. For the first row group it is 4,
    // just after the opening "PAR1".
    const ColumnMetaData chunk{
        .type = physicalTypeOf(metaData_.schema.back()), .codec = codec, .data_page_offset = std::ssize(data_)};
    metaData_.row_groups.push_back({.columns = {{.meta_data = chunk}}, .num_rows = rows});
    metaData_.num_rows += rows;
    for (const TestPage& page : pages)
        data_ += encoded(page.header) + page.body;
    return *this;
}

TestFile& TestFile::with(const std::function<void(FileMetaData&)>& change)
{
    change(metaData_);
    return *this;
}

std::string TestFile::bytes() const
{
    const std::string footer = encoded(metaData_);
    std::string length(sizeof(std::uint32_t), '\0');
    storeUnaligned(length.data(), static_cast<std::uint32_t>(footer.size()));
    return data_ + footer + length + "PAR1";
}
