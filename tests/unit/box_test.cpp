/*
 * Draws boxes from descriptor strings and checks the resulting frame cell by cell: characters,
 * colours, which cells were painted and where the cursor ends. Canvas joins a scripted port, a
 * console and a launcher; its Draw sets the launcher's box_spec, calls DrawBox and hands back the
 * console's current frame. Colours and cursor must be set on the console before Draw, since the
 * drawing uses them. Three tables cover descriptors that draw a box, that draw alike and that are
 * rejected.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "frame_text.h"
#include "launcher/launcher.h"
#include "scripted_port.h"

namespace launcher {
namespace {

using testing_support::RowText;

using terminal::Frame;
using terminal::kColumns;

// Border characters as code page 437 codes.
struct Border {
    std::uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};

// The order is that of the fields: top left, horizontal, top right, vertical, bottom left, bottom
// right.
constexpr Border kSingle{218, 196, 191, 179, 192, 217};
constexpr Border kDouble{201, 205, 187, 186, 200, 188};
// For a style character that serves as its own border, with corners and sides alike.
constexpr Border All(std::uint8_t ch) { return {ch, ch, ch, ch, ch, ch}; }

// All four edges belong to the rectangle, so {5, 10, 8, 11} is four rows of two cells.
struct Rect {
    int top, left, bottom, right;
    bool Contains(int row, int column) const {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
};

// The bits run row by row from zero while rows and columns count from 1: row 1, column 1 is bit 0
// and row 2, column 1 is bit kColumns.
bool Painted(const Frame& frame, int row, int column) { return frame.painted[(row - 1) * kColumns + column - 1]; }

// The top and bottom rows are settled first, so a corner is not taken for part of a side. Cells
// inside the border are blanks.
std::uint8_t Expected(const Rect& box, const Border& border, int row, int column) {
    const bool top = row == box.top, bottom = row == box.bottom;
    const bool left = column == box.left, right = column == box.right;
    if (top) return left ? border.top_left : right ? border.top_right : border.horizontal;
    if (bottom) return left ? border.bottom_left : right ? border.bottom_right : border.horizontal;
    return left || right ? border.vertical : ' ';
}

// A cell must have been painted as well as hold the right character and colour, so a blank that
// was there before does not pass for one drawn.
void ExpectBox(const Frame& frame, const Rect& box, const Border& border, std::uint8_t attr) {
    for (int row = box.top; row <= box.bottom; ++row) {
        for (int column = box.left; column <= box.right; ++column) {
            const terminal::Cell& cell = frame.at(row, column);
            if (!Painted(frame, row, column) || cell.ch != Expected(box, border, row, column) || cell.attr != attr) {
                // The braces turn the bytes into integers; streamed as they are, they would come
                // out as characters.
                ADD_FAILURE() << "row " << row << " column " << column << ": " << int{cell.ch} << " attr "
                              << int{cell.attr} << (Painted(frame, row, column) ? "" : " not painted") << ", expected "
                              << int{Expected(box, border, row, column)} << " attr " << int{attr};
                // One wrong cell is enough: a box drawn one column off would otherwise report
                // hundreds.
                return;
            }
        }
    }
}

// Rows in `also` may be painted as well.
void ExpectNothingPaintedOutside(const Frame& frame, const Rect& box, int also = 0) {
    // Rows start at 1, so the default of 0 for the extra row exempts none.
    for (int row = 1; row <= terminal::kRows; ++row) {
        if (row == also) continue;
        for (int column = 1; column <= kColumns; ++column)
            EXPECT_TRUE(box.Contains(row, column) || !Painted(frame, row, column)) << row << "," << column;
    }
}

// A console on a fake terminal and a launcher to draw on it.
struct Canvas {
    // The result refers to the frame inside this canvas's console, so it must not be used after
    // the canvas is gone.
    const Frame& Draw(const std::string& descriptor) {
        launcher.box_spec = descriptor;
        launcher.DrawBox();
        return console.ScreenModel().CurrentFrame();
    }

    // Each member is built from the one before it, so the order of declaration matters.
    testing_support::ScriptedPort port;
    console::Console console{port};
    Launcher launcher{console};
};

// ---- Boxes that are drawn ----

struct BoxCase {
    // Used as the last part of the test's name, so letters and digits only, and unique in the
    // table.
    const char* name;
    std::string descriptor;
    int foreground, background;
    Rect box;
    Border border;
    // The background times 16 plus the foreground, with only the low three bits of the background
    // kept: 15 on 12 gives 4 * 16 + 15 = 0x4F.
    std::uint8_t attr;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class DrawnBoxTest : public testing::TestWithParam<BoxCase> {
protected:
    Canvas canvas;
};

// After drawing, the cursor stands in column 1 of the row below the box.
TEST_P(DrawnBoxTest, CoversItsRectangleOnlyAndEndsBelowIt) {
    const BoxCase& c = GetParam();
    canvas.console.SetColor(c.foreground, c.background);
    const Frame& frame = canvas.Draw(c.descriptor);
    ExpectBox(frame, c.box, c.border, c.attr);
    ExpectNothingPaintedOutside(frame, c.box);
    EXPECT_EQ(frame.cursor_row, c.box.bottom + 1);
    EXPECT_EQ(frame.cursor_column, 1);
}

// A descriptor is four fields of two characters, top, left, bottom and right, then a style:
// "061517652 " is rows 6 to 17, columns 15 to 65, style 2. Style 1 draws single lines, 2 double
// lines, and another character is itself the border. A field may have a blank for its leading
// zero, so " 5" is 5.
INSTANTIATE_TEST_SUITE_P(
    Boxes, DrawnBoxTest,
    testing::Values(BoxCase{"Backdrop", "01012380\xB0 ", 9, 0, {1, 1, 23, 80}, All(176), 0x09},
                    BoxCase{"TitleBar", "11231354  ", 15, 12, {11, 23, 13, 54}, All(' '), 0x4F},
                    BoxCase{"MenuPanel", "061517652 ", 15, 1, {6, 15, 17, 65}, kDouble, 0x1F},
                    BoxCase{"NarrowPrompt", "201522652 ", 14, 0, {20, 15, 22, 65}, kDouble, 0x0E},
                    BoxCase{"WidePrompt", "201022702 ", 14, 0, {20, 10, 22, 70}, kDouble, 0x0E},
                    BoxCase{"SingleLine", "0510081510", 7, 0, {5, 10, 8, 15}, kSingle, 0x07},
                    BoxCase{"OtherStyleCharacter", "03030610#", 10, 4, {3, 3, 6, 10}, All('#'), 0x4A},
                    BoxCase{"RightColumnEighty", "056108802 ", 7, 0, {5, 61, 8, 80}, kDouble, 0x07},
                    BoxCase{"TwoColumnsWide", "051008111 ", 7, 0, {5, 10, 8, 11}, kSingle, 0x07},
                    BoxCase{"TwoRowsHigh", "051006202 ", 7, 0, {5, 10, 6, 20}, kDouble, 0x07},
                    BoxCase{"BlankAndDigitFields", " 5 5 8201 ", 7, 0, {5, 5, 8, 20}, kSingle, 0x07}),
    [](const auto& info) { return std::string(info.param.name); });

class BoxTest : public testing::Test {
protected:
    Canvas canvas;
};

// Moving below a box that ends on row 24 scrolls the rows up by one: rows 22 to 24 end up on 21 to
// 23, and row 24 becomes a new blank row in the current colours, with the cursor on it.
TEST_F(BoxTest, ABottomRowOfTwentyFourIsDrawnAndScrolledUpOneRow) {
    canvas.console.SetColor(14, 1);
    const Frame& frame = canvas.Draw("221024302 ");
    ExpectBox(frame, {21, 10, 23, 30}, kDouble, 0x1E);
    EXPECT_EQ(RowText(frame, 24), std::string(80, ' '));
    for (int column = 1; column <= kColumns; ++column) {
        EXPECT_TRUE(Painted(frame, 24, column));
        EXPECT_EQ(frame.at(24, column).attr, 0x1E);
    }
    ExpectNothingPaintedOutside(frame, {21, 10, 23, 30}, 24);
    EXPECT_EQ(frame.cursor_row, 24);
    EXPECT_EQ(frame.cursor_column, 1);
}

// Without a ninth character there is no style. Rows 6 and 17 and both sides stay unpainted, and
// the blanks start at column 15 itself, where a border would have stood: 65 - 15 - 1 = 49 of them,
// up to column 63.
TEST_F(BoxTest, AnEightCharacterDescriptorHasNoBorders) {
    canvas.console.SetColor(15, 1);
    const Frame& frame = canvas.Draw("06151765");
    // Each inner row gets only its 49 blanks, from the left column on.
    const Rect blanks{7, 15, 16, 63};
    // substr counts from zero, so position 14 is column 15.
    for (int row = blanks.top; row <= blanks.bottom; ++row)
        EXPECT_EQ(RowText(frame, row).substr(14, 49), std::string(49, ' '));
    ExpectBox(frame, blanks, All(' '), 0x1F);
    ExpectNothingPaintedOutside(frame, blanks);
    EXPECT_EQ(frame.cursor_row, 18);
    EXPECT_EQ(frame.cursor_column, 1);
}

// Row 7 is the first row inside the box. Its 80 cells become 14 old ones, a double vertical line
// (\xBA), 49 blanks, another line and 15 old ones.
TEST_F(BoxTest, TheBoxOverwritesWhatLayBeneath) {
    canvas.console.MoveCursor(7, 1);
    canvas.console.WriteText(std::string(80, 'x'));
    const Frame& frame = canvas.Draw("061517652 ");
    EXPECT_EQ(RowText(frame, 7), std::string(14, 'x') + "\xBA" + std::string(49, ' ') + "\xBA" + std::string(15, 'x'));
}

// ---- Descriptors that draw alike ----

struct SameCase {
    std::string descriptor;
    std::string same_as;
};

void PrintTo(const SameCase& c, std::ostream* out) { *out << '"' << c.descriptor << "\" as \"" << c.same_as << '"'; }

class SameDrawingTest : public testing::TestWithParam<SameCase> {};

TEST_P(SameDrawingTest, DrawsTheSameFrame) {
    // Two separate canvases, so that neither drawing can leave cells behind for the other.
    Canvas expected, actual;
    const Frame& want = expected.Draw(GetParam().same_as);
    const Frame& got = actual.Draw(GetParam().descriptor);
    // Two frames on which nothing was drawn would be equal as well, and the comparison would prove
    // nothing.
    ASSERT_TRUE(want.painted.any());
    EXPECT_EQ(got.cells, want.cells);
    EXPECT_EQ(got.painted, want.painted);
    EXPECT_EQ(got.cursor_row, want.cursor_row);
    EXPECT_EQ(got.cursor_column, want.cursor_column);
}

// Whatever follows the style character changes nothing, whether it is absent, another digit or
// several letters.
INSTANTIATE_TEST_SUITE_P(Descriptors, SameDrawingTest,
                         testing::Values(SameCase{"061517652", "061517652 "}, SameCase{"061517652XYZ", "061517652 "},
                                         SameCase{"0615176521", "061517652 "}, SameCase{" 61517652 ", "061517652 "},
                                         SameCase{"06 9 9652 ", "060909652 "}));

// ---- Descriptors that are rejected ----

struct RejectedCase {
    const char* name;
    std::string descriptor;
    // The rows expected from the cursor's row on, each starting in column 1.
    std::vector<std::string> lines;
};

void PrintTo(const RejectedCase& c, std::ostream* out) { *out << c.name; }

class RejectedBoxTest : public testing::TestWithParam<RejectedCase> {
protected:
    Canvas canvas;
};

TEST_P(RejectedBoxTest, WritesItsDiagnosticLinesAndDrawsNothing) {
    const RejectedCase& c = GetParam();
    canvas.console.SetColor(14, 1);
    canvas.console.MoveCursor(3, 1);
    const Frame& frame = canvas.Draw(c.descriptor);
    const int rows = static_cast<int>(c.lines.size());
    std::size_t written = 0;
    for (int i = 0; i < rows; ++i) {
        const std::string& line = c.lines[static_cast<std::size_t>(i)];
        // One character more than the line is compared, to show that nothing follows it.
        EXPECT_EQ(RowText(frame, 3 + i).substr(0, line.size() + 1), line + " ");
        for (int column = 1; column <= static_cast<int>(line.size()); ++column)
            EXPECT_EQ(frame.at(3 + i, column).attr, 0x1E);
        written += line.size();
    }
    // As many cells were painted as the lines have characters, so no part of a box was drawn.
    EXPECT_EQ(frame.painted.count(), written);
    EXPECT_EQ(frame.cursor_row, 3 + rows);
    EXPECT_EQ(frame.cursor_column, 1);
}

// The rows stand under the Boxx labels and the columns under the Boxy ones. Each number ends in a
// blank and has a blank in front where a minus sign would go, as in " 5 " and "-1 ".
std::vector<std::string> FiveLines(const char* y1, const char* x1, const char* y2, const char* x2) {
    return {std::string("Boxx1: ") + y1, std::string("Boxy1: ") + x1, std::string("Boxx2: ") + y2,
            std::string("Boxy2: ") + x2, "oops!"};
}

// Rows are tested first and need 1 <= top < bottom <= 24; a failure writes all four numbers and
// "oops!", and the columns are not looked at. Then the columns need 1 <= left < right <= 80, or
// only "oops2!" is written. Letters count as 0, so "AB" fails either test.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, RejectedBoxTest,
    testing::Values(RejectedCase{"TopRowZero", "000510202 ", FiveLines(" 0 ", " 5 ", " 10 ", " 20 ")},
                    RejectedCase{"EqualRowsColumnsNotExamined", "107010202 ",
                                 FiveLines(" 10 ", " 70 ", " 10 ", " 20 ")},
                    RejectedCase{"TopBelowBottom", "120510202 ", FiveLines(" 12 ", " 5 ", " 10 ", " 20 ")},
                    RejectedCase{"BottomRowTwentyFive", "221025302 ", FiveLines(" 22 ", " 10 ", " 25 ", " 30 ")},
                    RejectedCase{"NegativeTopRow", "-10510202 ", FiveLines("-1 ", " 5 ", " 10 ", " 20 ")},
                    RejectedCase{"TwoLettersAsTopRow", "AB0510202 ", FiveLines(" 0 ", " 5 ", " 10 ", " 20 ")},
                    RejectedCase{"TwoLettersAsBottomRow", "0510AB202 ", FiveLines(" 5 ", " 10 ", " 0 ", " 20 ")},
                    RejectedCase{"LeftRightOfRight", "057010202 ", {"oops2!"}},
                    RejectedCase{"RightColumnEightyOne", "051010812 ", {"oops2!"}},
                    RejectedCase{"LeftColumnZero", "050010202 ", {"oops2!"}},
                    RejectedCase{"EqualColumns", "052010202 ", {"oops2!"}},
                    RejectedCase{"TwoLettersAsLeftColumn", "05AB10202 ", {"oops2!"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The text starts at column 40, where the cursor was, and is not moved to the start of the row.
// Only its six characters are painted, and the cursor then goes to the next row.
TEST_F(BoxTest, TheColumnDiagnosticStandsAtTheCursor) {
    canvas.console.MoveCursor(9, 40);
    const Frame& frame = canvas.Draw("057010202 ");
    EXPECT_EQ(RowText(frame, 9).substr(39, 7), "oops2! ");
    EXPECT_EQ(frame.painted.count(), 6u);
    EXPECT_EQ(frame.cursor_row, 10);
    EXPECT_EQ(frame.cursor_column, 1);
}

}  // namespace
}  // namespace launcher
