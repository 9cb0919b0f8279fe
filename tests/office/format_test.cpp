/*
 * Tests the text functions beneath the Office writers directly, without packages or graphs. The
 * chart tests follow the path of a chart part: withChartPrefix brings it into the prefixed form,
 * scanChartPart finds the tags and their axes, the test fills in columns and values as a writer
 * would, and rewriteChartPart puts out the new text. Offsets in a tag refer to the text that was
 * scanned, so the same text must be passed on for rewriting. The other tests cover markers,
 * escaping, picture links, and table widths and styles.
 */
#include "office/format/chart_tags.h"
#include "office/format/doc_table.h"
#include "office/format/doc_text.h"
#include "office/format/marker_pass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace office;

namespace {

/// Replaces each marker by its index in brackets.
std::string replaced(std::string_view text, const std::vector<std::string>& markers)
{
    MarkerHeap heap(static_cast<int>(markers.size()));
    std::string out;
    const Status status = replaceMarkers(
        text, markers, heap,
        [&](int marker, std::size_t position, std::size_t) {
            // Text is copied up to cut and goes on at resume. For "%a%" at position 0 these are 0
            // and 3, so the marker itself drops out and the bracketed index takes its place.
            return MarkerUse{.cut = position,
                             .resume = position + markers[static_cast<std::size_t>(marker)].size(),
                             .text = "[" + std::to_string(marker) + "]"};
        },
        [&](std::string_view bytes) {
            // The output comes in pieces, so they are appended; a status other than Ok is how a
            // sink would report a failed write.
            out.append(bytes);
            return Status::Ok;
        });
    EXPECT_FALSE(failed(status));
    return out;
}

TEST(MarkerPass, ReplacesEveryOccurrenceInTextOrder)
{
    EXPECT_EQ(replaced("no marker here", {"%a%", "%b%"}), "no marker here");
    // The empty marker must match nowhere, and "%c%" is simply absent; neither may disturb the
    // others or shift their indexes.
    EXPECT_EQ(replaced("%a%x%b%%a%%a%y%b%", {"%a%", "%b%", "", "%c%"}), "[0]x[1][0][0]y[1]");
    // Where two occurrences overlap, the second is looked for again after the first.
    EXPECT_EQ(replaced("%a%b%", {"%a%", "%b%", "a%b"}), "[0]b%");
    // The search goes on behind a replaced marker: the matches are at 0 and 2, and the one at 1 is
    // not used.
    EXPECT_EQ(replaced("aaaa", {"aa"}), "[0][0]");
}

TEST(MarkerHeap, GivesTheSmallestPositionFirst)
{
    MarkerHeap heap(5);
    for (const auto& [position, marker] :
         std::vector<std::pair<std::size_t, int>>{{9, 0}, {3, 1}, {7, 2}, {3, 3}, {1, 4}})
        heap.add(position, marker);
    // Entries are added in no order, and sort() comes before the first look at the top.
    heap.sort();
    // The top is position 1 of marker 4. Replaced by 8, it has to sink below 3, 3 and 7, as when a
    // marker's next occurrence lies further on.
    heap.replaceTop(8, 4);
    std::vector<std::size_t> order;
    for (; !heap.empty(); heap.pop())
        order.push_back(heap.topPosition());
    EXPECT_EQ(order, (std::vector<std::size_t>{3, 3, 7, 8, 9}));
}

TEST(ChartValues, CountAsNumbersWhenWholeAndADigitFollowsSignAndLeadingZero)
{
    // Plain zeros count as text: "0", "-0.000" and "0e3" are in the second list, while "-0.5",
    // "007" and ".25" are numbers.
    for (const char* number : {"12", "-0.5", ".25", "007", "+1", "5.", "1.5e-3", "2E+10"})
        EXPECT_FALSE(isNotNumber(number)) << number;
    // Blanks, "0x10" and "inf" are here because strtod would accept them; a number with something
    // behind it, such as "12%" or "1e", is text as well.
    for (const char* text : {"abc", "",    "-",  "0",   "-0.000", "0,5",  "0e3", "n/a", "3abc", "2024-01-31",
                             "1,5", "12%", "1e", "1e+", ".",      "-.e1", " 1",  "1 ",  "0x10", "inf"})
        EXPECT_TRUE(isNotNumber(text)) << text;
}

TEST(ChartTags, AreFoundInTheirSeriesWithTheTypeOfTheChartAroundThem)
{
    // Of six bracketed texts two become tags. The one in the title stands in no series, and "a<b"
    // has a series without values: both are dropped with a warning. "OrskDataNone" has no blank
    // after the keyword and is passed over silently. Upper or lower case of the keyword does not
    // matter.
    const std::string part =
        "<c:plotArea><c:title>[[OrskData R&amp;D]]</c:title><c:barChart><c:ser>[[OrskDataNone]]</c:ser></c:barChart>"
        "<c:lineChart><c:ser><c:tx><c:v>[[ORSKDATA  Sales ]]</c:v></c:tx><c:cat><c:strRef>r</c:strRef></c:cat>"
        "<c:val><c:numRef>n</c:numRef></c:val></c:ser><c:ser>[[OrskData a&lt;b]]<c:cat/></c:ser></c:lineChart>"
        "<c:bubbleChart><c:ser>[[orskdata "
        "Größe]]<c:xVal><c:numRef>x</c:numRef></c:xVal><c:yVal>y</c:yVal><c:bubbleSize>s"
        "</c:bubbleSize></c:ser></c:bubbleChart></c:plotArea>";
    std::vector<ChartTag> tags;
    std::vector<std::string> dropped;
    scanChartPart("xl/charts/chart1.xml", part, tags, [&](const char* problem, const QString& text) {
        dropped.push_back(problem + (" " + text.toStdString()));
    });
    // The warnings show a tag as the chart shows it, not as its XML stores it.
    EXPECT_EQ(dropped, (std::vector<std::string>{"chart type [[OrskData R&D]]", "y-Axis [[OrskData a<b]]"}));
    // An ASSERT, because the lines below index into the vector.
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(tags[0].name, "Sales");
    EXPECT_EQ(tags[0].type, 2);
    // Only the categories were a strRef, so only axis 0 is not numeric; axes that the chart lacks
    // keep true.
    EXPECT_EQ(tags[0].numeric, (std::array<bool, axisCount>{false, true, true, true, true}));
    // An axis that the chart has starts at pin 0, one that it lacks is marked by -1. The bubble
    // chart below has three axes: x, y and size.
    EXPECT_EQ(tags[0].pinIdx, (std::array<int, axisCount>{0, 0, -1, -1, -1}));
    // The range covers the brackets and the blanks inside them, so cutting it out leaves nothing
    // of the tag.
    EXPECT_EQ(part.substr(tags[0].tagOffset, tags[0].tagLength), "[[ORSKDATA  Sales ]]");
    EXPECT_EQ(tags[1].name, "Größe");
    EXPECT_EQ(tags[1].type, 13);
    EXPECT_EQ(tags[1].numeric[0], true);
    EXPECT_EQ(tags[1].pinIdx, (std::array<int, axisCount>{0, 0, 0, -1, -1}));
}

// Libraries such as openpyxl write charts in the default namespace; Office programs give them the prefix c.
TEST(ChartTags, AreFoundInChartsWrittenWithoutPrefix)
{
    const std::string ns = "http://schemas.openxmlformats.org/drawingml/2006/chart";
    const std::string part = "<?xml version=\"1.0\"?>\n<!-- <by code> --><chartSpace xmlns='" + ns +
                             "' xmlns:a=\"m\"><chart><barChart><ser><tx><v>[[OrskData S]]</v></tx><spPr><a:ln w=\"1\"/>"
                             "</spPr><val><numRef><f>a&gt;b</f></numRef></val></ser></barChart></chart></chartSpace>";
    const std::optional<std::string> prefixed = withChartPrefix(part);
    // Without a result the dereference below would be undefined, so the test has to stop here.
    ASSERT_TRUE(prefixed);
    // The default declaration becomes xmlns:c with its quotes kept. Names that have a prefix, such
    // as a:ln, the tag-like text in the comment and the entity in the formula stay untouched.
    EXPECT_EQ(*prefixed, "<?xml version=\"1.0\"?>\n<!-- <by code> --><c:chartSpace xmlns:c='" + ns +
                             "' xmlns:a=\"m\"><c:chart><c:barChart><c:ser><c:tx><c:v>[[OrskData S]]</c:v></c:tx>"
                             "<c:spPr><a:ln w=\"1\"/></c:spPr><c:val><c:numRef><c:f>a&gt;b</c:f></c:numRef></c:val>"
                             "</c:ser></c:barChart></c:chart></c:chartSpace>");
    std::vector<ChartTag> tags;
    scanChartPart("c.xml", *prefixed, tags, [](const char*, const QString&) { FAIL(); });
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0].pinIdx, (std::array<int, axisCount>{0, 0, -1, -1, -1}));

    // Where the elements without a prefix might not all be chart elements, or c is taken, the part stays as it is.
    for (const std::string& other :
         {"<c:chartSpace xmlns:c=\"" + ns + "\"><c:chart/></c:chartSpace>", std::string("<chartSpace xmlns=\"x\"/>"),
          "<chartSpace xmlns=\"" + ns + "\"><chart><x xmlns=\"y\"/></chart></chartSpace>",
          "<chartSpace xmlns=\"" + ns + "\" xmlns:c=\"y\"><chart/></chartSpace>"})
        EXPECT_FALSE(withChartPrefix(other)) << other;
}

