#include "common/widgets/enhanced_table_delegate.h"
#include "common/widgets/input_text.h"
#include "common/widgets/my_table.h"
#include "common/widgets/panel_helpers.h"
#include "common/widgets/shell_open.h"
#include "tests/support/panel_test.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>

namespace {

class Table : public testing::Test {
protected:
    void show(const Rows& rows, const EnhancedTableDelegate::Columns& columns = {})
    {
        for (const QStringList& row : rows) {
            QList<QStandardItem*> items;
            for (const QString& text : row)
                items.append(new QStandardItem(text));
            model.appendRow(items);
        }
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
        delegate = new EnhancedTableDelegate(columns, &view);
        view.setItemDelegate(delegate);
        view.resize(900, 300);
        view.show();
    }

    QPoint centreOf(int row, int column) const { return view.visualRect(proxy.index(row, column)).center(); }

    void click(int row, int column, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(view.viewport(), button, modifiers, centreOf(row, column));
    }

    QVariant editAndCommit(int column, const QVariant& input)
    {
        click(0, column);
        QTest::keyClick(&view, Qt::Key_F2);
        if (QWidget* editor = view.indexWidget(proxy.index(0, column)); editor != nullptr && input.isValid())
            enterInto(editor, input);
        commitOpenEditor(&view);
        return model.index(0, column).data();
    }

    QStandardItemModel model;
    QSortFilterProxyModel proxy;
    MyTable view;
    EnhancedTableDelegate* delegate = nullptr;
};

TEST_F(Table, HeaderClicksCycleThroughTheOrders)
{
    show({{"b"}, {"c"}, {"a"}});
    QStringList firstCells;
    for (int clicks = 0; clicks < 4; ++clicks) {
        QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(30, 5));
        firstCells.append(proxy.index(0, 0).data().toString());
    }
    EXPECT_EQ(firstCells, QStringList({"a", "c", "b", "a"}));
}

TEST_F(Table, CopiesTheRectangleAroundTheSelectionAndSignalsPaste)
{
    show({{"a", "b\tb", "x"}, {"c", "d", "x"}, {"e", "f", "x"}, {"x", "x", "x"}});
    click(2, 1);
    click(0, 0, Qt::ControlModifier);
    const QSignalSpy pastes(&view, &MyTable::ctrlVPressed);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb b\nc\td\ne\tf");
    EXPECT_EQ(pastes.count(), 1);
    EXPECT_EQ(selectedRowsOfView(&view), QList<int>({0, 2}));

    view.clearSelection();
    EXPECT_EQ(selectedRowsOfView(&view), QList<int>({0}));
    selectRowsInView(&view, {0, 1, 3});
    EXPECT_EQ(selectedRowsOfView(&view), QList<int>({0, 1, 3}));
}

TEST_F(Table, DoubleClickOpensOnlyReadOnlyCellsOfLinkColumns)
{
    RecordingDesktop desktop;
    show({{"/data/a & b;.xlsx", R"(URL("Report","https://example.org/r"))", "/not/a/link/column", "/editable"}});
    model.setHorizontalHeaderLabels({"FilePath", "url", "Name", "Graph"});
    for (int column = 0; column < 4; ++column) {
        model.item(0, column)->setEditable(column == 3);
        click(0, column);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centreOf(0, column));
    }
    openInViewer("/no/such/viewer", "/data/c#1.json");
    EXPECT_EQ(desktop.opened, QStringList({"/data/a & b;.xlsx", "https://example.org/r", "/data/c#1.json"}));
}

TEST_F(Table, DelegateEditsEachKindOfColumn)
{
    show({{"true", "1.5", "7", "0", "0", "05/3/2020", "text"}}, {.checkColumns = {0},
                                                                 .doubleColumns = {1},
                                                                 .intColumns = {2},
                                                                 .choices = {{3, 4}, {{"Left", "Centre", "Right"}, {}}},
                                                                 .dateColumns = {5}});
    const QSignalSpy rightClicks(delegate, &EnhancedTableDelegate::rightClickPressed);
    click(0, 0, {}, Qt::RightButton);
    EXPECT_EQ(rightClicks.count(), 1);

    EXPECT_EQ(editAndCommit(0, {}), QVariant(false));
    EXPECT_EQ(editAndCommit(1, "2.25"), QVariant(2.25));
    EXPECT_EQ(editAndCommit(2, "3001"), QVariant(300));
    EXPECT_EQ(editAndCommit(3, "Centre"), QVariant(1));
    EXPECT_EQ(editAndCommit(4, "no editor opens"), QVariant("0"));
    EXPECT_EQ(editAndCommit(5, {}), QVariant(QDate(2020, 3, 5)));
    EXPECT_EQ(editAndCommit(6, "new"), QVariant("new"));
}

TEST_F(Table, DelegateDrawsBarsAndColours)
{
    show({{"50", ""}}, {.colorColumns = {1}, .barColumns = {0}});
    view.setShowGrid(false);
    view.setColumnWidth(0, 200);
    model.item(0, 0)->setData(0, Qt::UserRole);
    model.item(0, 0)->setData(100, Qt::UserRole + 1);
    model.item(0, 1)->setData(QBrush(Qt::blue), Qt::DisplayRole);

    const QImage image = view.viewport()->grab().toImage();
    const auto isRed = [&](int x) { return image.pixelColor(x, centreOf(0, 0).y()) == Qt::red; };
    EXPECT_TRUE(!isRed(64) && isRed(65) && isRed(129) && !isRed(130));
    EXPECT_EQ(image.pixelColor(centreOf(0, 1)), Qt::blue);
}

TEST(FreeText, OnlyOkAcceptsAndCtrlWheelZooms)
{
    Interface_InputText dialog(nullptr, "old");
    dialog.show();
    auto* editor = dialog.findChild<QPlainTextEdit*>("plainTextEdit");
    editor->document()->setDefaultFont(QFont("sans", 10));
    for (const auto& [delta, expectedSize] : {std::pair(-120, 10), std::pair(120, 12)}) {
        QWheelEvent wheel({5, 5}, {}, {}, {0, delta}, Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->viewport(), &wheel);
        EXPECT_EQ(editor->document()->defaultFont().pointSize(), expectedSize);
    }

    enterInto(editor, "two\nlines");
    enterInto(dialog.findChild<QPushButton*>("pbCancel"), {});
    EXPECT_FALSE(dialog.accepted);
    dialog.show();
    enterInto(dialog.findChild<QPushButton*>("pbOk"), {});
    EXPECT_TRUE(dialog.accepted);
    EXPECT_EQ(dialog.resultText, "two\nlines");
    EXPECT_EQ(previewText("a\r\nb\r" + QString(25, 'c')), "a\\nb\\n" + QString(24, 'c') + "..");
}

} // namespace
