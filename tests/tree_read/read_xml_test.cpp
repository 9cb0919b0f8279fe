/*
 * Runs readXML elements over small documents and compares the rows, the CSV text, the exit code
 * and the log with what each document must give. A test commonly writes its text to a file, builds
 * the element as a string and runs it as a graph of one node; where the XML comes from a column, a
 * table stands in front. The fixture's read covers the usual case of one file named in.xml. Tests
 * that need another name, special bytes or several files call writeFile and run themselves.
 * Expected messages are pieces of the log, so rewording a message breaks tests here.
 */
#include "tree_reader_test.h"

namespace {

class ReadXML : public TreeReaderTest {
protected:
    static QString readXML(const QString& attributes, const QStringList& levels)
    {
        return reader("readXML", attributes, levels);
    }

    // The attributes are put behind fileName, so they must not name a file again. Each call writes
    // in.xml anew, which lets one test read several texts in turn.
    RunResult read(const std::string& xml, const QStringList& levels, const QString& attributes = {})
    {
        writeFile("in.xml", xml);
        return run({readXML("fileName='in.xml' " + attributes, levels)});
    }
};

// The three orders differ in depth: the first has two lines with two parts and one, the second a
// line without parts, the third no line at all. That makes 2 + 1 + 1 + 1 = 5 rows. The note beside
// them must give none, which is up to the subtagName of the first level.
const std::string orders = R"(<?xml version="1.0"?>
<shop><order id="1"><customer>Ann</customer>
    <line sku="A"><part>a1</part><part>a2</part></line><line sku="B"><part>b1</part></line></order>
  <note>not an order</note>
  <order id="2"><customer>Bob</customer><line sku="C"/></order>
  <order id="3"><customer>Cy</customer></order>
</shop>)";

TEST_F(ReadXML, GivesEveryCombinationOfThreeLevels)
{
    // The lower levels have an empty path, so they look right inside the element that the level
    // above has found. The field "p=" has a name but no path and yields the text of the part
    // element itself.
    const QStringList levels = {level("shop", {"id", "customer"}, "subtagName='order'"),
                                level("", {"sku"}, "subtagName='line'"), level("", {"p="}, "subtagName='part'")};
    const RunResult result = read(orders, levels, "outputSubTags='1' outputFilenames='1'");
    EXPECT_THAT(result, Succeeded());
    const std::string file = path("in.xml").toStdString();
    // An order without deeper elements still gives its row, with the columns of the missing levels
    // left empty. Order 2 has a line but no part, so two columns are empty; order 3 has no line,
    // so four are. The subtag column stands before the fields of its level, the file name behind
    // everything.
    EXPECT_EQ(result.csv(), "Level 1 Subtag,id,customer,Level 2 Subtag,sku,Level 3 Subtag,p,_FileNames\n"
                            "order,1,Ann,line,A,part,a1," +
                                file +
                                "\n"
                                "order,1,Ann,line,A,part,a2," +
                                file +
                                "\n"
                                "order,1,Ann,line,B,part,b1," +
                                file +
                                "\n"
                                "order,2,Bob,line,C,,," +
                                file +
                                "\n"
                                "order,3,Cy,,,,," +
                                file + "\n");

    // One loaded graph runs twice, so a reader that kept its position or its last values from the
    // first run would show here.
    const auto graph = load({readXML("fileName='in.xml' outputSubTags='1'", levels)});
    const Rows first = run(*graph).rows;
    EXPECT_EQ(first.size(), 5);
    EXPECT_EQ(run(*graph).rows, first);
}

