/*
 * Drives the settings panels of the Office writers through their widgets. A test opens the panel
 * of the last element of a graph, edits fields and cells, and compares savedElement() with the XML
 * it expects; some also run the saved graph. Answers for pickers have to be in ui before the click
 * that opens them, and ui.modifications tells whether the panel reported a change. Several tests
 * leave a cell editor open while rows or pins change, to show that the typed value is not lost.
 */
#include "tests/support/panel_test.h"

#include "office_test.h"

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QTableView>
#include <QTest>

using testing::HasSubstr;
using testing::Not;

namespace {

/// The panel tests reach the fixtures through OfficeTest's Python helpers.
class OfficePanel : public PanelTest {
protected:
    std::string py(const QString& statements) const
    {
        return python(QString("import sys\nsys.path.insert(0, '%1')\nfrom fixtures import *\n%2")
                          .arg(sourcePath("tests/office"), statements));
    }

    /// The editor of a cell, if one is open.
    QWidget* openEditor(const QString& view) const
    {
        // Looks only at the current cell, so the result is null when the open editor belongs to
        // another one.
        auto* table = widget<QAbstractItemView>(view);
        return table->indexWidget(table->currentIndex());
    }
};

using WriteReportPanel = OfficePanel;

TEST_F(WriteReportPanel, ListsTheTagsOfAChosenTemplateAndBindsTheirAxesToColumnsOfEachPin)
{
    py("chart_book('book.xlsx', 'bar', ['Sales', 'Costs'])");
    openPanel({table("Region,Sales\nN,1\n"), table("Label,Cost\nx,2\n"),
               "<writeReport from='1,2' nPinIn='2' output='o.xlsx'/>"});
    edit("cbTemplate", "book.xlsx");
    // A row holds the tag's name and then a pin and a column for each of five axes: axis 0 is in
    // columns 1 and 2, axis 1 in 3 and 4, axis 2 in 5 and 6. A bar chart has two axes, so the
    // other three show pin -1.
    EXPECT_EQ(cellsOf("tableView"), (Rows{{"Sales", "0", "", "0", "", "-1", "", "-1", "", "-1", ""},
                                          {"Costs", "0", "", "0", "", "-1", "", "-1", "", "-1", ""}}));
    ui.columnAnswer = QStringList{"Region"};
    clickCell("tableView", 0, 2);
    EXPECT_EQ(ui.lastColumnOffer.names, QStringList({"Region", "Sales"}));
    // A new pin empties the column, and the picker then offers that pin's columns.
    editCell("tableView", 1, 3, 1);
    ui.columnAnswer = QStringList{"Cost"};
    clickCell("tableView", 1, 4);
    EXPECT_EQ(ui.lastColumnOffer.names, QStringList({"Label", "Cost"}));
    // An axis that the chart lacks takes no pin and no column.
    ui.columnAnswer = QStringList{"Sales"};
    // Emptied first, because the offer of the previous click would still be here and hide that no
    // picker opened.
    ui.lastColumnOffer = {};
    clickCell("tableView", 0, 6);
    EXPECT_TRUE(ui.lastColumnOffer.names.isEmpty());

    const std::string saved = savedElement();
    EXPECT_THAT(saved, HasSubstr("template='book.xlsx'"));
    // The second axis of Sales keeps an empty column: the click on the missing axis stored "Sales"
    // nowhere.
    EXPECT_THAT(saved, HasSubstr("<Chart type='0' name='Sales'>\n    <axis pinIdx='0'>Region</axis>\n"
                                 "    <axis pinIdx='0'></axis>\n"));
    EXPECT_THAT(saved, HasSubstr("<Chart type='0' name='Costs'>\n    <axis pinIdx='0'></axis>\n"
                                 "    <axis pinIdx='1'>Cost</axis>\n"));
    EXPECT_GT(ui.modifications, 0);
}

TEST_F(WriteReportPanel, KeepsTheBindingsOfTagsThatTheTemplateStillHas)
{
    py("chart_book('book.xlsx', 'line', ['Sales'])\nchart_book('other.xlsx', 'line', ['Other'])");
    const QString element = "<writeReport nPinIn='1' output='o.xlsx' template='book.xlsx'>\n"
                            "  <Chart type='2' name='Sales'>\n    <axis pinIdx='0'>a</axis>\n"
                            "    <axis pinIdx='0'>b</axis>\n    <axis pinIdx='-1'></axis>\n"
                            "    <axis pinIdx='-1'></axis>\n  </Chart>\n</writeReport>\n";
    openPanel({table("a,b\n1,2\n"), element});
    // Opening a panel and saving it must give back the same text and report no change, or just
    // looking at a graph would alter it.
    EXPECT_EQ(savedElement(), element.toStdString());
    EXPECT_EQ(ui.modifications, 0);
    edit("cbTemplate", "other.xlsx");
    EXPECT_EQ(cellsOf("tableView").value(0).value(0), "Other");
    edit("cbTemplate", "book.xlsx");
    // A tag that is missing from the new template loses its binding for good: after the way back,
    // Sales has pin 0 again but no column.
    EXPECT_EQ(cellsOf("tableView").value(0).mid(0, 3), QStringList({"Sales", "0", ""}));
}

TEST_F(WriteReportPanel, OffersTheApplicationsTemplatesAndBrowsesForOthers)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/officeTemplates";
    const bool made = QDir().mkpath(folder);
    py(QString("chart_book('%1/sales report.xlsx', 'pie', ['Share'])").arg(folder));
    openPanel({table("a\n1\n"), "<writeReport output='o.xlsx'/>"});
    auto* templates = widget<QComboBox>("cbTemplate");
    QStringList items;
    for (int item = 0; item < templates->count(); ++item)
        items.append(templates->itemText(item));
    // The leading ">" marks a template from the application's own folder. In the saved attribute
    // it is escaped as "&gt;".
    EXPECT_TRUE(items.contains(">sales report.xlsx")) << items.join('|').toStdString();
    EXPECT_EQ(items.last(), "< Browse for a file... >");