TEST(ChartTags, GiveASeriesTheCategoriesAndSizesItLacksInTheirPlace)
{
    // The first series lacks categories, and the bubble series lacks both its x values and its
    // sizes. The second series has no tag, so it must come through unchanged.
    const std::string part =
        "<c:barChart><c:ser><c:tx>[[OrskData Bare]]</c:tx><c:val><c:numRef>v</c:numRef></c:val></c:ser>"
        "<c:ser><c:cat><c:numRef>c</c:numRef></c:cat><c:val/></c:ser>"
        // The tag stands behind the categories: they are the series' own, and no second element is made.
        "<c:ser><c:cat><c:strRef><c:v>[[OrskData Behind]]</c:v></c:strRef></c:cat><c:val>v</c:val></c:ser></c:barChart>"
        "<c:bubbleChart><c:ser><c:tx>[[OrskData Bubble]]</c:tx><c:yVal>y</c:yVal><c:bubble3D val=\"0\"/></c:ser>"
        "</c:bubbleChart>";
    std::vector<ChartTag> tags;
    scanChartPart("c.xml", part, tags, [](const char*, const QString&) { FAIL(); });
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[0].pinIdx, (std::array<int, axisCount>{0, 0, -1, -1, -1}));
    // The other series of the chart have numbers as categories.
    EXPECT_TRUE(tags[0].numeric[0]);
    // The tag stands behind the start of the categories, so axis 0 gets -1 and only the values can
    // be bound.
    EXPECT_EQ(tags[1].pinIdx, (std::array<int, axisCount>{-1, 0, -1, -1, -1}));
    EXPECT_EQ(tags[2].pinIdx, (std::array<int, axisCount>{0, 0, 0, -1, -1}));

    // All three tags get the same columns and values, although not all have the axes for them. The
    // written text shows that the surplus is ignored: the second tag writes no "7", and neither
    // bar series writes a "9".
    for (ChartTag& tag : tags) {
        tag.columnIndex = {0, 1, 2, -1, -1};
        tag.values = {TextList{"7"}, TextList{"8"}, TextList{"9"}, {}, {}};
    }
    std::string written;
    ASSERT_FALSE(failed(rewriteChartPart(part, {&tags[0], &tags[1], &tags[2]}, [&](std::string_view bytes) {
        written.append(bytes);
        return Status::Ok;
    })));
    // Builds the literal expected for an axis with a single point; kind is "num" or "str", as in
    // numLit and strLit.
    const auto points = [](const char* element, const char* kind, const char* value) {
        return std::string("<c:") + element + "><c:" + kind + "Lit><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>" +
               value + "</c:v></c:pt></c:" + kind + "Lit></c:" + element + ">";
    };
    // The tags leave empty elements behind. New elements must go where the chart schema wants
    // them: cat before val, xVal before yVal, and bubbleSize between yVal and bubble3D.
    EXPECT_EQ(written, "<c:barChart><c:ser><c:tx></c:tx>" + points("cat", "num", "7") + points("val", "num", "8") +
                           "</c:ser><c:ser><c:cat><c:numRef>c</c:numRef></c:cat><c:val/></c:ser>"
                           "<c:ser><c:cat><c:strRef><c:v></c:v></c:strRef></c:cat>" +
                           points("val", "num", "8") + "</c:ser></c:barChart><c:bubbleChart><c:ser><c:tx></c:tx>" +
                           points("xVal", "num", "7") + points("yVal", "num", "8") + points("bubbleSize", "num", "9") +
                           "<c:bubble3D val=\"0\"/></c:ser></c:bubbleChart>");
}

