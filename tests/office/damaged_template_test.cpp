/*
 * Builds three sound templates, damages one part in a copy for each case, and runs the writer that
 * would use that part. The run must fail with a message that names the copy, the part and the kind
 * of damage, and the folder must hold the same files as before. The cases cover the main parts as
 * well as styles, content types, a second slide and a chart.
 */
#include "office_test.h"

namespace {

using DamagedTemplate = OfficeTest;

// The writers rewrite these parts as text: damage in them would reach a document that Office refuses.
TEST_F(DamagedTemplate, IsRefusedWithItsPartBeforeAnythingIsWritten)
{
    py("letter('letter.docx', [['%T1% %name%']])\n"
       "presentation('deck.pptx', ['Hello %name%'], ['Again'])\n"
       "chart_book('book.xlsx', 'bar', ['Sales'])");
    // This writer names no template, so it has to get the file from the row; the other two carry
    // the name in an attribute. The loop below therefore puts the copy's name into both places.
    const QString writeDoc = "<writeDoc><text><c>name</c></text><image/></writeDoc>";
    const QString writeDocTable = "<writeDocTable template='letter.docx' output='out.docx'/>";
    const QString writeReport = "<writeReport template='book.xlsx' output='out.xlsx'><Chart type='0' name='Sales'>"
                                "<axis pinIdx='0'>Region</axis><axis pinIdx='0'>Sales</axis></Chart></writeReport>";
    struct Case {
        QString writer;
        QString file;
        QString part;
        QString damage; ///< a Python function of the part's text
        std::string reason;
    };
    // Each reason is only the start of what the message says about the damage. Where it ends in
    // "line " or "offset ", a number follows that the test leaves open.
    const Case cases[] = {
        {writeDoc, "letter.docx", "word/document.xml", "lambda t: t.replace('</w:body>', '</w:bdy>')",
         "an end tag that matches no start tag, line "},
        {writeDoc, "deck.pptx", "ppt/slides/slide2.xml", "lambda t: t[:t.rindex('</p:cSld>')]",
         "the document ends inside an element"},
        {writeDoc, "letter.docx", "[Content_Types].xml", "lambda t: t.replace('ContentType=\"', 'ContentType=', 1)",
         "Error: Quote or DoubleQuote expected"},
        {writeDocTable, "letter.docx", "word/document.xml", "lambda t: t.replace('<w:body>', '<w:body>\\x01')",
         "a byte that is no UTF-8 text of XML at offset "},
        {writeDocTable, "letter.docx", "word/styles.xml", "lambda t: t + '<w:styles/>'", "a second root element"},
        {writeReport, "book.xlsx", "xl/charts/chart1.xml",
         "lambda t: t.replace('<c:ser>', '<c:ser idx=\"0\" idx=\"1\">')", "an attribute given twice"},
        // Damage that hides the chart's kind, so that the tag could not be used and the chart would be copied.
        {writeReport, "book.xlsx", "xl/charts/chart1.xml", "lambda t: t.replace('<c:barChart>', '<c:bar Chart>')",
         "Error: "},
    };
    for (const Case& damaged : cases) {
        SCOPED_TRACE(damaged.part.toStdString());
        const QString copy = "damaged-" + damaged.file;
        // The damage is pasted in as Python source because it is a function; the names go in as
        // arguments and need no quoting.
        py(QString("edit_copy(sys.argv[1], sys.argv[2], {sys.argv[3]: %1})").arg(damaged.damage),
           {damaged.file, copy, damaged.part});
        QString writer = damaged.writer;
        // The quotes belong to the search, so only a whole attribute value is replaced. For
        // writeDoc nothing matches and the element stays as it is.
        writer.replace("'" + damaged.file + "'", "'" + copy + "'");
        // Taken after the copy is made, so that the copy counts as present and only files from the
        // run would make a difference.
        const QStringList before = files();
        // For letter.docx the row reads "damaged-letter.docx,out.docx,Ann,North,1".
        const QString row = QString("%1,out.%2,Ann,North,1\n").arg(copy, QFileInfo(copy).suffix());
        const RunResult result =
            run({table(("templateFile,wordFile,name,Region,Sales\n" + row).toStdString()), writer});
        EXPECT_THAT(result,
                    FailedWith("ERROR: the template file " + path(copy).toStdString() + " is damaged: its part '" +
                               damaged.part.toStdString() + "' is not well-formed XML (" + damaged.reason));
        EXPECT_EQ(files().join(' ').toStdString(), before.join(' ').toStdString());
        // Several cases damage the same template and would use the same name for their copy.
        QFile::remove(path(copy));
    }
}

} // namespace