TEST_F(ReadXML, SelectsValuesByPath)
{
    // The upper-case B is there to show that names match whatever their case: it counts as the
    // third b, so b[-1] gives 3. The children of i are b, b, e, f, B, c, d, and therefore [-3] is
    // B and [-1] is d.
    const std::string xml = "<r><i a='x'><b>1</b><b>2</b><e/><f></f><B>3</B><c><![CDATA[raw]]></c>"
                            "<d><a>in</a></d></i></r>";
    // Indexes count from 0 by default, so b[1] is the second b. A question mark asks whether the
    // child exists and gives 1 or 0. In the field x/y the backslash keeps the slash from parting
    // the path: it looks for one child called d/a, finds none and stays empty.
    const QStringList fields = {"b",  "b[1]", "b[-1]", "a",         "e",    "f",     "e?",
                                "g?", "c",    "d/a",   "x/y=d\\/a", "[-3]", "[-1]/a"};
    // The CSV tells a missing value from an empty text: <e/> gives nothing between the commas,
    // <f></f> gives a pair of quotes. The element c counts as empty too, because its CDATA is left
    // out unless readClearTags is set.
    EXPECT_EQ(read(xml, {level("r", fields)}).csv(),
              "b,b[1],b[-1],a,e,f,e?,g?,c,d/a,x/y,[-3],[-1]/a\n1,2,3,x,,\"\",1,0,\"\",in,,3,in\n");
    EXPECT_EQ(read(xml, {level("r", {"c"})}, "readClearTags='1'").csv(), "c\nraw\n");
    // Counting from 1 changes nothing of what counts from the end.
    EXPECT_EQ(read(xml, {level("r", {"b[2]", "[1]", "[-3]", "[-1]/a"})}, "zeroBased='0'").csv(),
              "b[2],[1],[-3],[-1]/a\n2,1,3,in\n");
    // Here the index from the end stands in the path of the first level, where it finds nothing.
    // That is a warning with a hint, not a failure of the run.
    EXPECT_THAT(read(xml, {level("r/i[-1]", {"b"})}),
                WarnedWith("Warning: can't find path 'r/i[-1]' inside file '" + path("in.xml").toStdString() +
                           "'\nAn index from the end, as in [-1], serves in fields and in the levels below the first"));
    EXPECT_THAT(read(xml, {level("r", {"b[0]"})}, "zeroBased='0'"),
                FailedWith("ReadXML error: [0] indexes are forbidden when using 1-based-indexes"));
    // Two fields of one path are one column; two paths to one text both get it.
    EXPECT_EQ(read(xml, {level("r", {"b", "again=b", "B"})}).csv(), "b,B\n1,1\n");
}

TEST_F(ReadXML, TakesEachElementWhateverStandsBesideIt)
{
    // Text, a comment and a CDATA section lie between the nodes, and more text follows the last
    // one. None of them may add a row or make the reader skip the node behind it.
    const std::string mesh = "<mesh>some text<node a='1'/><!--c--><node a='2'/><![CDATA[x]]><node a='3'/>tail</mesh>";
    // The four cases combine a level with and without a tag filter with CDATA read and not read,
    // since either setting could change how the reader steps from one sibling to the next.
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"subtagName='node'", ""},
        {"", "readClearTags='1'"},
        {"subtagName='node'", "readClearTags='1'"},
    };
    for (const auto& [more, attributes] : cases) {
        const RunResult result = read(mesh, {level("mesh", {"a"}, more)}, attributes);
        EXPECT_THAT(result, Succeeded());
        EXPECT_EQ(result.csv(), "a\n1\n2\n3\n") << more.toStdString() << attributes.toStdString();
    }
}

TEST_F(ReadXML, ListsTheNamesOfChildren)
{
    const std::string xml = "<r><i><a/><b/><b/><c/><b/></i></r>";
    // A field with an empty path and tagName='1' yields the names of the children instead of a
    // text.
    const QString fields = "<e name='t' path='' tagName='1'/>";
    // By default each name appears once with its total: the b elements make b[3] although c stands
    // between them. With tagNameSummary='0' only neighbours are joined, so the same children give
    // b[2], then c, then b.
    EXPECT_EQ(read(xml, {"<Level initialPath='r'>" + fields + "</Level>"}).csv(), "t\na b[3] c\n");
    EXPECT_EQ(read(xml, {"<Level initialPath='r'>" + fields + "</Level>"}, "tagNameSummary='0'").csv(),
              "t\na b[2] c b\n");
}

