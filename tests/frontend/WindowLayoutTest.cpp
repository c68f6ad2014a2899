#include "WindowLayout.h"

#include <gtest/gtest.h>

namespace zentu::layout {
namespace {

TEST(WindowLayoutTest, AtTheDesignResolutionNothingMoves) {
    for (const Box &box : Controls)
        EXPECT_EQ(scaled(box, TextHeight), box);
    EXPECT_EQ(fontHeight(96), -11);
}

TEST(WindowLayoutTest, OtherResolutionsScaleFontByDpiAndBoxesByTextHeight) {
    // 120 dpi: an 8-point font of height -14 whose text is 16 pixels high.
    EXPECT_EQ(fontHeight(120), -14);
    EXPECT_EQ(fontHeight(144), -17); // -16.5, rounded away from zero
    EXPECT_EQ(scaled(OpenEdit, 16), (Box{98, 0, 366, 26}));
    EXPECT_EQ(scaled(Client, 16), (Box{0, 0, 464, 70}));
    EXPECT_EQ(scaled(Label1, 26), (Box{0, 8, 144, 26}));
}

TEST(WindowLayoutTest, MulDivRoundsHalfAwayFromZero) {
    EXPECT_EQ(mulDiv(3, 1, 2), 2);
    EXPECT_EQ(mulDiv(-3, 1, 2), -2);
    EXPECT_EQ(mulDiv(5, 4, 13), 2);
    EXPECT_EQ(mulDiv(1 << 30, 3, 4), 805306368); // the product needs more than 32 bits
}

} // namespace
} // namespace zentu::layout
