/*
 * Packs chosen cells of a row into one block and checks their layout and that the copies outlive
 * the source.
 */
#include "common/text/row_snapshot.h"

#include <gtest/gtest.h>

namespace {

TEST(RowSnapshot, PacksTheChosenCellsByKindWithoutGaps)
{
    using enum MetaType;
    const QString longText(127, u'x'); // the shortest with a length prefix of two bytes
    RowBuffer source;
    OneRow row;
    row.setMetaData({{Text}, {Key}, {Float}, {Text}, {Key}});
    row.setCol(0, bytesFromQString(source, longText));
    row.setCol(1, makeKeyCell(source, 7));
    row.setCol(2, makeFloatCell(source, 1.5));

    RowSnapshot snapshot;
    snapshot.setup(row, {0, 1, 2, 3});
    std::vector<Byte> block(snapshot.packedSize(row.cells()));
    std::vector<Cell> copies(row.columnCount());
    // The key takes 4 bytes, the float 8, the text 2 + 2 * 127 = 256 and the null text 1, so they
    // start at 0, 4, 12 and 268.
    ASSERT_EQ(block.size(), 4U + 8 + 256 + 1);
    EXPECT_EQ(snapshot.pack(row.cells(), copies.data(), block.data()), block.data() + block.size());
    // Clearing the source shows that the copies point into the block. Column 4 was not chosen and
    // stays null.
    source.deepReset();

    EXPECT_EQ(copies, (std::vector<Cell>{&block[12], &block[0], &block[4], &block[268], nullptr}));
    EXPECT_EQ(qStringFromBytes(copies[0]), longText);
    EXPECT_EQ(keyOf(copies[1]), 7U);
    EXPECT_EQ(floatOf(copies[2]), 1.5);
    EXPECT_TRUE(textOf(copies[3]).isNull());
}

} // namespace
