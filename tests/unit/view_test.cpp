/*
 * Pins down how far a picture of 25 rows and 80 columns is shifted in a window to bring its cursor
 * into view, and how button positions in the window map back onto the picture. A table gives exact
 * shifts, a sweep over cursor places checks the same function by its properties, and the last
 * tests pass button events through InPicture with a frame and a window. Rows and columns count
 * from 1, while a shift of 0 leaves the picture in place.
 */
#include "terminal/view.h"

#include <gtest/gtest.h>

#include <ostream>

#include "key_event_print.h"

namespace terminal {
namespace {

struct ViewCase {
    const char* name;
    Size window;
    int cursor_row, cursor_column;
    bool visible;
    ViewShift shift;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

class ViewForTest : public testing::TestWithParam<ViewCase> {};

TEST_P(ViewForTest, ShiftsJustEnoughToShowTheCursor) {
    const ViewCase& c = GetParam();
    Frame frame;
    frame.cursor_row = c.cursor_row;
    frame.cursor_column = c.cursor_column;
    frame.cursor_visible = c.visible;
    const ViewShift shift = ViewFor(frame, c.window);
    EXPECT_EQ(shift.rows, c.shift.rows);
    EXPECT_EQ(shift.columns, c.shift.columns);
}

// Each shift is the cursor's row or column less the window's size, or 0 where that is negative:
// row 25 in 20 rows gives 5. Column 81 counts as 80 first, so a 70-column window gives 10, not 11.
// A window of no size is expected to act as one cell, giving 25 - 1 = 24 and 80 - 1 = 79.
INSTANTIATE_TEST_SUITE_P(
    Windows, ViewForTest,
    testing::Values(ViewCase{"in view in a full window", {25, 80}, 21, 17, true, {0, 0}},
                    ViewCase{"in view on a small window's last cell", {20, 70}, 20, 70, true, {0, 0}},
                    ViewCase{"a row below", {20, 70}, 21, 17, true, {1, 0}},
                    ViewCase{"on the last row, far below", {20, 70}, 25, 1, true, {5, 0}},
                    ViewCase{"right of the window", {25, 70}, 10, 75, true, {0, 5}},
                    ViewCase{"below and right of it", {20, 70}, 25, 80, true, {5, 10}},
                    ViewCase{"the pending column 81 in a narrow window", {25, 70}, 5, 81, true, {0, 10}},
                    ViewCase{"the pending column 81 in a full window", {25, 80}, 5, 81, true, {0, 0}},
                    ViewCase{"a hidden cursor below and right", {20, 70}, 25, 81, false, {5, 10}},
                    ViewCase{"a hidden cursor after the pause's words", {20, 70}, 24, 1, false, {4, 0}},
                    ViewCase{"a hidden cursor in view", {20, 70}, 19, 1, false, {0, 0}},
                    ViewCase{"a larger window", {30, 100}, 25, 81, true, {0, 0}},
                    ViewCase{"one cell, the cursor at the far corner", {1, 1}, 25, 81, true, {24, 79}},
                    ViewCase{"one cell, the cursor at the top left", {1, 1}, 1, 1, true, {0, 0}},
                    ViewCase{"a window of no size", {0, 0}, 25, 80, true, {24, 79}}));

// Wherever the cursor stands, in whatever window: once shifted it is in
// view, and a shift one less would leave it out.
TEST(ViewForTest, EveryShownCursorEndsInViewByTheLeastShift) {
    for (const Size window : {Size{1, 1}, Size{3, 7}, Size{20, 70}, Size{24, 80}, Size{25, 79}, Size{25, 80}}) {
        for (int row = 1; row <= kRows; ++row) {
            // One column past the last is included because the cursor can be pending there after a
            // full row.
            for (int column = 1; column <= kColumns + 1; ++column) {
                Frame frame;
                frame.cursor_row = row;
                frame.cursor_column = column;
                frame.cursor_visible = true;
                const ViewShift shift = ViewFor(frame, window);
                // The pending column has no cell of its own, so it is judged by the last real
                // column.
                const int shown_row = row - shift.rows, shown_column = std::min(column, kColumns) - shift.columns;
                SCOPED_TRACE(testing::Message()
                             << window.rows << "x" << window.columns << " at " << row << "," << column);
                EXPECT_GE(shown_row, 1);
                EXPECT_LE(shown_row, window.rows);
                EXPECT_GE(shown_column, 1);
                EXPECT_LE(shown_column, window.columns);
                // A shifted cursor must land on the window's last row; with one row less it would
                // stand at window.rows + 1.
                EXPECT_TRUE(shift.rows == 0 || shown_row == window.rows);
                EXPECT_TRUE(shift.columns == 0 || shown_column == window.columns);
            }
        }
    }
}

// The picture shifted up 5 rows and left 10 columns to show its cursor at
// (25, 80) in a 20x70 window, shown or hidden: a button at the window's
// cell is at the picture's cell that stands there.
TEST(InPictureTest, AButtonIsAtThePicturesCellShownWhereItCame) {
    Frame frame;
    frame.cursor_row = 25;
    frame.cursor_column = 80;
    for (const bool visible : {true, false}) {
        frame.cursor_visible = visible;
        // Row 1 + 5 and column 1 + 10 give (6, 11). An empty result would compare unequal, so this
        // also proves that there is one.
        EXPECT_EQ(InPicture(KeyEvent::Release(1, 1), frame, Size{20, 70}), KeyEvent::Release(6, 11));
        EXPECT_EQ(InPicture(KeyEvent::Press(20, 70), frame, Size{20, 70}), KeyEvent::Press(25, 80));
    }
}

// A window larger than the picture shows it at its top left: the cells
// right of column 80 and below row 25 show none of it.
TEST(InPictureTest, ACellOffThePictureIsNothing) {
    const Frame frame;
    const Size window{30, 100};
    struct Case {
        int row, column;
        bool on_picture;
    };
    // The misses go past the right edge, past the bottom edge, and past both at once.
    for (const Case& c : {Case{1, 1, true}, Case{25, 80, true}, Case{21, 81, false}, Case{1, 100, false},
                          Case{26, 1, false}, Case{30, 100, false}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(InPicture(KeyEvent::Release(c.row, c.column), frame, window).has_value(), c.on_picture);
    }
}

}  // namespace
}  // namespace terminal
