/*
 * Runs the Office writers over a corpus of real documents, and checks that what was put in can be
 * found in the output. The chart test and the marker test first let Python helpers tag a copy of
 * each document, then use that copy as the template; the last test hands damaged files over as
 * they are. A document in which nothing can be tagged is passed over, so the first two tests count
 * what they covered and fail when that is nothing. All three skip when there is no corpus.
 */
#include "office_test.h"

namespace {

class RealDocuments : public OfficeTest {
protected:
    /// The sound files of the corpus that the Office writers take.
    static QStringList documents()
    {
        // Workbooks matter to the chart test only, so they are taken by name: those beginning with
        // "chart" or holding "Chart".
        return corpusFiles("docx", {"*.docx"}) + corpusFiles("pptx", {"*.pptx"}) +
               corpusFiles("xlsx", {"chart*.xlsx", "*Chart*.xlsx"});
    }

    // Keeps the suffix, by which the tests tell the kinds apart: "a/b.docx" with the stem "out"
    // gives "out.docx". The source's own name is dropped, so the next document of the same kind
    // reuses the same files.
    static QString copyName(const QString& source, const QString& stem)
    {
        return stem + "." + QFileInfo(source).suffix();
    }
};

TEST_F(RealDocuments, TakeTheDataOfEveryTaggedChart)
{
    SKIP_WITHOUT_CORPUS();
    int charts = 0;
    for (const QString& source : documents()) {
        SCOPED_TRACE(source.toStdString());
        const QString tagged = copyName(source, "tagged");
        const QString output = copyName(source, "out");
        // The helper prints how many charts it tagged. std::stoi throws on text that does not
        // start with a number, so a helper that prints none ends the test.
        const int tags = std::stoi(py("print(tag_charts(sys.argv[1], sys.argv[2]))", {source, tagged}));
        if (tags == 0)
            continue;
        QString configured;
        // Tags count from 1 and the chart names must follow them: two tagged charts give the
        // elements S1 and S2.
        for (int tag = 1; tag <= tags; ++tag)
            configured +=
                QString("<Chart type='0' name='S%1'><axis pinIdx='0'>label</axis><axis pinIdx='0'>value</axis>"
                        "</Chart>")
                    .arg(tag);
        // The table has three data rows, and the script below relies on that: it wants the count
        // '3' on every axis whose kind ends in 'Lit', and at least one such axis in each unnamed
        // series. It prints offenders only, so empty output means success.
        const RunResult result =
            run({table("label,value\nNorth,1.5\nSouth & co,-2\nEast,3\n"),
                 QString("<writeReport template='%1' output='%2'>%3</writeReport>").arg(tagged, output, configured)});
        ASSERT_EQ(result.exitCode, 0) << result;
        expectNoOfficeFaults(output, tagged);
        // Every series that keeps a tag's place holds the new values, wherever the chart's kind put them.
        EXPECT_EQ(py(R"(
for chart in chart_parts(sys.argv[1]):
    for name, axes in series(sys.argv[1], chart):
        if name: continue
        values = [points for kind, count, points in axes.values() if kind.endswith('Lit')]
        if not values or any(count != '3' for kind, count, points in axes.values() if kind.endswith('Lit')):
            print(chart, axes)
)",
                     {output}),
                  "");
        charts += tags;
    }
    EXPECT_GT(charts, 0);
}

