/*
 * Exercises the reading and editing of XML as plain text, without building a tree. Searches return
 * elements whose parts are compared with the source, takeTag moves a view forward through the
 * markup, and XmlEdits gathers changes against the original text and applies them in result(). The
 * escaping functions and the conversion of UTF-16 parts to UTF-8, whole or in pieces, are checked
 * with exact bytes.
 */
#include "common/zip/package_xml.h"

#include <gtest/gtest.h>

namespace {

TEST(PackageXml, FindsElementsAndAttributesHoweverTheyAreSpelled)
{
    // The first three "<a>" stand in a processing instruction, a comment and CDATA, and "ab"
    // merely begins like the name. In the real tag, the quoted value of note holds ">" and ends in
    // "/", neither of which may end the tag.
    const std::string xml = "<?pi <a>?><!-- <a> --><![CDATA[<a>]]><ab/>"
                            "<x:a xmlns:id='n' note='a > b/' r:id = \"R&amp;&#x31;\"\n><x:a>inner</x:a><b/></x:a >";
    const std::optional<XmlElement> element = findElement(xml, "a");

    ASSERT_TRUE(element);
    EXPECT_EQ(element->tag.prefix(), "x:");
    // The namespace declaration xmlns:id is passed over in favour of r:id, whose value is
    // unescaped: "&amp;" gives "&" and "&#x31;" gives "1".
    EXPECT_EQ(element->tag.attribute("id"), "R&1");
    EXPECT_EQ(element->tag.rawAttribute("note"), "a > b/");
    // "ote" is the tail of "note"; a plain search for the text would find it.
    EXPECT_EQ(element->tag.rawAttribute("ote"), std::nullopt);
    EXPECT_EQ(element->content, "<x:a>inner</x:a><b/>");
    EXPECT_EQ(topElements(element->content).size(), 2U);
    // The name is given without a prefix, so "y:a" finds nothing. An element that is never closed
    // is not found either.
    EXPECT_FALSE(findElement(xml, "y:a"));
    EXPECT_FALSE(findElement("<a><b/>", "a"));
}

TEST(PackageXml, StopsAtMarkupThatIsCutOff)
{
    for (const std::string cut : {"<", "<a b='>", "<!-", "<!-- <a>", "<![CDATA[<a>"}) {
        const std::string xml = "text<!-- -->" + cut;
        std::string_view rest = xml;
        EXPECT_FALSE(takeTag(rest));
        // The text and the finished comment are consumed, but the view stops at the start of the
        // unfinished markup.
        EXPECT_EQ(rest, cut);
    }
}

TEST(PackageXml, EditsLeaveEveryOtherByteAlone)
{
    const std::string xml = "<r> <list n='0' /> <old k='1'/><bare></bare></r>";
    const XmlElement list = *findElement(xml, "list");
    const XmlElement old = *findElement(xml, "old");

    // The edits are made out of document order. The attribute set on the removed element vanishes
    // with it, while the insertion before it stays. Appending to the empty element "<list n='0'
    // />" turns it into a start and an end tag.
    XmlEdits edits(xml);
    edits.setAttribute(findElement(xml, "bare")->tag, "q", "\"<");
    edits.remove(old.text);
    edits.setAttribute(old.tag, "k", "void");
    edits.insertBefore(old.text, "<new/>");
    edits.append(list, "<item/>");
    edits.setAttribute(list.tag, "n", "1");
    EXPECT_EQ(edits.result(), "<r> <list n=\"1\" ><item/></list> <new/><bare q=\"&quot;&lt;\"></bare></r>");
}

TEST(PackageXml, EscapesWhatWouldBreakADocument)
{
    // ">" is escaped only where it would complete "]]>". The control character, U+FFFF and the
    // encoded surrogate are dropped, since XML does not allow them.
    EXPECT_EQ(escapeXmlText("a<b>&\"]]>\n\x01\xEF\xBF\xBF\xED\xA0\x80é"), "a&lt;b>&amp;\"]]&gt;\né");
    // A literal tab in an attribute would be read back as a space, so it is written as a character
    // reference.
    EXPECT_EQ(escapeXmlAttribute("\"'<\t"), "&quot;'&lt;&#9;");
    // Text is unescaped once: "&amp;lt;" gives "&lt;", not "<". References that are unknown, empty
    // or lack the semicolon stay as they are.
    EXPECT_EQ(unescapeXmlText("&amp;lt; &apos;&#233;&#x1F600; &x; &#; & &gt"), "&lt; 'é😀 &x; &#; & &gt");
}

} // namespace

namespace {

std::string utf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t unit : text) {
        // For "ö", 0x00F6, the bytes are 00 F6 in big-endian order and F6 00 in little-endian
        // order.
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST(PackageXml, ReadsPartsInUtf16AsUtf8)
{
    const std::u16string text = u"<?xml version='1.0' encoding='UTF-16' standalone='yes'?><t>Größe 😀</t>";
    const std::string utf8 = "<?xml version='1.0' encoding='UTF-8' standalone='yes'?><t>Größe 😀</t>";
    for (const bool bigEndian : {true, false}) {
        // Without a mark the byte order has to be told from the text itself; with one, the mark
        // must not appear in the result.
        for (const std::u16string_view mark : {u"", u"\uFEFF"}) {
            const std::string bytes = utf16(std::u16string(mark) + text, bigEndian);
            EXPECT_EQ(partEncodingOf(bytes),
                      bigEndian ? PartEncoding::Utf16BigEndian : PartEncoding::Utf16LittleEndian);
            EXPECT_EQ(partTextInUtf8(bytes), utf8);
            // Pieces may end inside a character.
            std::string pieces;
            Utf16PartDecoder decoder(partEncodingOf(bytes));
            // Steps of three bytes cut through two-byte units and through the surrogate pair of
            // the emoji, so the decoder has to carry the remainder over to the next call.
            for (std::size_t at = 0; at < bytes.size(); at += 3)
                decoder.decode(std::string_view(bytes).substr(at, 3), pieces);
            decoder.finish(pieces);
            EXPECT_EQ(pieces, partTextInUtf8(bytes));
        }
    }
    // A UTF-8 mark is kept, and a declaration that says UTF-16 does not outweigh bytes that are
    // plainly not UTF-16.
    for (const std::string plain : {"\xEF\xBB\xBF<a/>", "<?xml version='1.0' encoding='UTF-16'?><a/>", "", "<"}) {
        EXPECT_EQ(partEncodingOf(plain), PartEncoding::Utf8);
        EXPECT_EQ(partTextInUtf8(plain), plain);
    }
}

} // namespace