    edit("cbTemplate", static_cast<int>(items.indexOf(">sales report.xlsx")));
    EXPECT_EQ(cellsOf("tableView").value(0).value(0), "Share");
    EXPECT_THAT(savedElement(), HasSubstr("template='&gt;sales report.xlsx'"));

    // Browsing to a file inside that folder must select its ">" entry instead of storing the full
    // path.
    ui.fileAnswer = folder + "/sales report.xlsx";
    edit("cbTemplate", static_cast<int>(items.size() - 1));
    EXPECT_EQ(templates->currentText(), ">sales report.xlsx");
    // The workbook goes first, because rmdir removes only an empty folder; a folder that holds
    // other templates stays.
    QFile::remove(folder + "/sales report.xlsx");
    if (made)
        QDir().rmdir(folder);
}

TEST_F(WriteReportPanel, EditsNoPinOfASinglePinAndNoAxisThatTheChartLacks)
{
    py("chart_book('book.xlsx', 'bar', ['Sales'])");
    openPanel({table("a\n1\n"), "<writeReport template='book.xlsx' output='o.xlsx'/>"});
    // Column 1 is the pin of an axis that the chart has, but with a single input there is nothing
    // to choose. Column 5 is the pin of axis 2, which a bar chart lacks.
    for (const int column : {1, 5}) {
        clickCell("tableView", 0, column);
        // F2 is Qt's key for editing the current cell, so an editor would open here if the model
        // allowed it.
        QTest::keyClick(widget<QTableView>("tableView"), Qt::Key_F2);
        EXPECT_EQ(openEditor("tableView"), nullptr) << column;
    }
    const QModelIndex absent = widget<QTableView>("tableView")->model()->index(0, 6);
    EXPECT_EQ(absent.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
}

TEST_F(WriteReportPanel, KeepsAnEditWhenAPinGoesWhileACellIsEdited)
{
    py("chart_book('book.xlsx', 'bar', ['Sales'])");
    openPanel({table("a\n1\n"), table("b\n2\n"), table("c\n3\n"),
               "<writeReport from='1,2,3' nPinIn='3' template='book.xlsx' output='o.xlsx'/>"});
    // Binds axis 1 to the last of three pins, the one that is removed below.
    editCell("tableView", 0, 3, 2);
    startEditingCell("tableView", 0, 1, 1);
    ASSERT_NE(openEditor("tableView"), nullptr);
    // Axis 0 has an editor open with 1 in it, and the pin of axis 1 disappears. The typed 1 must
    // be stored, and axis 1 moves from 2 to 1, the last pin left.
    action().removePinIn();
    EXPECT_THAT(savedElement(), HasSubstr("<axis pinIdx='1'></axis>\n    <axis pinIdx='1'></axis>"));
}

using WriteDocPanel = OfficePanel;

TEST_F(WriteDocPanel, StoresEveryEdit)
{
    openPanel({table("t,o,name,photo\na.docx,b.docx,x,p.png\n"), "<writeDoc/>"});
    // Settings that were never touched are not written, so an empty element stays empty.
    EXPECT_EQ(savedElement(), "<writeDoc/>\n");
    EXPECT_EQ(ui.modifications, 0);
    // Each entry gives a widget, the value to enter, and the text that the saved element must then
    // contain. Edits add up: the output column is still there at the end.
    expectEdits({
        {"pbInputFile", "t", "template='t'"},
        {"pbOutputFile", "o", "output='o'"},
        {"pbMarkers", QStringList{"name"}, "<text><c>name</c></text>"},
        {"pbMarkersImg", QStringList{"photo"}, "<image><c>photo</c></image>"},
        {"cbProcessCR", {}, "processCR='0'"},
        {"cbReplaceLF", {}, "processLF='1'"},
        {"cmbImgMode", 0, "inlineImg='0'"},
    });
    ui.modifications = 0;
    // The mode is already 0, and choosing the same value again must not count as a change.
    edit("cmbImgMode", 0);
    EXPECT_EQ(ui.modifications, 0);
    EXPECT_THAT(savedElement(), HasSubstr("output='o'"));
    click("pbOpenCleaner");
    EXPECT_THAT(desktop.opened.join('|').toStdString(), HasSubstr("/Orsk_Docx_cleaner.html"));
}

using WriteDocTablePanel = OfficePanel;

TEST_F(WriteDocTablePanel, ShowsTheTemplatesStylesAndEditsTheMarkers)
{
    py("letter('order.docx', [['%T1%']])\nletter('plain.docx', [['%T1%']])\nonly_table_normal('plain.docx')");
    openPanel({table("a\n1\n"), "<writeDocTable output='out.docx'/>"});
    edit("leTemplate", "order.docx");
    click("pbAddMarker");
    // Markers and input pins go together: adding a marker to the one found in the template gives
    // the action a second pin.
    EXPECT_EQ(action().inputPinCount(), 2);
    // The columns of this table are pin, marker name, widths, headers and style. The style cell
    // holds an index into the template's styles, but the saved element gets the style's ID.
    editCell("tvMarkers", 1, 1, "Totals");
    editCell("tvMarkers", 0, 2, "3000,2000");
    editCell("tvMarkers", 1, 4, 2);
    // A click switches the headers off for T1. Only then is includeHeaders written; Totals keeps
    // the default and has no such attribute.
    clickCell("tvMarkers", 0, 3);
    const std::string saved = savedElement();
    EXPECT_THAT(saved, HasSubstr("template='order.docx'"));
    EXPECT_THAT(saved, HasSubstr("<v markerName='T1' colWidths='3000,2000' styleID='TableGrid' includeHeaders='0'/>\n"
                                 " <v markerName='Totals' colWidths='' styleID='LightShading'/>"));

    clickCell("tvMarkers", 1, 1);
    click("pbUp");
    // The marker moves but the pin number stays with the row, so Totals now reads from pin 0.
    EXPECT_EQ(cellsOf("tvMarkers").value(0).mid(0, 2), QStringList({"0", "Totals"}));
    // At the top a further step up changes nothing, and the second of the two steps down does
    // nothing either.
    click("pbUp");
    EXPECT_EQ(cellsOf("tvMarkers").value(0).value(1), "Totals");
    click("pbDown");
    click("pbDown");
    EXPECT_EQ(cellsOf("tvMarkers").value(1).value(1), "Totals");

    edit("leTemplate", "plain.docx");
    startEditingCell("tvMarkers", 0, 4, 1);
    auto* styles = qobject_cast<QComboBox*>(openEditor("tvMarkers"));
    // The cast gives null when no editor is open or it is no combo box, and the lines below would
    // then dereference it.
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->count(), 2);
    EXPECT_EQ(styles->itemText(1), "Default Table Grid");
    QTest::keyClick(styles, Qt::Key_Return);
    EXPECT_THAT(savedElement(), HasSubstr("<v markerName='T1' colWidths='3000,2000' styleID='TableGrid'"));
}

