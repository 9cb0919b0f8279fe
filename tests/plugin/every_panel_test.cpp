/*
 * Opens the settings panel of one action at a time and checks two things: looking at it changes
 * nothing in the saved graph, and a value typed into it is saved. Each row of the case table
 * yields one instance of both tests. A test calls open() first, which builds the graph, records
 * how the action is saved while no panel exists yet, and then opens the panel. What the panel
 * saves later is held against that record or against the text that the row expects.
 */
#include "tests/support/panel_test.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using testing::HasSubstr;

namespace {

// Its four columns pair with the four type letters "KUFU" that open() passes, so a column added
// here needs a letter there.
const QString people = "id,name,amount,day\n1,Ann,1.5,2024-01-15\n2,Bob,2,2024-02-29\n";

// Rows of the table fill this by position, so the order of the members matters; `fixtures` comes
// last with a default, so that rows without files can omit it.
struct PanelCase {
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique in the table
    // and free of blanks and punctuation.
    std::string name;
    /// What feeds the action's input pins.
    QStringList inputs;
    /// The action with parameters that its widgets cannot show as they are: numbers at and beyond the ends of their
    /// spin boxes, indexes that no item of a combo box has, texts with blanks around them, a file name without its
    /// extension.
    QString unusual;
    /// The action with its defaults.
    QString usual;
    /// What a user types into one of those widgets, and what is saved then.
    PanelEdit edit;
    /// Files of the source tree that the panel reads as it opens, and their names in the test's folder.
    std::vector<std::pair<QString, QString>> fixtures = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const PanelCase& panel, std::ostream* stream)
{
    *stream << panel.name;
}

// Shared by readExcel and readExcelOld. The blank at its end lets the next attribute follow
// directly. It has to stand above `panels`, whose initialisation concatenates it: globals of one
// source file are initialised in the order of their definition.
const QString sheetRanges =
    "sheetMode='5' columnMode='7' columnNumber='0' rowMode='3' rowStart1='0' rowStart2='-3' rowEnd='1000000000' "
    "rowStart3='0' rowNumber='0' ecc='9' ";

// An edit holds the widget's name, the value entered and the text expected in the saved element.
// The last two can differ: in readParquet "in" is typed into leFilename, and fileName='in.parquet'
// is expected.
const PanelCase panels[] = {
    {"writeReport",
     {people},
     "<writeReport template='sales.xlsx' output=' out.xlsx '><Chart type='0' name='Sales'>"
     "<axis pinIdx='0'>name</axis><axis pinIdx='3'>amount</axis><axis pinIdx='-1'/><axis pinIdx='-1'/>"
     "</Chart></writeReport>",
     "<writeReport/>",
     {"leOutput", "report.xlsx", "output='report.xlsx'"},
     {{"examples/data/sales_template.xlsx", "sales.xlsx"}}},
    // A template that is not there, or not yet: its tags stay, with their columns.
    {"writeReportWithoutItsTemplate",
     {people},
     "<writeReport template='${folder}/sales.xlsx' output='out.xlsx'><Chart type='0' name='Sales'>"
     "<axis pinIdx='0'>name</axis><axis pinIdx='0'>amount</axis></Chart></writeReport>",
     "<writeReport template='absent.xlsx'/>",
     {"leOutput", "report.xlsx", "output='report.xlsx'"}},
    {"readExcel",
     {},
     "<readExcel fileName=' in ' sheetIdx=' 2 ' sheetName=' S ' columnStart1=' b ' " + sheetRanges +
         "bufferSize='0' timeOut='20000' autoDate='0' dateFormat=' dd MM '><ColDates><c>B</c></ColDates>"
         "</readExcel>",
     "<readExcel/>",
     {"sbRowStart3", 2, "rowStart3='2'"}},
    {"readExcelOld",
     {people},
     "<readExcelOld fileNameFromPin='1' colFile='name' colSheet='day' " + sheetRanges + "timeOut='-5'/>",
     "<readExcelOld/>",
     {"sbRowStart3", 3, "rowStart3='3'"}},
    {"readExcelSheets",
     {},
     "<readExcelSheets fileName=' in.xlsx '/>",
     "<readExcelSheets/>",
     {"leFilename", "b.xlsx", "fileName='b.xlsx'"}},
    {"writeExcel",
     {people},
     "<writeExcel fileNameDestination=' out ' mode='9' sheetMode='4' startRow=' 2 ' dateFormatType='9' "
     "dateFormat=' dd ' dateFormatExcel='20' floatToString='%.3e' writeAllColumns='0' testValue=' x '>"
     "<ToWrite><c>name</c><c>gone</c></ToWrite><ToDate><c>day</c></ToDate><ToFormula><c>f</c></ToFormula>"
     "</writeExcel>",
     "<writeExcel/>",
     {"leRow", "3", "startRow='3'"}},
    {"readStat",
     {people},
     "<readStat fileNameFromPin='1' fileName='in' fileFormat='7' bufferSize='1' encoding=' latin1 ' "
     "columnNamefromLabel='1' extractLabels='1'/>",
     "<readStat/>",
     {"sbBufferSize", 5, "bufferSize='5'"}},
    {"readXML",
     {},
     "<readXML fileName=' in ' fromInputPin='7' encoding=' x ' bufferSize='0' autoFillNRows='5' timeOut='20000' "
     "readHTML='1' zeroBased='0' tagNameSummary='0' addColBefore='1'>"
     "<Level initialPath=' a ' subtagName=' b '><e name=' n ' path=' p ' tagName='1'/></Level>"
     "<Level initialPath='c'/></readXML>",
     "<readXML/>",
     {"leTimeOut", 30, "timeOut='30'"}},
    {"writeXML",
     {people},
     "<writeXML fileName=' out ' fileMode='5' nullString='7' nullNumber='7' nan='7' floatToString='%.3e' "
     "charMode='9' indentStart=' 3 ' testValue=' x '><Prefix> &lt;a&gt;\n\n </Prefix><Levels>"
     "<Level><Item type='42'/><Item type='4'><c>name</c></Item></Level><Level name=' B ' partitionCol='id'/>"
     "</Levels></writeXML>",
     "<writeXML/>",
     {"leIndentationStart", "2", "indentStart='2'"}},
    {"readJSON",
     {},
     "<readJSON fileName=' in ' fromInputPin='7' bufferSize='0' autoFillNRows='1000000000' timeOut='20000' "
     "oneJSONPerRow='1' outputFilenames='1' appendToRow='1'>"
     "<Level initialPath=' a '><e name=' n ' path=' p '/></Level></readJSON>",
     "<readJSON/>",
     {"leTimeOut", 40, "timeOut='40'"}},
    {"writeJSON",
     {people},
     "<writeJSON fileName=' out ' fileMode='5' nullString='7' nullNumber='7' nan='7' floatToString='%.3e' "
     "splitFile='1' splitCol='name' testValue=' x '><Suffix>\n]</Suffix><Levels><Level commaSeparated='0'>"
     "<Item type='42'/></Level></Levels></writeJSON>",
     "<writeJSON/>",
     {"cmbNullString", 1, "nullString='1'"}},
    {"ReadXBF",
     {},
     "<ReadXBF fileName=' in ' encoding='9' bufferSize='0'/>",
     "<ReadXBF/>",
     {"sbBufferSize", 4, "bufferSize='4'"}},
    {"readParquet",
     {},
     "<readParquet fileName=' in ' int64ToKey='0' columnSelection='5'><ColumnsToRead><c>a</c><c> b </c>"
     "</ColumnsToRead></readParquet>",
     "<readParquet/>",
     {"leFilename", "in", "fileName='in.parquet'"}},
    {"writeParquet",
     {people},
     "<writeParquet file=' out ' pageSize='4' rowGroupSize='1' keyStorage='9' split='2' testValue=' x '/>",
     "<writeParquet/>",
     {"sbPageSize", 32, "pageSize='32'"}},
    {"writeSAS",
     {people},
     "<writeSAS fileName=' out ' columnNameMode='9' stringStorage='5' f1='12.345' f2='10000' testValue=' x '>"
     "<StringColDef><CD n='name' l='2000000'/></StringColDef></writeSAS>",
     "<writeSAS/>",
     {"sbVarCharF2", 7, "f2='7'"}},
    {"writeSASXPT",
     {people},
     "<writeSASXPT fileName=' out ' dsName=' ds ' dsLabel=' l ' openMode='5' columnNameMode='9' encoding='5' "
     "dft='9' dtft='2' dateFormat=' dd ' dateTimeFormat=' hh ' elapsedTimeUnit='9' refDate=' 1960 ' f1='-1' "
     "f2='-1' testValue=' x '><ColWrite><c>id</c></ColWrite><Date><c>day</c></Date></writeSASXPT>",
     "<writeSASXPT/>",
     {"dsbVarCharF1", 2.5, "f1='2.5'"}},
    {"writeDoc",
     {people},
     "<writeDoc output=' out ' template=' t ' inlineImg='0'><text><c>name</c></text><image><c>day</c></image>"
     "</writeDoc>",
     "<writeDoc/>",
     {"cbProcessCR", {}, "processCR='0'"}},
    {"writeDocTable",
     {people},
     "<writeDocTable template='order.docx' output=' out.docx '><v markerName='Lines'/>"
     "<v markerName='Totals' styleID='Missing'/></writeDocTable>",
     "<writeDocTable/>",
     {"leOutput", "o.docx", "output='o.docx'"},
     {{"examples/data/order_template.docx", "order.docx"}}},
};

class EveryPanel : public PanelTest, public testing::WithParamInterface<PanelCase> {
protected:
    // Puts one table per input in front of the action, so for writeReport the graph is the
    // `people` table and then the action, while for readXML it is the action alone. It may be
    // called repeatedly within one test.
    void open(const QString& element)
    {
        for (const auto& [source, name] : GetParam().fixtures) {
            // QFile::copy does not overwrite an existing file, and the first test opens two graphs
            // in the same folder. On the first pass there is nothing to remove, and the result is
            // ignored.
            QFile::remove(path(name));
            ASSERT_TRUE(QFile::copy(sourcePath(source), path(name))) << source.toStdString();
        }
        QStringList elements;
        for (const QString& csv : GetParam().inputs)
            elements += table(csv.toStdString(), "KUFU");
        // The action goes last, because the next line picks it with back().
        elements += element;
        // Taken from a graph loaded for this purpose, before the panel opens, so a change made by
        // the opening itself also shows. Comparing one saved form with another, not with the text
        // in the table, leaves out differences that loading and saving alone make.
        before_ = saved(*load(elements)->actions().back());
        openPanel(elements);
    }