TEST_F(RealDocuments, TakeTextsTablesAndPicturesAtTheirMarkers)
{
    SKIP_WITHOUT_CORPUS();
    picture("photo.png");
    int marked = 0;
    int pictures = 0;
    for (const QString& source : documents()) {
        if (source.endsWith(".xlsx"))
            continue;
        SCOPED_TRACE(source.toStdString());
        const bool word = source.endsWith(".docx");
        const QString withText = copyName(source, "text");
        // print ends the answer with a line break, so the comparison needs it too. A document that
        // takes no text markers is left out of the picture step as well.
        if (py("print(bool(mark_text(sys.argv[1], sys.argv[2], ['%name%', '%T1%'])))", {source, withText}) != "True\n")
            continue;
        ++marked;
        const QString filled = copyName(source, "filled");
        // The quoted CSV field carries a leading and a trailing space, characters that XML must
        // escape, and a line break; the Word check below expects all of them back unchanged.
        ASSERT_THAT(run({table(QString("templateFile,wordFile,name\n%1,%2,\" A & <B>\nnext \"\n")
                                   .arg(withText, filled)
                                   .toStdString()),
                         "<writeDoc><text><c>name</c></text><image/></writeDoc>"}),
                    Succeeded());
        expectNoOfficeFaults(filled, withText);
        if (word) {
            EXPECT_THAT(wordText(filled), testing::HasSubstr(" A & <B>\nnext "));

            // The filled letter still holds %T1%, since writeDoc was given the column name only,
            // so it can serve as the template of the table writer. No marker is configured here: a
            // writeDocTable without any gets T1 by default.
            const QString withTable = copyName(source, "table");
            ASSERT_THAT(run({table("Item,Qty\nBolt & nut,5\n"),
                             QString("<writeDocTable template='%1' output='%2'/>").arg(filled, withTable)}),
                        Succeeded());
            expectNoOfficeFaults(withTable, withText);
            EXPECT_THAT(wordText(withTable), testing::HasSubstr("table:\nItem|Qty\nBolt & nut|5\n"));
        } else {
            // Slides are searched as raw XML, where & and < are escaped but > stands as it is.
            // mark_text runs again only for its return value, the part that read() has to look
            // into; findall prints [] when nothing matches.
            EXPECT_THAT(py("import re\nprint(re.findall(r'<a:t>[^<]*A &amp; &lt;B>[^<]*</a:t>', "
                           "read(sys.argv[1], mark_text(sys.argv[2], 'again.pptx', ['%x%', '%y%']))))",
                           {filled, withText}),
                        testing::Not(testing::HasSubstr("[]")));
        }

        const QString withPicture = copyName(source, "picture");
        // Written without print, so that no line break is added: the text is used below as the
        // exact name of a zip entry. Empty text means that no picture could be marked.
        const std::string stored =
            py("sys.stdout.write(mark_picture(sys.argv[1], sys.argv[2], 'photo'))", {source, withPicture});
        if (stored.empty())
            continue;
        ++pictures;
        const QString pictured = copyName(source, "pictured");
        ASSERT_THAT(run({table(QString("templateFile,wordFile,photo\n%1,%2,photo.png\n")
                                   .arg(withPicture, pictured)
                                   .toStdString()),
                         "<writeDoc><text/><image><c>photo</c></image></writeDoc>"}),
                    Succeeded());
        expectNoOfficeFaults(pictured, withPicture);
        // The new picture must stand byte for byte under the entry name that mark_picture
        // answered.
        EXPECT_EQ(py("import zipfile\nprint(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]) == open('photo.png', "
                     "'rb').read())",
                     {pictured, QString::fromStdString(stored)}),
                  "True\n");
        if (word) {
            EXPECT_EQ(py("print(open('photo.png', 'rb').read() in pictures(sys.argv[1]))", {pictured}), "True\n");
        }
    }
    // Without these counts, a corpus in which nothing can be marked would pass with nothing
    // checked.
    EXPECT_GT(pictures, 0);
    EXPECT_GT(marked, 0);
}

TEST_F(RealDocuments, DamagedOnesAreCopiedOrRefusedWithoutABrokenOutput)
{
    SKIP_WITHOUT_CORPUS();
    const QStringList damaged = corpusFiles("docx/damaged") + corpusFiles("pptx/damaged") + corpusFiles("xlsx/damaged");
    ASSERT_FALSE(damaged.isEmpty());
    for (const QString& source : damaged) {
        SCOPED_TRACE(source.toStdString());
        const QString output = copyName(source, "out");
        // writeDoc has no attributes for its files: it takes template and output from the columns
        // templateFile and wordFile of the table below.
        const QStringList writers{
            QString("<writeReport template='%1' output='%2'/>").arg(source, output),
            "<writeDoc><text><c>name</c></text><image><c>image</c></image></writeDoc>",
            QString("<writeDocTable template='%1' output='%2'/>").arg(source, output),
        };
        for (const QString& writer : writers) {
            // The writers share one output name, so a file left by the one before would make a
            // clean refusal look like a broken output.
            QFile::remove(path(output));
            const RunResult result = run(
                {table(QString("templateFile,wordFile,name,image\n%1,%2,x,y.png\n").arg(source, output).toStdString()),
                 writer});
            // Both success and an orderly refusal will do; any other code, such as that of a
            // crash, will not.
            EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result;
            if (result.exitCode != 0)
                EXPECT_FALSE(QFileInfo::exists(path(output))) << writer.toStdString();
            else
                expectNoOfficeFaults(output, source);
        }
    }
}

} // namespace
