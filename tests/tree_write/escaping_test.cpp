#include "tree_write/format/escaping.h"

#include <gtest/gtest.h>

using namespace tree_write;

namespace {

// No reader delivers such texts from a well-formed file, so they are tried on the functions themselves.
TEST(Escaping, ZerosAndSurrogatesWithoutPartnerGiveValidUtf8)
{
    const std::u16string text{0, 0xDE00, 0xD83D, u'a', 0xD83D, 0xDE00, 0xD83D};
    std::string out(text.size() * maxEscapeBytes, ' ');

    char* end = escapeJSONText(Utf16View(text), out.data());
    EXPECT_EQ(std::string(out.data(), end), "\\u0000\\ude00\\ud83da😀\\ud83d");

    const EscapedXML escaped = escapeXMLAttribute(Utf16View(text), out.data());
    EXPECT_EQ(std::string(out.data(), escaped.end), "\uFFFD\uFFFD\uFFFDa😀\uFFFD");
    EXPECT_TRUE(escaped.replaced);
}

} // namespace