    /// Turns to every tab and passes the focus through every editor on it, as someone who only looks would.
    void lookAtEveryTab()
    {
        for (QTabWidget* tabs : panel().findChildren<QTabWidget*>()) {
            for (int tab = 0; tab < tabs->count(); ++tab) {
                // Widgets on a page that is not current are hidden and would fail the isVisible()
                // test below, so the page is turned and pending events are handled before its
                // editors are visited.
                tabs->setCurrentIndex(tab);
                QApplication::processEvents();
                for (QWidget* editor : tabs->widget(tab)->findChildren<QWidget*>()) {
                    const bool isEditor = qobject_cast<QLineEdit*>(editor) != nullptr ||
                                          qobject_cast<QAbstractSpinBox*>(editor) != nullptr ||
                                          qobject_cast<QComboBox*>(editor) != nullptr;
                    if (isEditor && editor->isVisible() && editor->isEnabled()) {
                        // Focus moving to this editor leaves the previous one, which is when Qt's
                        // line edits and spin boxes report that editing has finished. A panel that
                        // stored the displayed value at that moment would replace one such as
                        // rowEnd='1000000000' with whatever its widget can show.
                        editor->setFocus(Qt::TabFocusReason);
                        QApplication::processEvents();
                    }
                }
            }
            tabs->setCurrentIndex(0);
        }
        // The last editor has no successor to take the focus from it, and on a widget with a
        // single tab turning back to page 0 changes nothing. The panel takes the focus, so that
        // this editor is left too.
        panel().setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // The action's saved form from the latest open(); the next call overwrites it, so compare
    // before opening again.
    std::string before_;
};

// With the empty prefix, names read EveryPanel.<test>/<case>, with `name` as the case.
INSTANTIATE_TEST_SUITE_P(, EveryPanel, testing::ValuesIn(panels), [](const auto& test) { return test.param.name; });

// Runs both forms of the action, since a default may also be something that a widget alters when
// it is shown or left.
TEST_P(EveryPanel, SavesAnUntouchedGraphAsItWasLoaded)
{
    for (const QString& element : {GetParam().unusual, GetParam().usual}) {
        SCOPED_TRACE(element.toStdString());
        open(element);
        lookAtEveryTab();
        EXPECT_EQ(savedElement(), before_);
        // A panel that writes the same value back leaves the saved text equal, so the count of
        // modifications is checked as well.
        EXPECT_EQ(ui.modifications, 0) << "the document counts as modified";
    }
}

// Starts from the unusual form, where the widget may show something other than the stored value.
// In writeParquet, for example, pageSize='4' is loaded, 32 is entered in sbPageSize, and
// pageSize='32' has to be saved.
TEST_P(EveryPanel, SavesWhatTheUserTypesOverAValueThatItCouldNotShow)
{
    open(GetParam().unusual);
    expectEdits({GetParam().edit});
}

} // namespace
