/*
 * Checks how writeDocTable puts CSV tables in place of markers such as %T1% in a Word template,
 * and what it says when it cannot. write() joins one reader per table to the writer, so that the
 * first marker takes pin 0, the second pin 1 and so on. The results are read back from out.docx as
 * text, as raw parts or through python-docx. SetUp() makes letter.docx afresh; tests that change
 * the template in place call it again before the next case.
 */
#include "office_test.h"

namespace {

class WriteDocTable : public OfficeTest {
protected:
    void SetUp() override
    {
        // Gives the two situations a marker can be in: %T1% alone in its paragraph, and %T2% in an
        // italic run between two bold ones. The two spaces before "after" show whether blanks
        // survive the split.
        letter("letter.docx", "[['Before'], ['%T1%'], [('Total: ', 'b'), ('%T2%', 'i'), ('  after', 'b')], ['End']]");
    }

    // Both file names are fixed, so the tests look for their result in out.docx.
    static QString writeDocTable(const QString& markers, const QString& attributes = {})
    {
        return QString("<writeDocTable template='letter.docx' output='out.docx' %1>%2</writeDocTable>")
            .arg(attributes, markers);
    }

    // Gives the graph one reader per CSV text, in order, with the writer last. Two tables lead to
    // from='1,2'.
    RunResult write(const QStringList& tables, const QString& markers, const QString& attributes = {})
    {
        QStringList graph;
        QStringList from;
        for (const QString& csv : tables) {
            graph.append(table(csv.toStdString()));
            // Taken after the append, so the numbers start at 1, while the pins in the program's
            // messages start at 0.
            from.append(QString::number(graph.size()));
        }
        QString element = writeDocTable(markers, attributes);
        // 14 is the length of "<writeDocTable", so the attribute lands right behind the element's
        // name; writeDocTable() must go on beginning with exactly that text.
        graph.append(element.insert(14, QString(" from='%1'").arg(from.join(','))));
        return run(graph);
    }
};

TEST_F(WriteDocTable, PutsEachTableBetweenTheParagraphsAroundItsMarker)
{
    // The cells hold an ampersand, a < with a line break, and a number between blanks. The second
    // table leaves out its headers, so its "x" must not appear in the result.
    const RunResult result = write({"Item,Qty\nBolt & nut,5\n\"a<b\nline\",7\n", "x\n\" 1 \"\n"},
                                   "<v markerName='T1' styleID='TableGrid'/><v markerName='T2' includeHeaders='0'/>");
    ASSERT_THAT(result, Succeeded());
    // The writer hands no rows on.
    EXPECT_TRUE(result.rows.isEmpty());
    // The empty line after 7 is the paragraph in which %T1% stood alone. wordText lists the tables
    // a second time at the end, each under "table:" with its cells joined by |.
    EXPECT_EQ(wordText("out.docx"), "Before\nItem\nQty\nBolt & nut\n5\na<b\nline\n7\n\nTotal: \n 1 \n  "
                                    "after\nEnd\ntable:\nItem|Qty\nBolt & nut|5\na<b\nline|7\ntable:\n 1 \n");
    // A marker alone is followed by what remains of its paragraph; text around one keeps its runs' formatting.
    EXPECT_EQ(py(R"(
import docx
paragraphs = docx.Document('out.docx').paragraphs
print([(run.text, run.bold, run.italic) for paragraph in paragraphs[2:4] for run in paragraph.runs if run.text])
)"),
              "[('Total: ', True, None), ('  after', True, None)]\n");
    // In order: Before, the first table, the emptied marker paragraph, "Total: ", the second
    // table, "  after", End, and the section settings. The paragraph around %T2% has thus become
    // two, with the table between them.
    EXPECT_EQ(py(R"(
import docx
body = docx.Document('out.docx').element.body
print([child.tag.split('}')[1] for child in body])
)"),
              "['p', 'tbl', 'p', 'p', 'tbl', 'p', 'p', 'sectPr']\n");
    expectNoOfficeFaults("out.docx", "letter.docx");
}

TEST_F(WriteDocTable, GivesColumnsTheirWidthsAndCellsTheirStyle)
{
    // Three columns meet only two widths: that is a warning, not an error, and the third column
    // gets 2000. The quote in the style's name must come out escaped, or it would end the XML
    // attribute.
    const std::string csv = "a,b,c\n1,2,3\n";
    ASSERT_THAT(write({QString::fromStdString(csv)}, "<v markerName='T1' colWidths='2000,3000' styleID='My \"style'/>"),
                WarnedWith("Number of columns of input table does not match number of widths given?"));
    const std::string document = part("out.docx", "word/document.xml");
    EXPECT_THAT(document, testing::HasSubstr("<w:tblStyle w:val=\"My &quot;style\"/>"));
    EXPECT_THAT(document, testing::HasSubstr("<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/><w:gridCol "
                                             "w:w=\"2000\"/>"));
    // Each pair holds the attribute and the middle of the message, which names the whole list and
    // then the item at fault. In "4000,,2000" that is the empty second item; "1e3" is refused
    // although it could be read as a number.
    const std::pair<std::string, std::string> badWidths[] = {
        {"20\"0", "'20\"0': the width '20\"0'"},
        {"4000,,2000", "'4000,,2000': the width ''"},
        {"4000,-5", "'4000,-5': the width '-5'"},
        {"1e3", "'1e3': the width '1e3'"},
    };
    for (const auto& [widthsAttribute, named] : badWidths) {
        SCOPED_TRACE(widthsAttribute);
        EXPECT_THAT(write({QString::fromStdString(csv)},
                          QString::fromStdString("<v markerName='T1' colWidths='" + widthsAttribute + "'/>")),
                    FailedWith("ERROR: the parameter colWidths of the marker 'T1' (input pin 0) is " + named +
                               " is no whole number of 0 or more.\n"));
    }
    ASSERT_THAT(write({QString::fromStdString(csv)}, "<v markerName='T1'/>"), Succeeded());
    EXPECT_THAT(part("out.docx", "word/document.xml"), testing::HasSubstr("<w:tcW w:w=\"3333\" w:type=\"dxa\"/>"));
}

TEST_F(WriteDocTable, AddsTheGridStyleToATemplateThatHasNone)
{
    // Leaves the template without TableGrid, so the writer has to add the style itself. Type 3 in
    // the check below is python-docx's value for table styles.
    py("only_table_normal('letter.docx')");
    ASSERT_THAT(write({"a\n1\n"}, "<v markerName='T1' styleID='TableGrid'/>"), Succeeded());
    EXPECT_EQ(py("import docx\nprint([s.style_id for s in docx.Document('out.docx').styles if s.type == 3])"),
              "['TableNormal', 'TableGrid']\n");
    expectNoOfficeFaults("out.docx", "letter.docx");
    // The other side of the rule: where the template needs no style added, its styles part must
    // come through unchanged.
    letter("rich.docx", "[['%T1%']]");
    ASSERT_THAT(run({table("a\n1\n"), "<writeDocTable template='rich.docx' output='out.docx'/>"}), Succeeded());
    EXPECT_EQ(part("out.docx", "word/styles.xml"), part("rich.docx", "word/styles.xml"));
}

TEST_F(WriteDocTable, FillsThePartsThatThePackageNames)
{
    // Each shape is a Python call that alters letter.docx; the other two fields are the entry
    // names under which the parts must then be found in the output. The cases are a document part
    // with another name, entry names in other letter case, and parts in UTF-16.
    const struct {
        QString shape;
        QString document;
        QString styles;
    } cases[] = {
        {"move_part('letter.docx', 'word/document.xml', 'word/document2.xml')", "word/document2.xml",
         "word/styles.xml"},
        {"rename_entries('letter.docx', {'word/document.xml': 'word/Document.xml', 'word/styles.xml': "
         "'Word/Styles.XML'})",
         "word/Document.xml", "Word/Styles.XML"},
        {"to_utf16('letter.docx', ['word/document.xml', 'word/styles.xml'])", "word/document.xml", "word/styles.xml"},
    };
    for (const auto& c : cases) {
        // The shapes change the template in place, so each case needs a fresh one; otherwise the
        // second would look for word/document.xml after the first had moved it.
        SetUp();
        py("only_table_normal('letter.docx')\n" + c.shape);
        ASSERT_THAT(write({"a\n1\n"}, "<v markerName='T1' styleID='TableGrid'/>"), Succeeded())
            << c.shape.toStdString();
        EXPECT_THAT(part("out.docx", c.document), testing::HasSubstr("<w:tbl>")) << c.shape.toStdString();
        EXPECT_THAT(part("out.docx", c.styles), testing::HasSubstr("w:styleId=\"TableGrid\"")) << c.shape.toStdString();
        if (c.document == "word/document2.xml") {
            EXPECT_THAT(wordText("out.docx"), testing::HasSubstr("table:\na\n1\n"));
        }
        expectNoOfficeFaults("out.docx", "letter.docx");
    }
}

TEST_F(WriteDocTable, LeavesTheMarkerOfAnEmptyTable)
{
    // The first CSV text has a header but no rows, which counts as empty: its marker stays in the
    // text, and the run only warns.
    const RunResult result = write({"a\n", "b\n2\n"}, "<v markerName='T1'/><v markerName='T2'/>");
    EXPECT_THAT(result, WarnedWith("WARNING reading table on input pin 0: Input table is empty?"));
    EXPECT_THAT(wordText("out.docx"), testing::StartsWith("Before\n%T1%\n"));
}

TEST_F(WriteDocTable, SaysWhichMarkersTheTemplateLacks)
{
    // Of the four markers only T1 can be filled. 't2' differs from the template's %T2% in case
    // alone, which shows that names are matched exactly, and 'Empty' gets a table without rows.
    const RunResult result =
        write({"a\n1\n", "b\n2\n", "c\n3\n", "d\n"},
              "<v markerName='T1'/><v markerName='Nowhere'/><v markerName='t2'/><v markerName='Empty'/>");
    const std::string lacks =
        " is not in the template file " + path("letter.docx").toStdString() + ": its table is left out.";
    EXPECT_THAT(result, WarnedWith("W WARNING: the marker '%Nowhere%' of input pin 1" + lacks));
    EXPECT_THAT(result.log, testing::HasSubstr("W WARNING: the marker '%t2%' of input pin 2" + lacks));
    // An empty table has its own warning.
    EXPECT_THAT(result.log, testing::Not(testing::HasSubstr("'%Empty%'")));
    // One line for each of the two missing markers and one for the empty table; a repeated or
    // additional warning would raise the count.
    EXPECT_EQ(std::count(result.log.begin(), result.log.end(), '\n'), 3) << result.log;
    EXPECT_THAT(wordText("out.docx"), testing::EndsWith("table:\na\n1\n"));
}

// Tables go into the body only, but a user who sees the marker in the header must not be told that it is not there.
TEST_F(WriteDocTable, SaysThatAMarkerStandsOutsideTheBody)
{
    py("import docx\nd = docx.Document('letter.docx')\n"
       "d.sections[0].header.paragraphs[0].text = 'Page %Head%'\n"
       "d.sections[0].footer.paragraphs[0].text = 'Printed %Foot%'\nd.save('letter.docx')");
    // T1 is filled as usual, so the last check can show that stray markers do not keep the other
    // tables out.
    const RunResult result =
        write({"a\n1\n", "b\n2\n", "c\n3\n"}, "<v markerName='T1'/><v markerName='Head'/><v markerName='Foot'/>");
    const std::string lacks = " is not in the template file " + path("letter.docx").toStdString() +
                              ": its table is left out.\nIt stands in '";
    const std::string where = "': tables are put into the body of the document only, not into its headers, footers, "
                              "notes or comments.\n";
    EXPECT_THAT(result,
                WarnedWith("W WARNING: the marker '%Head%' of input pin 1" + lacks + "word/header1.xml" + where));
    EXPECT_THAT(result.log, testing::HasSubstr("W WARNING: the marker '%Foot%' of input pin 2" + lacks +
                                               "word/footer1.xml" + where));
    // The markers outside the body must remain as they were, since nothing is put in their place.
    EXPECT_EQ(py("import docx\nd = docx.Document('out.docx')\n"
                 "print(d.sections[0].header.paragraphs[0].text, d.sections[0].footer.paragraphs[0].text)"),
              "Page %Head% Printed %Foot%\n");
    EXPECT_THAT(wordText("out.docx"), testing::EndsWith("table:\na\n1\n"));
}

TEST_F(WriteDocTable, ReportsWhatItCannotDo)
{
    EXPECT_THAT(write({"a\n1\n", "b\n2\n"}, "<v markerName='T1'/><v markerName='T1'/>"),
                FailedWith("ERROR : Marker 'T1' on pin 1 already exists. All markers must be different."));
    EXPECT_THAT(run({table("a\n1\n"), "<writeDocTable output='out.docx'/>"}), FailedWith("No Template File?"));
    EXPECT_THAT(run({table("a\n1\n"), "<writeDocTable template='letter.docx'/>"}), FailedWith("No Output File?"));
    EXPECT_THAT(run({table("a\n1\n"), "<writeDocTable template='none.docx' output='out.docx'/>"}),
                FailedWith("ERROR: cannot read Report Template file"));
    // None of the refused runs above may leave a file behind, neither an output nor a temporary
    // one.
    EXPECT_EQ(files(), QStringList({"letter.docx"}));
    // The callback demands that no out.docx exists. The answer must exceed 3, so that the check
    // cannot pass with hardly any write having been made to fail.
    EXPECT_GT(failEveryWrite({table("a\n1\n"), writeDocTable("<v markerName='T1'/>")}, {},
                             [&] { EXPECT_FALSE(QFileInfo::exists(path("out.docx"))); }),
              3);
}

TEST_F(WriteDocTable, SaysWhichTemplateItCannotReadOrCopy)
{
    // Begins with a line break and a bracket. The read errors below put the part's name inside
    // that bracket, so they use substr(2) to drop both characters and go on with "template file
    // '".
    const std::string files = "\n(template file '" + path("letter.docx").toStdString() + "', output file '" +
                              path("out.docx").toStdString() + "')";
    const std::string logs = logsOfFailedWrites({table("a\n1\n"), writeDocTable("<v markerName='T1'/>")});
    EXPECT_THAT(logs, testing::HasSubstr("W WARNING: problem writing the output file" + files));
    EXPECT_THAT(logs, testing::HasSubstr("W WARNING: problem closing the output file" + files));
    // Clears away any output of the runs above, so that the check in the loop speaks of the
    // damaged templates alone.
    QFile::remove(path("out.docx"));
    // The second line names the part that cannot be read.
    for (const char* part : {"word/styles.xml", "word/document.xml"}) {
        // The number in the message tells the kinds of damage apart: 1 for an encrypted entry, 2
        // for a wrong checksum.
        for (const auto& [damage, number] : {std::pair{"encrypted", "1"}, std::pair{"checksum", "2"}}) {
            SCOPED_TRACE(part + std::string(" ") + damage);
            py(QString("damage_entry('letter.docx', '%1', '%2')").arg(part, damage));
            EXPECT_THAT(write({"a\n1\n"}, "<v markerName='T1'/>"),
                        FailedWith(std::string("E ERROR: problem reading the template file(") + number + ")\n(part '" +
                                   part + "' of " + files.substr(2)));
            EXPECT_FALSE(QFileInfo::exists(path("out.docx")));
            // Restores the template; otherwise the damages would pile up, and the message could
            // name an earlier part or kind.
            SetUp();
        }
    }
}

TEST_F(WriteDocTable, GivesTheSameResultOnASecondRun)
{
    // The graph is loaded once and run twice, so anything the writer kept from the first run would
    // show in the second document.
    const std::unique_ptr<VarnoqueGraph> graph = load({table("a,b\n1,2\n"), writeDocTable("<v markerName='T1'/>")});
    ASSERT_THAT(run(*graph), Succeeded());
    const std::string first = part("out.docx", "word/document.xml");
    ASSERT_THAT(run(*graph), Succeeded());
    EXPECT_EQ(part("out.docx", "word/document.xml"), first);
}

TEST_F(WriteDocTable, CanWriteOverItsTemplate)
{
    // Template and output are one file here, so the writer must not destroy the template before it
    // has read all of it. The element has no markers and relies on the default T1.
    ASSERT_THAT(run({table("a\n1\n"), "<writeDocTable template='letter.docx' output='letter.docx'/>"}), Succeeded());
    EXPECT_THAT(wordText("letter.docx"), testing::EndsWith("table:\na\n1\n"));
}

TEST_F(WriteDocTable, SavesWhatItLoadsAndKeepsOneMarkerPerPin)
{
    const QString element = "<writeDocTable template='t.docx' output='o.docx' processCR='0' processLF='1'>"
                            "<v markerName='A' colWidths='1,2' styleID='S'/><v markerName='B' includeHeaders='0'/>"
                            "</writeDocTable>";
    // Shows which defaults are written out: a missing colWidths or styleID is saved as an empty
    // attribute, while includeHeaders appears only where it is 0.
    EXPECT_EQ(saved(element), "<writeDocTable template='t.docx' output='o.docx' processCR='0' processLF='1'>\n"
                              " <v markerName='A' colWidths='1,2' styleID='S'/>\n"
                              " <v markerName='B' colWidths='' styleID='' includeHeaders='0'/>\n"
                              "</writeDocTable>\n");
    // An element without markers gets T1, on which every test with a bare writeDocTable element
    // depends.
    EXPECT_THAT(saved("<writeDocTable/>"), testing::HasSubstr("<v markerName='T1'"));
}

} // namespace