TEST_F(ReadXML, ReadsEveryEncoding)
{
    const QString text = QString::fromUtf8("<r><v>\u00e9t\u00e9 \u0416</v></r>");
    // With an empty path the first level takes the root element itself as its row, and v is a
    // child of it. A level with the path r would take the children of r as rows.
    const QStringList levels = {level("", {"v"})};
    // QString holds two bytes for each unit, hence the size times 2. They are copied in the byte
    // order of the machine, and the mark FF FE announces them as little-endian.
    writeFile("utf16.xml",
              std::string("\xFF\xFE") + std::string(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    writeFile("utf8.xml", "\xEF\xBB\xBF" + text.toStdString());
    writeFile("koi8.xml", "<?xml version='1.0' encoding='KOI8-R'?><r><v>\xC1\xC2</v></r>");
    EXPECT_EQ(run({readXML("fileName='utf16.xml'", levels)}).rows, (Rows{{"\u00e9t\u00e9 \u0416"}}));
    // The byte order mark wins over the encoding attribute. Read as ISO-8859-1, each accented
    // letter would come out as two characters.
    EXPECT_EQ(run({readXML("fileName='utf8.xml' encoding='ISO-8859-1'", levels)}).rows,
              (Rows{{"\u00e9t\u00e9 \u0416"}}));
    EXPECT_EQ(run({readXML("fileName='koi8.xml'", levels)}).rows, (Rows{{"\u0430\u0431"}}));
    // Short texts without a declaration are in the system's code page.
    writeFile("short.xml", "<r><v>\xE9</v></r>");
    // The expected letter holds on systems whose code page has it at E9, as windows-1252 does.
    EXPECT_EQ(run({readXML("fileName='short.xml'", levels)}).rows, (Rows{{"\u00e9"}}));
    // The message shows the name in capitals although the attribute gives it in small letters.
    EXPECT_THAT(run({readXML("fileName='short.xml' encoding='bogus'", levels)}),
                FailedWith("Invalid character encoding (BOGUS) for file '" + path("short.xml").toStdString() + "'."));
}

TEST_F(ReadXML, ReadsCharactersAcrossTheEndsOfItsWindow)
{
    constexpr std::size_t window = 1 << 20;
    const std::string head = "<r><v>";
    // The head and the filler together take window - shift - 1 bytes, so the character starts at
    // that offset. With shift 0 one of its three bytes lies in the first window, with 1 two do,
    // with 2 it ends exactly at the border, and with 3 one more byte fits behind it.
    for (const std::size_t shift : {0, 1, 2, 3}) {
        // The first byte of a three-byte character lies this far before the end of the first window.
        const std::string filler(window - head.size() - shift - 1, 'a');
        const std::string text = head + filler + "\u20ac" + "</v></r>";
        writeFile("in.xml", text);
        const RunResult result =
            run({readXML("fileName='in.xml' bufferSize='1' encoding='UTF-8'", {level("r", {"v="})})});
        // The lines below index the first row, so the test must stop here if there is none.
        ASSERT_EQ(result.rows.size(), 1U) << shift;
        EXPECT_TRUE(result.rows[0][0].endsWith(QString::fromStdString("a\u20ac"))) << shift;
        // The euro sign takes three bytes in the file but one unit in a QString, so the value is
        // one longer than the filler. A byte lost or read twice at the border would change this
        // number.
        EXPECT_EQ(result.rows[0][0].size(), filler.size() + 1) << shift;
    }
    // Half a window of characters makes a full window of bytes in UTF-16. With the mark and the
    // tags in front, the value runs over the border.
    const QString wide = QString::fromStdString(head) + QString(window / 2, 'b') + "</v></r>";
    writeFile("wide.xml", "\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2));
    const RunResult result = run({readXML("fileName='wide.xml' bufferSize='1'", {level("r", {"v="})})});
    ASSERT_EQ(result.rows.size(), 1U);
    EXPECT_EQ(result.rows[0][0].size(), window / 2);
}

// The text in the first literal is broken off after \xFF because a hex escape takes in all the hex
// digits that follow, and the b would be one of them.
TEST_F(ReadXML, DropsOrRefusesInvalidBytes)
{
    // The last bytes of a file follow the same rule as the others.
    const std::string bad = "<r><v>a\xFF"
                            "b</v><v>c</v></r>\xFF";
    const QStringList levels = {level("r", {"v="})};
    // The byte between a and b goes and the letters close up to "ab". The second bad byte lies
    // behind the root element and must not disturb the rows.
    const RunResult dropped = read(bad, levels, "encoding='UTF-8'");
    EXPECT_THAT(dropped, WarnedWith("invalid character found in file '" + path("in.xml").toStdString() + "'"));
    EXPECT_EQ(dropped.rows, (Rows{{"ab"}, {"c"}}));
    // The only bad byte here follows the closing tag, so the run fails although the row itself
    // could be read.
    EXPECT_THAT(read("<r><v>a</v></r>\xFF", levels, "encoding='UTF-8' iconvDiscardUnconvertible='0'"),
                FailedWith("invalid character found in file '" + path("in.xml").toStdString() + "': aborting"));
}

TEST_F(ReadXML, ReadsHtmlPages)
{
    // The page has unquoted attributes and the tags br and img, which are never closed; an XML
    // reader would take what follows them as their content.
    const std::string page = "<html><body><table border=0><tbody><tr><td>1</td><td>a<br>b</td></tr>"
                             "<tr><td>2</td><td><img src=x.png width=10></td></tr></tbody></table></body></html>";
    writeFile("page.html", page);
    // This element counts cells from 1 without saying zeroBased='0', so td[1] is the first cell;
    // the pages read with readHTML='1' below count from 0. The src at the end of the third path is
    // an attribute of the image.
    const QStringList levels = {level("html/body/table/tbody", {"td[1]", "td[2]", "src=td[2]/img/src"})};
    const QString element = "<readXML newFile='1' fileName='page.html'>" + levels.join("") + "</readXML>";
    const RunResult result = run({element});
    EXPECT_THAT(result, Succeeded());
    // Of "a<br>b" the cell gives the text before the tag. A cell that holds nothing but an image
    // gives an empty text, while a missing image leaves src without a value.
    EXPECT_EQ(result.csv(), "td[1],td[2],src\n1,a,\n2,\"\",x.png\n");
}

TEST_F(ReadXML, ReadsScriptAndPreOfXmlAsElements)
{
    // In HTML the content of script and pre has rules of its own; in XML these are names like
    // others. The second film spells Script with a capital and has no PRE.
    const std::string films = "<films><film><title>Alien</title><script>In space.</script><PRE>yes</PRE></film>\n"
                              "<film><title>Heat</title><Script>A crime saga.</Script></film></films>";
    const QString levels = "<Level initialPath='films'><e path='title'/><e path='script'/><e path='PRE'/>"
                           "<e name='tags' path='' tagName='1'/></Level>";
    const RunResult result = read(films, {levels});
    EXPECT_THAT(result, Succeeded());
    // The summary of names is sorted with capitals first, not kept in document order: title comes
    // first in the film but last in the list. Names keep the case of the file even though the path
    // script finds Script as well.
    EXPECT_EQ(result.rows,
              (Rows{{"Alien", "In space.", "yes", "PRE script title"}, {"Heat", "A crime saga.", "", "Script title"}}));
}

TEST_F(ReadXML, ReadsLoosePagesAsBrowsersDo)
{
    // The a<b in the script and the p<q in the style must not open tags, and the end tags differ
    // in case from the start tags. The comment closes with --!>, which browsers accept.
    writeFile("page.html", "<html><head><SCRIPT>if (a<b) x=1;</SCRIPT><StYlE>p<q{}</style></head><body>\n"
                           "<!-- old --!><table><tr><td width=70 Brand?.?>Acme</td><td>12</td></tr>\n"
                           "<tr><td>Beta</td><td>13</td></tr></table></body></html>");
    const QString levels = level("html/body/table", {"td[1]", "td[2]"});
    const RunResult result = run({"<readXML newFile='1' fileName='page.html'>" + levels + "</readXML>"});
    // The column counts from 1 within the second line: the comment takes 13 characters, the table
    // tag 7, the tr tag 4 and "<td width=70 " 13, which makes 37. Brand fills 38 to 42, and the
    // first question mark is at 43.
    EXPECT_THAT(result, WarnedWith("WARNING: XML structure error 'Error: Invalid char at tag end' in file '" +
                                   path("page.html").toStdString() +
                                   "' at line 2, column 43\n"
                                   "What the tag holds from there up to a blank or its end is passed over.\n"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.rows, (Rows{{"Acme", "12"}, {"Beta", "13"}}));
    // The option is what lets junk pass.
    EXPECT_THAT(run({readXML("readHTML='1' fileName='page.html'", {levels})}),
                FailedWith("ERROR: XML structure error 'Error: Invalid char at tag end' in file '" +
                           path("page.html").toStdString() + "' at line 2, column 43\n"));
}

TEST_F(ReadXML, ReadsAPageInTheCharsetItDeclares)
{
    python(R"(
text = '\u3053\u3093\u306b\u3061\u306f\uff01'
def page(name, head, encoding, title=text, mark=b''):
    html = '<html><head>' + head + '<title>' + title + '</title></head><body><p>x</p></body></html>'
    open(name, 'wb').write(mark + html.encode(encoding))
page('sjis.html', '<meta charset="shift_jis">', 'cp932')
page('x-sjis.html', "<meta name=x charset='X-SJIS'>", 'cp932')
page('jis.html', '<meta http-equiv="Content-Type" content="text/html; charset=iso-2022-jp">', 'iso2022_jp')
page('unquoted.html', '<META HTTP-EQUIV=content-type CONTENT="text/html;charset= windows-31j">', 'cp932')
page('euc.html', '<link title="<meta charset=koi8-r>"><!-- <meta charset=koi8-r> --><meta charset=euc-jp>', 'euc_jp')
page('latin1.html', '<meta charset=iso-8859-1>', 'cp1252', '\u20ac\u00e9')
page('bom.html', '<meta charset=koi8-r>', 'utf-8', mark=b'\xef\xbb\xbf')
page('alone.html', '<meta content="text/html; charset=koi8-r">', 'utf-8', '\u00e9')
page('late.html', '<!--' + ' ' * 1024 + '--><meta charset=koi8-r>', 'utf-8', '\u00e9')
page('unknown.html', '<meta charset="no-such-charset">', 'utf-8', '\u00e9')
)");
    const QString japanese = QString::fromUtf8("\u3053\u3093\u306b\u3061\u306f\uff01");
    // The page unknown.html is missing from this list because it gives a warning, which the loop
    // does not allow; it is checked at the end.
    const std::pair<QString, QString> cases[] = {
        {"sjis.html", japanese},
        {"x-sjis.html", japanese},
        {"jis.html", japanese},
        {"unquoted.html", japanese},
        {"euc.html", japanese},
        {"latin1.html", QString::fromUtf8("\u20ac\u00e9")},
        {"bom.html", japanese},
        {"alone.html", QString::fromUtf8("\u00e9")},
        {"late.html", QString::fromUtf8("\u00e9")},
    };
    // The filter makes the head the only row, so the body adds none.
    const QStringList levels = {level("html", {"title"}, "subtagName='head'")};
    for (const auto& [name, title] : cases) {
        const RunResult result = run({readXML("readHTML='1' fileName='" + name + "'", levels)});
        EXPECT_THAT(result, Succeeded()) << name.toStdString();
        EXPECT_EQ(result.rows, (Rows{{title}})) << name.toStdString();
    }
    // A charset that no browser knows leaves the look of the bytes to decide.
    const RunResult unknown = run({readXML("readHTML='1' fileName='unknown.html'", levels)});
    EXPECT_THAT(unknown, WarnedWith("unknown charset 'no-such-charset' declared in file '" +
                                    path("unknown.html").toStdString() + "': it is read as UTF-8"));
    EXPECT_EQ(unknown.rows, (Rows{{QString::fromUtf8("\u00e9")}}));
}

TEST_F(ReadXML, ReadsLegacyCharsetsAsBrowsersDo)
{
    const auto page = [](const std::string& charset, const std::string& first, const std::string& second) {
        return "<html><head><meta charset=" + charset + "></head><body><table><tr><td>" + first + "</td><td>" + second +
               "</td></tr></table></body></html>";
    };
    // The family names 髙橋 and 山﨑 in the NEC and IBM rows; the euro sign, an HKSCS ideograph and the Windows
    // backslash of Big5; the wave dash of windows-31j.
    const std::pair<std::string, QStringList> cases[] = {
        {page("euc-jp", "\xFC\xE2\xB6\xB6", "\xBB\xB3\xF9\xF5"), {"髙橋", "山﨑"}},
        {page("big5", "\xA3\xE1 \x8E\x69", "\xA2\x40"), {"€ 箸", "＼"}},
        {page("shift_jis", "\xFB\xFC\x8B\xB4", "\x81\x60"), {"髙橋", "～"}},
    };
    // Cells count from 0 here, and the rows are the tr elements directly below the table.
    const QStringList levels = {level("html/body/table", {"td[0]", "td[1]"}, "subtagName='tr'")};
    for (const auto& [bytes, cells] : cases) {
        writeFile("page.html", bytes);
        const RunResult result = run({readXML("readHTML='1' fileName='page.html'", levels)});
        EXPECT_THAT(result, Succeeded()) << bytes;
        EXPECT_EQ(result.rows, (Rows{cells})) << bytes;
    }

    // An XML document keeps what iconv reads in its charset, the JIS wave dash among it, and gains the codes that
    // iconv cannot read.
    const std::string xml = "<?xml version='1.0' encoding='EUC-JP'?><r><i><v>\xFC\xE2\xB6\xB6 \xA1\xC1</v></i></r>";
    // The bytes A1 C1 in EUC-JP and 81 60 in Shift_JIS are the same JIS character. The page above
    // turns it into the full-width tilde, this XML document into the wave dash, so the two
    // expected characters look alike but differ.
    const RunResult declared = read(xml, {level("r", {"v"})});
    EXPECT_THAT(declared, Succeeded());
    EXPECT_EQ(declared.rows, (Rows{{"髙橋 〜"}}));
    // A label that only browsers know.
    const RunResult label =
        read("<?xml version='1.0' encoding='x-sjis'?><r><i><v>\xFB\xFC\x8B\xB4</v></i></r>", {level("r", {"v"})});
    EXPECT_THAT(label, Succeeded());
    EXPECT_EQ(label.rows, (Rows{{"髙橋"}}));
}

TEST_F(ReadXML, DropsABadByteOfAPageWithoutTheMarkupAfterIt)
{
    // A code that the charset lacks, and lead bytes before markup: only they go, with one warning.
    const std::tuple<std::string, std::string, QString> cases[] = {
        {"euc-kr", "\xB0\xA1\xA2\xE8", "가"},
        {"euc-kr", "\xB0\xA1\xB0", "가"},
        {"big5", "\xA4\x40\x81", "一"},
        {"shift_jis", "\x88\x9F\x81", "亜"},
        {"euc-jp", "\xB0\xA1\x8F\xA1", "亜"},
        {"gb18030", "\xB0\xA1\x81\x30", "啊0"}, // what a four-byte code cannot hold is read again
    };
    // Two cells and a second row stand behind the bad byte. If a lead byte took the < of </td>
    // with it, the tag would be lost and the cells would run together.
    const QStringList levels = {level("html/body/table", {"td[0]", "td[1]"}, "subtagName='tr'")};
    // Take 81 30 in gb18030: the next byte is <, which cannot continue a four-byte code. So 81 is
    // dropped, 30 is read again as the digit 0, and the tag stays whole.
    for (const auto& [charset, cell, text] : cases) {
        writeFile("page.html", "<html><head><meta charset=" + charset + "></head><body><table><tr><td>" + cell +
                                   "</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table></body></html>");
        const RunResult result = run({readXML("readHTML='1' fileName='page.html'", levels)});
        EXPECT_THAT(result, WarnedWith("invalid character found in file '" + path("page.html").toStdString() + "'"))
            << charset;
        ASSERT_EQ(result.rows.size(), 2) << charset;
        EXPECT_EQ(result.rows[0], (QStringList{text, "b"})) << charset;
        EXPECT_EQ(result.rows[1], (QStringList{"c", "d"})) << charset;
    }
}

TEST_F(ReadXML, ReadsInstructionsOfAnyText)
{
    // One instruction stands before the root and one among its children, and neither has the form
    // of attributes. The inner one must not count as a row.
    const std::string xml = "<?xml version='1.0'?><?include somedata?><r><?php echo 1; ?><i v='1'/></r>";
    for (const QString attributes : {"", "readHTML='1'"}) {
        const RunResult result = read(xml, {level("r", {"v"})}, attributes);
        EXPECT_THAT(result, Succeeded());
        EXPECT_EQ(result.csv(), "v\n1\n") << attributes.toStdString();
    }
}

TEST_F(ReadXML, WarnsOfDamagedDocuments)
{
    const QStringList levels = {level("r", {"v"})};
    // The outer element is never closed.
    const RunResult open = read("<r><i><v>1</v></i><i><v>2</v></i>", levels);
    EXPECT_THAT(open, WarnedWith("WARNING: XML structure error 'Warning: Unmatched end tag' in file '"));
    EXPECT_EQ(open.rows, (Rows{{"1"}, {"2"}}));

    const std::string broken = "<r><i><v>1</v></i><i v=2/></r>";
    EXPECT_THAT(read(broken, levels), FailedWith("ERROR: XML structure error 'Error: Quote or DoubleQuote expected'"));
    // The same document that fails the run above gives a mere warning once skipCorruptedFiles is
    // set.
    EXPECT_THAT(read(broken, levels, "skipCorruptedFiles='1'"),
                WarnedWith("WARNING: XML structure error 'Error: Quote or DoubleQuote expected'"));
    // An empty file is a structure error, whereas a sound document without the wanted path only
    // warns.
    EXPECT_THAT(read("", levels), FailedWith("ERROR: XML structure error 'Error: No XML/JSON data'"));
    EXPECT_THAT(read("<x/>", levels), WarnedWith("Warning: can't find path 'r' inside file '"));

    for (int i = 0; i < 60; ++i)
        writeFile(QString("bad%1.xml").arg(i, 2, 10, QChar('0')), "");
    const RunResult many = run({readXML("fileName='bad*.xml' skipCorruptedFiles='1'", levels)});
    EXPECT_EQ(many.exitCode, 0);
    // Of the 60 empty files 50 are reported one by one, and a single line stands for the other 10.
    // The limit keeps the log short when a wildcard meets many bad files.
    EXPECT_EQ(QString::fromStdString(many.log).count("WARNING: XML structure error 'Error"), 50);
    EXPECT_EQ(QString::fromStdString(many.log).count("some more warnings are not reported"), 1);
}

TEST_F(ReadXML, ReadsTheTextOfAColumn)
{
    // The first text holds two b elements and so gives two rows, each repeating the columns of its
    // input row; addColBefore is what puts k and doc there. The Chinese character checks that the
    // text survives the way through the column.
    const QString source = table("k,doc\n1,<a><b>x</b><b>y</b></a>\n2,<a><b>\u4e2d</b></a>\n");
    const RunResult result =
        run({source, readXML("fromInputPin='1' colXML='doc' addColBefore='1'", {level("a", {"b="})})});
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.csv(), "k,doc,b\n1,<a><b>x</b><b>y</b></a>,x\n1,<a><b>x</b><b>y</b></a>,y\n"
                            "2,<a><b>\u4e2d</b></a>,\u4e2d\n");
    // The tokenizer's options apply to column texts too.
    const RunResult prefixed =
        run({table("doc\n<p:a><p:b>1</p:b></p:a>\n"),
             readXML("fromInputPin='1' colXML='doc' discardNameSpaces='1'", {level("a", {"b="})})});
    // The level asks for a, which finds p:a only because the prefix is discarded. Without
    // addColBefore the row holds the field alone.
    EXPECT_EQ(prefixed.rows, (Rows{{"1"}}));
}

TEST_F(ReadXML, ReadsEveryPackaging)
{
    const std::string text = "<r><i>one</i><i>two</i></r>";
    for (const QString& name : pack("in.xml", text)) {
        const RunResult result = run({readXML("fileName='" + name + "'", {level("r", {"v="})})});
        EXPECT_THAT(result, Succeeded()) << name.toStdString();
        EXPECT_EQ(result.csv(), "v\none\ntwo\n") << name.toStdString();
    }
    // The loop must come first, since pack writes the in.xml.gz that is cut here. A stream that
    // ends early has to fail the run rather than pass as a short document.
    writeFile("cut.xml.gz", readFile("in.xml.gz").substr(0, 30));
    EXPECT_EQ(run({readXML("fileName='cut.xml.gz'", {level("r", {"v="})})}).exitCode, 1);
}

TEST_F(ReadXML, HoldsNoRunOfBlanksInMemory)
{
    constexpr int blanks = 0x1000000;
    // The pieces are cut where markup allows blanks: inside a tag, around the equals sign, before
    // an end tag and after the root. Each run of blanks is 0x1000000 bytes long, which is 16 MiB.
    writeGzipWithBlanks("blank.xml.gz", {"<r>", "<i", "v", "=", "'1'", "/>", "<i><v>2</v>", "</i>", "</r>", ""},
                        blanks);
    // A peak never falls, so it is taken before the run and only the growth is measured. The limit
    // of 32 MiB is the size of two runs of blanks.
    const std::int64_t before = peakMemoryBytes();
    const RunResult result = run({readXML("fileName='blank.xml.gz'", {level("r", {"v"})})});
    // Where the figure means nothing the limit is not checked, but the rows still are.
    if constexpr (peakMemoryIsMeaningful) {
        EXPECT_LT(peakMemoryBytes() - before, 0x2000000);
    }
    EXPECT_THAT(result, Succeeded());
    EXPECT_EQ(result.csv(), "v\n1\n2\n");
}

TEST_F(ReadXML, SavesWhatItLoads)
{
    // Saving adds a file name and one empty level to an element that has neither, and leaves out
    // attributes at their defaults.
    EXPECT_EQ(saved("<readXML/>"), "<readXML fileName=''>\n <Level initialPath=''>\n </Level>\n</readXML>\n");
    EXPECT_EQ(saved("<readXML abortIfMissing='0'/>"),
              "<readXML fileName='' abortIfMissing='0'>\n <Level initialPath=''>\n </Level>\n</readXML>\n");
    // The attributes stand in the order in which saving writes them, with values that it does not
    // leave out. Text and result are compared as a whole, so a change of order or of a default
    // shows up here.
    const std::string element =
        "<readXML encoding='auto' colXML='c' fromInputPin='2' iconvDiscardUnconvertible='0' bufferSize='3' "
        "autoFillNRows='7' fileName='x.xml' readClearTags='1' readHTML='1' outputFilenames='1' outputSubTags='1' "
        "addOnlyText='1' zeroBased='0' outputTagNames='1' skipCorruptedFiles='1' tagNameSummary='0' "
        "ignoreUnknownEntities='1' ignoreEmptyTag='1' ignoreInvalidCharInTagName='1' getTagPresenceFlag='1' "
        "discardNameSpaces='1' abortIfMissing='0' timeOut='3' addColBefore='1'>\n"
        " <Level initialPath='a'>\n  <e path='x'/>\n </Level>\n</readXML>\n";
    EXPECT_EQ(saved(QString::fromStdString(element)), element);
}

} // namespace
