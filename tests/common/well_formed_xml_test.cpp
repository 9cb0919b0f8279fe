#include "common/zip/well_formed_xml.h"
#include "tests/support/memory_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

TEST(WellFormedXml, TakesWhatAnOfficeProgramTakes)
{
    for (const char* xml :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:document xmlns:w=\"urn:w\" a=\"1\" "
          "b='2'><w:p/>"
          "<!-- note --><w:t xml:space=\"preserve\"> K\xC3\xB6ln &amp; \xF0\x9F\x98\x80 </w:t><![CDATA[<x>]]>"
          "</w:document>\n",
          "\xEF\xBB\xBF<a/>", "<a xmlns:w=\"http://user@[::1]:8080/p?q#f\"><w:b w:c=\"&#x1F600;\"/></a>",
          "<!-- before --><a>\t</a><?pi a=\"after\"?>"}) {
        const std::optional<MalformedXml> found = findMalformedXml(xml);
        EXPECT_FALSE(found) << xml << ": " << found->describe().toStdString();
    }
}

TEST(WellFormedXml, FindsWhatDamageLeaves)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<a><b></a>", "an end tag that matches no start tag, line 1, column "},
        {"<a></b>", "an end tag that matches no start tag"},
        {"<a></a></a>", "an end tag that matches no start tag"},
        {"<a><b>", "the document ends inside an element"},
        // Elements of these names hold markup in XML, as any other: it is checked.
        {"<a><script><b></script></a>", "an end tag that matches no start tag"},
        {"<a><PRE></a></PRE></a>", "an end tag that matches no start tag"},
        {"<a><b", "Error: "},
        {"<a b=\"1\" b=\"2\"/>", "an attribute given twice"},
        {"<a x=1/>", "Error: Quote or DoubleQuote expected"},
        {"<a>&unknown;</a>", "Error: Unknown character entity"},
        // What a forgiving reader lets pass.
        {"<a>&nbsp;</a>", "Error: Unknown character entity"},
        {"<a>&AMP;</a>", "Error: Unknown character entity"},
        {"<a>&#0;</a>", "Error: Unknown character entity"},
        {"<a b=\"<\"/>", "Error: Quote or DoubleQuote expected"},
        {"<a b=\"1\"c=\"2\"/>", "Error: Invalid char at tag end"},
        {"<w:a/>", "an element prefix that is not declared"},
        {"<a w:b=\"1\"/>", "an attribute prefix that is not declared"},
        {"<a xmlns:w=\"urn:w\" xmlns:v=\"urn:w\" w:b=\"1\" v:b=\"2\"/>", "an attribute given twice"},
        {"<a xmlns:w=\"http://schemas:.example.org/\"/>", "a namespace name that is no URI"},
        {"<a xmlns=\"http://example.org/a]b\"/>", "a namespace name that is no URI"},
        {"<1a/>", "an element name that is no name"},
        {"<?xmlversion=\"1.0\"?><a/>", "Error: Invalid char in tag name"},
        {"<a/><b/>", "a second root element"},
        {"<a/>text", "text outside the root element"},
        {"", "Error: No XML/JSON data"},
        {"<!-- only a comment -->", "no root element"},
        {"<!DOCTYPE a><a/>", "a document type declaration"},
        {"<a/><?xml version=\"1.0\"?>", "an XML declaration that is not at the start"},
        {std::string("<a>\x01</a>"), "a byte that is no UTF-8 text of XML at offset 3"},
        {std::string("<a>\xC3(</a>"), "at offset 4"},
        {std::string("<a>\xED\xA0\x80</a>"), "at offset 4"},
        {std::string("<a>\xC0\xAF</a>"), "at offset 3"},
        {std::string("<a/>\xE2\x82"), "at offset 6"},
    };
    for (const auto& [xml, reason] : cases) {
        const std::optional<MalformedXml> found = findMalformedXml(xml);
        ASSERT_TRUE(found) << xml;
        EXPECT_THAT(found->describe().toStdString(), testing::HasSubstr(reason)) << xml;
    }
}

TEST(WellFormedXml, ReadsDocumentsInUtf16)
{
    const auto bigEndian = [](std::u16string_view text) {
        std::string bytes;
        for (const char16_t unit : text)
            bytes += std::string{static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
        return bytes;
    };
    const std::u16string sound = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a b=\"K\u00F6ln \U0001F600\"/>";
    for (const std::string& bytes : {bigEndian(sound), bigEndian(u"\uFEFF" + sound)}) {
        MemoryInput input(bytes, 3);
        const std::optional<MalformedXml> found = findMalformedXml(input);
        EXPECT_FALSE(found) << found->describe().toStdString();
    }
    MemoryInput damaged(bigEndian(u"<a><b></a>"), 3);
    const std::optional<MalformedXml> found = findMalformedXml(damaged);
    ASSERT_TRUE(found);
    EXPECT_THAT(found->describe().toStdString(), testing::HasSubstr("an end tag that matches no start tag"));
}

TEST(WellFormedXml, ReadsAnInputOfAnySizeInPieces)
{
    std::string xml = "<root>";
    for (int i = 0; i < 100'000; ++i)
        xml += "<row r=\"" + std::to_string(i) + "\"><c>1</c></row>";
    MemoryInput sound(xml + "</root>", 1000);
    EXPECT_FALSE(findMalformedXml(sound));
    MemoryInput cut(xml + "</roo", 1000);
    EXPECT_TRUE(findMalformedXml(cut));
}

} // namespace
