/*
 * Checks the compact Thrift encoding against bytes spelt out in hexadecimal, in both directions,
 * and against damaged input. A small structure with chosen field ids stands in where the Parquet
 * ones do not reach a case. Reading goes through one helper, which also demands that no byte is
 * left over.
 */
#include "parquet/format/thrift_struct.h"
#include "test_file.h"

#include <gtest/gtest.h>

using namespace parquet;

namespace {

template <typename Struct>
Struct decoded(const std::string& bytes)
{
    ThriftMemoryBuffer buffer;
    buffer.write(bytesOf(bytes));
    ThriftCompactProtocol protocol(buffer);
    Struct structure;
    thriftRead(protocol, structure);
    EXPECT_TRUE(buffer.unread().empty());
    return structure;
}

// Number and flag are required, the texts optional. The step from id 3 to 19 is 16, one more than
// the short form of a field header can hold.
struct Sample {
    std::int64_t number = 0;
    bool flag = true;
    std::optional<std::vector<std::string>> texts;

    static void fields(auto& self, auto&& field)
    {
        field(2, self.number);
        field(3, self.flag);
        field(19, self.texts);
    }
};

TEST(Thrift, PageHeaderHasItsKnownForm)
{
    // Numbers are zigzag varints: C8 01 is 200 and means 100, 78 is 120 and means 60. The absent
    // fourth field makes the next header 2C, a step of two to a structure.
    const std::string bytes = fromHex("15 00 15 C8 01 15 78 2C 15 14 15 00 15 06 15 08 00 00");
    const DataPageHeader data{10, Encoding::Plain, Encoding::Rle, Encoding::BitPacked};
    EXPECT_EQ(encoded(PageHeader{PageType::DataPage, 100, 60, {}, data}), bytes);
    EXPECT_EQ(encoded(decoded<PageHeader>(bytes)), bytes);
}

TEST(Thrift, WideGapsAndLongListsTakeTheLongForms)
{
    ThriftMemoryBuffer buffer;
    ThriftCompactProtocol protocol(buffer);
    thriftWrite(protocol, Sample{.number = INT64_MIN, .flag = false, .texts = std::vector<std::string>(15)});

    // The smallest number becomes 64 set bits, in ten bytes. 12 is the flag, whose value false
    // lies in the header itself. 09 26 gives id 19 in full, and F8 0F a list of 15 texts. Each
    // empty text is one zero byte, and one more ends the structure.
    const std::string bytes = fromHex("26 FFFFFFFFFFFFFFFFFF01  12  09 26 F8 0F") + std::string(15 + 1, '\0');
    EXPECT_EQ(charsOf(buffer.unread()), bytes);
    const auto sample = decoded<Sample>(bytes);
    EXPECT_EQ(sample.number, INT64_MIN);
    EXPECT_FALSE(sample.flag);
    EXPECT_EQ(sample.texts.value().size(), 15u);
}

TEST(Thrift, FieldsOfAnotherIdOrTypeAreSkipped)
{
    const auto sample = decoded<Sample>(fromHex("1C 19 2C 11 00 13 07 00 00"      // 1: a structure with a list of them
                                                "16 0A  11"                       // 2 and 3, as listed
                                                "1B 01 87 01 41 0000000000000000" // 4: a map of a text to a double
                                                "1B 00  1A 21 01 02"              // 5: an empty map; 6: a set of bools
                                                "D4 02  00"));                    // 19, but a number
    // 0A is 10 and means 5. The final D4 steps 13 on from id 6 to 19 but announces a number, so
    // the texts stay absent.
    EXPECT_EQ(sample.number, 5);
    EXPECT_TRUE(sample.flag);
    EXPECT_FALSE(sample.texts);
}

TEST(Thrift, DamageIsRefused)
{
    // Sound input would be 26 0A 11 00. FFFFFFFF07 is 2147483647, a length that must be refused
    // before anything of that size is reserved or looped over. The two nested cases need a limit
    // on depth, or a million levels would exhaust the stack.
    const std::pair<const char*, std::string> cases[] = {
        {"required field absent", fromHex("26 0A 00")},
        {"required field of another type", fromHex("25 0A 11 00")},
        {"no end", fromHex("26 0A 11")},
        {"number of eleven bytes", fromHex("26 80808080808080808080 00 11 00")},
        {"unknown type", fromHex("1D 16 0A 11 00")},
        {"text beyond the end", fromHex("18 FFFFFFFF07")},
        {"list beyond the end", fromHex("09 26 F8 FFFFFFFF07")},
        {"countless elements without a type", fromHex("19 F0 FFFFFFFF07 16 0A 11 00")},
        {"structures nested without end", std::string(1'000'000, '\x1C')},
        {"lists nested without end", std::string(1'000'000, '\x19')},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_THROW(decoded<Sample>(bytes), ThriftError) << name;
}

TEST(Thrift, MessagesMapsAndDoublesComeBack)
{
    ThriftMemoryBuffer buffer;
    ThriftCompactProtocol protocol(buffer);
    protocol.writeMessageBegin({"hi", 2, 300});
    protocol.writeMapBegin({ThriftType::Bool, ThriftType::Double, 1});
    protocol.writeBool(false);
    protocol.writeDouble(-2.5);
    // In 41 the type 2 stands above the version 1, and AC02 is 300. 17 joins the types of key and
    // value. Outside a structure's field a bool takes a byte of its own, here 02 for false.
    EXPECT_EQ(charsOf(buffer.unread()), fromHex("82 41 AC02 02 6869  01 17  02  00000000000004C0"));

    const MessageHeader message = protocol.readMessageBegin();
    EXPECT_EQ(std::tie(message.name, message.type, message.sequenceId), std::tuple("hi", 2, 300u));
    EXPECT_EQ(protocol.readMapBegin().valueType, ThriftType::Double);
    EXPECT_FALSE(protocol.readBool());
    EXPECT_EQ(protocol.readDouble(), -2.5);
}

} // namespace