TEST_F(WriteDocTablePanel, GivesAMarkerWithoutAStyleTheGridSoThatItsTableHasBorders)
{
    py("letter('plain.docx', [['%T1%'], ['%T2%']])\nonly_table_normal('plain.docx')");
    // T1 has no style at all, while T2 names one that the template does not have.
    openPanel({table("a\n1\n"), table("b\n2\n"),
               "<writeDocTable from='1,2' output='out.docx'><v markerName='T1'/><v markerName='T2' styleID='Mine'/>"
               "</writeDocTable>"});
    edit("leTemplate", "plain.docx");
    // T1 is given entry 1, the grid. T2 shows -1 because "Mine" is not in the list, yet the saved
    // element keeps that name.
    EXPECT_EQ(cellsOf("tvMarkers"), (Rows{{"0", "T1", "", "true", "1"}, {"1", "T2", "", "true", "-1"}}));
    EXPECT_THAT(savedElement(), HasSubstr("<v markerName='T1' colWidths='' styleID='TableGrid'/>\n"
                                          " <v markerName='T2' colWidths='' styleID='Mine'/>"));
    ASSERT_EQ(runSaved().exitCode, 0);
    // The template had no grid style, so the run has to add one to the document. Its six borders
    // are the four sides and the two inner lines; XPath's count returns them as 6.0.
    EXPECT_EQ(py("import docx\nprint([t.style.style_id for t in docx.Document('out.docx').tables], "
                 "docx.Document('out.docx').styles['Table Grid'].element.xpath('count(.//w:tblBorders/*)'))"),
              "['TableGrid', 'TableNormal'] 6.0\n");
}

