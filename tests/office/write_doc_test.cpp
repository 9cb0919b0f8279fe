/*
 * Runs the writeDoc action on small Word and PowerPoint templates and inspects the packages that
 * come out. The fixture builds letter.docx before each test, and write() joins a CSV table to the
 * action, so that most tests state just their rows, attributes and picture columns. Python
 * snippets sent through py() shape the templates and look into the results, while wordText() and
 * part() give the plain text or the raw XML of a part. Tests that change a template in a loop
 * build it anew on each pass, because the change of the pass before would still be in it.
 */
#include "office_test.h"

namespace {

class WriteDoc : public OfficeTest {
protected:
    // The name marker is a run of its own with bold set, between two plain runs. Filled with Ann
    // and Rome and the note x, the text reads "Dear Ann, from Rome.", then "x" as a second
    // paragraph.
    void SetUp() override { letter("letter.docx", "[['Dear ', ('%name%', 'b'), ', from %city%.'], ['%note%']]"); }

    /// Writes one document per row of `csv`, whose columns name template and output as the defaults do.
    RunResult write(const std::string& csv, const QString& attributes = {}, const QString& images = {})
    {
        // The element asks for name, city and note in every call, so a table passed here needs
        // these three columns even when their cells are empty: a column that is listed but absent
        // fails the run. Both arguments go into one arg() call, which does not look for place
        // markers in the text it has just inserted.
        return run({table(csv),
                    QString("<writeDoc %1><text><c>name</c><c>city</c><c>note</c></text><image>%2</image></writeDoc>")
                        .arg(attributes, images)});
    }
};

TEST_F(WriteDoc, FillsOneDocumentPerRowAndPassesTheRowsOn)
{
    // The first row tries outer spaces, markup characters, a letter outside ASCII and a real line
    // feed. The second tries an empty value, a tab, a control character and a backslash followed
    // by n, which are two ordinary characters here.
    const RunResult result = write("templateFile,wordFile,name,city,note\n"
                                   "letter.docx,a.docx,\" Ann & <Bo> \",Köln,\"two\nlines\"\n"
                                   "letter.docx,b.docx,Cy,\"\",\"tab\there, bell\x07 gone\\nnot a break\"\n");
    ASSERT_THAT(result, Succeeded());
    EXPECT_EQ(result.rows.size(), 2);
    // Without attributes a real line feed becomes a line break and the outer spaces of the name
    // survive, hence the two spaces after "Dear".
    EXPECT_EQ(wordText("a.docx"), "Dear  Ann & <Bo> , from Köln.\ntwo\nlines\n");
    // The bell is dropped, since XML 1.0 cannot hold that character, while the typed backslash and
    // n stay as they are.
    EXPECT_EQ(wordText("b.docx"), "Dear Cy, from .\ntab\there, bell gone\\nnot a break\n");
    // The marker's run keeps its formatting.
    EXPECT_THAT(part("a.docx", "word/document.xml"),
                testing::HasSubstr("<w:b/></w:rPr><w:t xml:space=\"preserve\"> Ann &amp; &lt;B"));
    expectNoOfficeFaults("a.docx", "letter.docx");
    expectNoOfficeFaults("b.docx", "letter.docx");
}

TEST_F(WriteDoc, TurnsLineBreaksAsAskedAndLeavesUnknownMarkersAlone)
{
    // The name is itself the text of a marker, and city has a value in the same row. If inserted
    // values were searched again, the greeting would show x and y instead of %city%. The note
    // holds a backslash and an n, which processLF='1' turns into a line break.
    ASSERT_THAT(write("templateFile,wordFile,name,city,note\nletter.docx,a.docx,%city%,\"x\r\ny\",a\\nb\n",
                      "processCR='0' processLF='1'"),
                Succeeded());
    // A value is not searched again for markers.
    EXPECT_EQ(wordText("a.docx"), "Dear %city%, from x\ny.\na\nb\n");
    // In WordprocessingML a break is a sibling of the text element, not its child, so the text has
    // to be closed before the break and opened again after it.
    EXPECT_THAT(part("a.docx", "word/document.xml"), testing::Not(testing::HasSubstr("<w:t>a<w:br/>")));
    expectNoOfficeFaults("a.docx", "letter.docx");
}

TEST_F(WriteDoc, StoresOrLinksPicturesWhereARelationshipNamesTheColumn)
{
    picture("p 1.png");
    py("picture_letter('pictures.docx', 'p 1.png', 'photo')");
    // The second run below appends a row to this table, so in.docx is written twice: first with
    // the picture stored, then with a link.
    const std::string csv = "templateFile,wordFile,photo,name,city,note\npictures.docx,in.docx,p 1.png,,,\n";
    ASSERT_THAT(write(csv, {}, "<c>photo</c>"), Succeeded());
    // A stored picture has to come back byte for byte. The space in its name must not keep it from
    // being found.
    EXPECT_EQ(py("print(pictures('in.docx') == [open('p 1.png', 'rb').read()])"), "True\n");
    // A package has to declare a content type for the parts it holds, here by the extension of the
    // stored picture.
    EXPECT_THAT(part("in.docx", "[Content_Types].xml"), testing::HasSubstr("Extension=\"png\""));
    expectNoOfficeFaults("in.docx", "pictures.docx");

    // The test never creates /My Pics/a&b.png, so linking has to succeed without reading the
    // picture.
    ASSERT_THAT(write(csv + "pictures.docx,linked.docx,/My Pics/a&b.png,,,\n", "inlineImg='0'", "<c>photo</c>"),
                Succeeded());
    // The path becomes a file URL: the space turns into %20, while the ampersand may stand in a
    // URL path as it is.
    EXPECT_EQ(py("print(pictures('linked.docx'))"), "['file:///My%20Pics/a&b.png']\n");
    // Without this mode a reader would look for the target inside the package.
    EXPECT_THAT(part("linked.docx", "word/_rels/document.xml.rels"), testing::HasSubstr("TargetMode=\"External\""));
}

TEST_F(WriteDoc, ChangesOnlyTheTargetOfTheRelationshipThatHoldsTheMarker)
{
    picture("a.gif");
    picture("b.JPG");
    letter("plain.docx", "[['x']]");
    // A column named "image" must not touch the relationship types, nor attributes after the target.
    py(R"(link_picture('plain.docx', 'image', extra=' Extra="kept"'))");
    py(R"(link_picture('plain.docx', 'second'))");
    // The table lacks name, city and note, which write() would ask for, so the element is spelled
    // out with an empty text list.
    const RunResult result = run({table("templateFile,wordFile,image,second\nplain.docx,out.docx,a.gif,b.JPG\n"),
                                  "<writeDoc><text/><image><c>image</c><c>second</c></image></writeDoc>"});
    ASSERT_THAT(result, Succeeded());
    const std::string relationships = part("out.docx", "word/_rels/document.xml.rels");
    // The expected text starts at the end of the relationship type and runs on to the extra
    // attribute. It matches only if the type kept its word "image", the target alone was replaced
    // and the rest followed unchanged.
    EXPECT_THAT(relationships, testing::HasSubstr("relationships/image\" Target=\"media/__Orsk_img1.gif\" "
                                                  "Extra=\"kept\"/>"));
    EXPECT_THAT(relationships, testing::HasSubstr("Target=\"media/__Orsk_img2.JPG\"/>"));
    EXPECT_THAT(relationships, testing::HasSubstr("relationships/styles\""));
    const std::string types = part("out.docx", "[Content_Types].xml");
    EXPECT_THAT(types, testing::HasSubstr("<Default Extension=\"gif\" ContentType=\"image/gif\"/>"));
    // The extension is declared as the picture spells it, JPG, while its media type is the usual
    // one for jpg.
    EXPECT_THAT(types, testing::HasSubstr("<Default Extension=\"JPG\" ContentType=\"image/jpeg\"/>"));
    // The full list shows that each picture was stored once and that no other part with this
    // prefix was added.
    EXPECT_EQ(py("import zipfile; print(sorted(n for n in zipfile.ZipFile('out.docx').namelist() if 'Orsk' in n))"),
              "['word/media/__Orsk_img1.gif', 'word/media/__Orsk_img2.JPG']\n");
    expectNoOfficeFaults("out.docx", "plain.docx");
}

TEST_F(WriteDoc, NumbersPicturesAcrossTheSlidesOfAPresentation)
{
    picture("p.png");
    // Each list of paragraphs makes one slide. Both slides link the same photo column, so a single
    // row fills two relationships in two different parts.
    py(R"(
presentation('deck.pptx', ['Hello %name%', '%note%'], ['Again %name%'])
link_picture('deck.pptx', 'photo', 'ppt/slides/_rels/slide1.xml.rels')
link_picture('deck.pptx', 'photo', 'ppt/slides/_rels/slide2.xml.rels')
)");
    const RunResult result = write("templateFile,wordFile,name,city,note,photo\n"
                                   "deck.pptx,a.pptx,Ann & Bo,,x\\ny,p.png\ndeck.pptx,b.pptx,Cy,,,p.png\n",
                                   "processLF='1'", "<c>photo</c>");
    ASSERT_THAT(result, Succeeded());
    EXPECT_THAT(part("a.pptx", "ppt/slides/slide1.xml"), testing::HasSubstr("<a:t>Hello Ann &amp; Bo</a:t>"));
    // On a slide the typed backslash and n end up as a carriage return inside the text element,
    // unlike in a Word document, where the break stands outside it.
    EXPECT_THAT(part("a.pptx", "ppt/slides/slide1.xml"), testing::HasSubstr("<a:t>x\ry</a:t>"));
    EXPECT_THAT(part("a.pptx", "ppt/slides/slide2.xml"), testing::HasSubstr("<a:t>Again Ann &amp; Bo</a:t>"));
    // The count runs on from slide to slide, so the second slide gets number 2 although it shows
    // the same p.png as the first.
    EXPECT_THAT(part("a.pptx", "ppt/slides/_rels/slide2.xml.rels"), testing::HasSubstr("../media/__Orsk_img2.png"));
    // The count starts again at 1 for the next document.
    EXPECT_THAT(part("b.pptx", "ppt/slides/_rels/slide1.xml.rels"), testing::HasSubstr("../media/__Orsk_img1.png"));
    expectNoOfficeFaults("a.pptx", "deck.pptx");
}

// Word keeps some documents in word/document2.xml; other programs write part names in other case, or parts in UTF-16.
TEST_F(WriteDoc, FillsThePartsThatThePackageNames)
{
    // Each shape is a Python statement that changes the finished t.docx, and document is the name
    // under which the filled part is expected in the output. Names keep the spelling of the
    // template.
    const struct {
        QString shape;
        QString document;
    } cases[] = {
        {"move_part('t.docx', 'word/document.xml', 'word/document2.xml')", "word/document2.xml"},
        {"rename_entries('t.docx', {'word/document.xml': 'Word/Document.XML', "
         "'word/_rels/document.xml.rels': 'word/_rels/DOCUMENT.xml.rels'})",
         "Word/Document.XML"},
        {"to_utf16('t.docx', ['word/document.xml', 'word/_rels/document.xml.rels', '[Content_Types].xml'])",
         "word/document.xml"},
    };
    picture("p.png");
    for (const auto& c : cases) {
        // The marker is put in before the shape is applied, because edit() addresses
        // word/document.xml, a name that the first two shapes take away.
        py("picture_letter('t.docx', 'p.png', 'photo')\n"
           "edit('t.docx', {'word/document.xml': lambda xml: xml.replace('Photo:', 'Photo of %name%:')})\n" +
           c.shape);
        const RunResult result =
            write("templateFile,wordFile,name,city,note,photo\nt.docx,out.docx,Ann,,,p.png\n", {}, "<c>photo</c>");
        ASSERT_THAT(result, Succeeded()) << c.shape.toStdString();
        EXPECT_THAT(part("out.docx", c.document), testing::HasSubstr(">Photo of Ann:<")) << c.shape.toStdString();
        EXPECT_EQ(py("print(zipfile.ZipFile('out.docx').read('word/media/__Orsk_img1.png') == open('p.png', "
                     "'rb').read())"),
                  "True\n");
        if (c.document == "word/document2.xml") {
            EXPECT_EQ(wordText("out.docx"), "Photo of Ann:\n\n");
            EXPECT_EQ(py("print(pictures('out.docx') == [open('p.png', 'rb').read()])"), "True\n");
        }
        expectNoOfficeFaults("out.docx", "t.docx");
    }
}

// A presentation part of another name, or a package that keeps its presentation in another folder than ppt/.
TEST_F(WriteDoc, FillsThePresentationThatThePackageNames)
{
    // The second shape renames every entry below ppt/, so that ppt/slides/slide1.xml becomes
    // show/slides/slide1.xml. It also rewrites the references inside the parts, both those that
    // contain /ppt/ and those that start with ppt/ right after a quote.
    const struct {
        QString shape;
        QString slide;
        QString media;
    } cases[] = {
        {"move_part('deck.pptx', 'ppt/presentation.xml', 'ppt/show.xml')", "ppt/slides/slide1.xml", "ppt/media/"},
        {"rewrite_package('deck.pptx', {n: 'show/' + n[4:] for n in zipfile.ZipFile('deck.pptx').namelist() "
         "if n.startswith('ppt/')}, "
         "lambda name, data: data.replace(b'/ppt/', b'/show/').replace(b'\"ppt/', b'\"show/'))",
         "show/slides/slide1.xml", "show/media/"},
    };
    picture("p.png");
    for (const auto& c : cases) {
        // The picture is linked under the old slide path, so this has to happen before the shape
        // moves the parts.
        py("presentation('deck.pptx', ['Hello %name%'], ['Photo'])\n"
           "link_picture('deck.pptx', 'photo', 'ppt/slides/_rels/slide2.xml.rels')\n" +
           c.shape);
        ASSERT_THAT(
            write("templateFile,wordFile,name,city,note,photo\ndeck.pptx,a.pptx,Ann,,,p.png\n", {}, "<c>photo</c>"),
            Succeeded())
            << c.shape.toStdString();
        EXPECT_THAT(part("a.pptx", c.slide), testing::HasSubstr("<a:t>Hello Ann</a:t>")) << c.shape.toStdString();
        // The picture belongs beside the slides, thus in show/media/ for the moved package. It is
        // number 1 although it sits on the second slide, since the first has none.
        EXPECT_EQ(py("print(zipfile.ZipFile('a.pptx').read(sys.argv[1]) == open('p.png', 'rb').read())",
                     {c.media + "__Orsk_img1.png"}),
                  "True\n")
            << c.shape.toStdString();
        expectNoOfficeFaults("a.pptx", "deck.pptx");
    }
}

TEST_F(WriteDoc, GivesTheSameResultOnASecondRun)
{
    // One loaded graph is run twice, so anything the action keeps from the first run would show in
    // the second. The second run also meets an a.docx that already exists.
    const std::unique_ptr<VarnoqueGraph> graph =
        load({table("templateFile,wordFile,name,city,note\nletter.docx,a.docx,Ann,Rome,x\n"),
              "<writeDoc><text><c>name</c><c>city</c><c>note</c></text><image/></writeDoc>"});
    ASSERT_THAT(run(*graph), Succeeded());
    const std::string first = wordText("a.docx");
    ASSERT_THAT(run(*graph), Succeeded());
    EXPECT_EQ(wordText("a.docx"), first);
    // Comparing with the literal text as well keeps two equally wrong results from passing.
    EXPECT_EQ(first, "Dear Ann, from Rome.\nx\n");
}

TEST_F(WriteDoc, CanWriteOverItsTemplate)
{
    // Template and output are the same path, so what is needed from the template has to be read
    // before the output replaces it.
    ASSERT_THAT(write("templateFile,wordFile,name,city,note\nletter.docx,letter.docx,Ann,Rome,\n"), Succeeded());
    EXPECT_EQ(wordText("letter.docx"), "Dear Ann, from Rome.\n\n");
}

TEST_F(WriteDoc, ReportsWhatItCannotDoAndLeavesNoBrokenDocument)
{
    const std::string header = "templateFile,wordFile,name,city,note,photo\n";
    EXPECT_THAT(run({table("templateFile,wordFile,name,note\nletter.docx,a.docx,x,y\n"),
                     "<writeDoc><text><c>name</c><c>city</c></text><image/></writeDoc>"}),
                FailedWith("cannot find column 'city' on input pin"));
    EXPECT_THAT(write(header + "missing.docx,a.docx,,,,\n"), FailedWith("cannot read Report Template file"));
    picture("p.png");
    py("picture_letter('pictures.docx', 'p.png', 'photo')");
    EXPECT_THAT(write(header + "pictures.docx,a.docx,,,,nowhere.png\n", {}, "<c>photo</c>"),
                FailedWith("cannot open the file"));
    // The action does not make missing folders; writeReport does.
    EXPECT_THAT(write(header + "letter.docx,no/such/folder/a.docx,,,,\n"), FailedWith("Cannot write Ouput file"));
    // After all four failures just the templates and the picture remain, so no partly written
    // a.docx was left behind.
    EXPECT_EQ(files(), QStringList({"letter.docx", "p.png", "pictures.docx"}));
}

TEST_F(WriteDoc, SaysWhichTemplateItCannotReadOrCopy)
{
    const std::string header = "templateFile,wordFile,name,city,note\n";
    // The number in the message tells the two kinds of damage apart: 1 for an encrypted entry, 2
    // for a wrong checksum.
    for (const auto& [damage, number] : {std::pair{"encrypted", "1"}, std::pair{"checksum", "2"}}) {
        QFile::copy(path("letter.docx"), path("bad.docx"));
        py(QString("damage_entry('bad.docx', 'word/document.xml', '%1')").arg(damage));
        // The first row is sound and the second is not, so the message has to name the files of
        // the row that failed, not those of the first.
        const RunResult result = write(header + "letter.docx,a.docx,,,\nbad.docx,b.docx,,,\n");
        EXPECT_THAT(result, FailedWith(std::string("E ERROR: problem reading 'word/document.xml' in the template "
                                                   "file(") +
                                       number + ")\n(template file '" + path("bad.docx").toStdString() +
                                       "', output file '" + path("b.docx").toStdString() + "')"));
        EXPECT_FALSE(QFileInfo::exists(path("b.docx")));
        // QFile::copy() does not overwrite, so without this removal the second pass would still
        // work on the encrypted copy.
        QFile::remove(path("bad.docx"));
    }
    const std::string logs = logsOfFailedWrites(
        {table(header + "letter.docx,a.docx,Ann,Rome,x\n"), "<writeDoc><text><c>name</c></text><image/></writeDoc>"});
    const std::string files = "\n(template file '" + path("letter.docx").toStdString() + "', output file '" +
                              path("a.docx").toStdString() + "')";
    EXPECT_THAT(logs, testing::HasSubstr("W WARNING: problem writing the output file (3)" + files));
    EXPECT_THAT(logs, testing::HasSubstr("W WARNING: problem closing the output file" + files));
}

TEST_F(WriteDoc, EveryFailedWriteIsAnError)
{
    const QString source = table("templateFile,wordFile,name,city,note\nletter.docx,a.docx,Ann,Rome,x\n");
    // Requiring more than three failures keeps the test from passing when hardly any write was
    // made to fail.
    EXPECT_GT(failEveryWrite({source, "<writeDoc><text><c>name</c></text><image/></writeDoc>"}, {},
                             [&] { EXPECT_FALSE(QFileInfo::exists(path("a.docx"))); }),
              3);
}

TEST_F(WriteDoc, WritesNothingUnderTheNoOutputFlag)
{
    const RunResult result = write("templateFile,wordFile,name,city,note\nletter.docx,a.docx,,,\n", {}, {});
    ASSERT_THAT(result, Succeeded());
    // The normal run may have left a.docx here. With it removed, the file can be there at the end
    // only if the run under the flag wrote it.
    QFile::remove(path("a.docx"));
    EXPECT_EQ(
        run({table("templateFile,wordFile\nletter.docx,a.docx\n"), "<writeDoc/>"}, {.noOutput = true}).rows.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(path("a.docx")));
}

TEST_F(WriteDoc, SavesWhatItLoads)
{
    for (const QString& element :
         {QString("<writeDoc/>"),
          QString("<writeDoc output='out' template='t' processCR='0' processLF='1' inlineImg='0'>\n<text><c>a</c>"
                  "<c>b c</c></text>\n<image><c>p</c></image>\n</writeDoc>")}) {
        // Saved text is loaded and saved again and compared with itself, not with the element
        // above, because the first saving may lay out the element differently.
        EXPECT_EQ(saved(QString::fromStdString(saved(element))), saved(element));
    }
    // Column names directly below writeDoc count as text columns and are saved inside a text
    // element.
    EXPECT_EQ(saved("<writeDoc><c>old</c></writeDoc>"),
              "<writeDoc>\n<text><c>old</c></text>\n<image></image>\n</writeDoc>\n");
}

} // namespace