TEST(ChartTags, WriteTheirValuesAsLiteralsAndLeaveOutPointsWithoutACategory)
{
    ChartTag tag;
    tag.columnIndex = {0, 1, -1, -1, -1};
    // Row 2 has a value but no category, and row 3 a category but no value. Neither row becomes a
    // point on either axis, while ptCount still gives the length of each list, 4 and 3.
    tag.values[0] = {"R&D", "South", "", "<East>"};
    tag.values[1] = {"1.5", "n/a", "3"};
    EXPECT_EQ(tag.literalCache(0), "<c:cat><c:strLit><c:ptCount val=\"4\"/><c:pt idx=\"0\"><c:v>R&amp;D</c:v></c:pt>"
                                   "<c:pt idx=\"1\"><c:v>South</c:v></c:pt></c:strLit></c:cat>");
    // "n/a" is written as 0, since a numeric literal has no place for text.
    EXPECT_EQ(tag.literalCache(1), "<c:val><c:numLit><c:ptCount val=\"3\"/><c:pt idx=\"0\"><c:v>1.5</c:v></c:pt>"
                                   "<c:pt idx=\"1\"><c:v>0</c:v></c:pt></c:numLit></c:val>");
}

TEST(WordValues, CloseTheTextElementAroundABreak)
{
    // The value is meant to stand inside a w:t element, so a break has to close it, add w:br and
    // open a new one that preserves blanks. The pair "\r\n" makes one break, and \x01 is dropped
    // because XML 1.0 cannot hold it.
    EXPECT_EQ(textElementValue(" a<b\r\n&c\x01 ", DocumentKind::Word, {}),
              " a&lt;b</w:t><w:br/><w:t xml:space=\"preserve\">&amp;c ");
    // The input has a backslash followed by an n, not a line feed; with both options on, it
    // becomes the same break as the real carriage return.
    EXPECT_EQ(textElementValue("a\\nb\rc", DocumentKind::PowerPoint, {.processCR = true, .processLF = true}),
              "a\rb\rc");
    EXPECT_EQ(plainValue("a\"b<"), "a&quot;b&lt;");
}