TEST_F(WriteDocTablePanel, KeepsEditsWhenMarkersMoveOrGoWhileACellIsEdited)
{
    py("letter('order.docx', [['%A%'], ['%B%']])");
    openPanel({table("a\n1\n"), table("b\n2\n"),
               "<writeDocTable from='1,2' template='order.docx' output='out.docx'><v markerName='A'/>"
               "<v markerName='B'/></writeDocTable>"});
    EXPECT_EQ(savedElement(), "<writeDocTable template='order.docx' output='out.docx'>\n"
                              " <v markerName='A' colWidths='' styleID=''/>\n"
                              " <v markerName='B' colWidths='' styleID=''/>\n</writeDocTable>\n");
    // The saved form spells out empty attributes that the loaded element did not have, but opening
    // it counts as no modification.
    EXPECT_EQ(ui.modifications, 0);

    // From here on an editor is left open before each step that moves, removes or adds rows. The
    // typed value has to be stored in its own row before the rows change: "Bee" is entered in row
    // 1 and must arrive in row 0 with its marker.
    startEditingCell("tvMarkers", 1, 1, "Bee");
    click("pbUp");
    EXPECT_EQ(cellsOf("tvMarkers").value(0).value(1), "Bee");
    startEditingCell("tvMarkers", 0, 2, "500");
    widget<QTableView>("tvMarkers")->selectAll();
    click("pbRemoveMarker");
    // The last marker stays: a table writer needs one.
    EXPECT_EQ(action().inputPinCount(), 1);
    startEditingCell("tvMarkers", 0, 1, "Cee");
    click("pbAddMarker");
    startEditingCell("tvMarkers", 0, 2, "700");
    // Takes away the pin that was just added, so the first marker remains, with the name and the
    // width from its two interrupted edits.
    action().removePinIn();
    EXPECT_EQ(cellsOf("tvMarkers").size(), 1);
    EXPECT_THAT(savedElement(), HasSubstr("<v markerName='Cee' colWidths='700' styleID=''/>\n</writeDocTable>"));
    EXPECT_EQ(runSaved().exitCode, 0);
}

} // namespace