TEST(PictureLinks, AreUrlsForDrivesAndStayForNetworkNames)
{
    // A drive path becomes a file URL with its blanks encoded. A network name only gets its
    // slashes turned, and the blank in "x y" stays.
    EXPECT_EQ(externalTarget("C:\\My Pics\\a b.png"), "file:///C:/My%20Pics/a%20b.png");
    EXPECT_EQ(externalTarget("\\\\server\\share\\x y.png"), "//server/share/x y.png");
    // Only the last part of the path counts, so the dot in "a.b" or "folder.d" starts no
    // extension. ".jpg" is changed to ".jpeg", but ".JPG" keeps its spelling.
    EXPECT_EQ(imageExtension("a.b/photo.jpg"), ".jpeg");
    EXPECT_EQ(imageExtension("photo.JPG"), ".JPG");
    EXPECT_EQ(imageExtension("folder.d/photo"), "");
}

TEST(TableWidths, AreRepeatedOrCutAndMustBeNumbers)
{
    bool mismatch = false;
    QString bad;
    EXPECT_EQ(columnWidths("", 3, mismatch, bad), (std::vector<std::string>{"3333", "3333", "3333"}));
    // Too few widths are used again from the start, so the third column gets 2000, and mismatch is
    // set.
    EXPECT_EQ(columnWidths("2000,3000", 3, mismatch, bad), (std::vector<std::string>{"2000", "3000", "2000"}));
    EXPECT_TRUE(mismatch);
    EXPECT_EQ(columnWidths("1000,2000,3000,4000", 3, mismatch, bad),
              (std::vector<std::string>{"1000", "2000", "3000"}));
    // The flag was still true from the call before, so columnWidths must reset it; cutting surplus
    // widths is no mismatch.
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(columnWidths("2500", 2, mismatch, bad), (std::vector<std::string>{"2500", "2500"}));
    // One bad width makes the whole list unusable. The quote matters because a width is written
    // into an XML attribute, which it would end early.
    EXPECT_EQ(columnWidths("100,1\"0", 2, mismatch, bad), std::nullopt);
    EXPECT_EQ(bad, "1\"0");
}

TEST(TableStyles, AreListedWithTheirAliases)
{
    QStringList names;
    QStringList ids;
    // The paragraph style is skipped. The two lists run in parallel, so an index found in names
    // also selects the ID; aliases follow their name after a semicolon, and entities are decoded.
    parseTableStyles("<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal "
                     "Table\"/></w:style><w:style w:type=\"paragraph\" w:styleId=\"P\"><w:name w:val=\"P\"/></w:style>"
                     "<w:style w:type=\"table\" w:styleId=\"Gr\xC3\xBCn\"><w:name w:val=\"Gr\xC3\xBCn &amp; "
                     "blau\"/><w:aliases w:val=\"G\"/></w:style>",
                     names, ids);
    EXPECT_EQ(names, QStringList({"Normal Table", "Grün & blau;G"}));
    EXPECT_EQ(ids, QStringList({"TableNormal", "Grün"}));
    EXPECT_FALSE(onlyTableNormal(ids));
    EXPECT_TRUE(onlyTableNormal({"TableNormal"}));
}

} // namespace
