/*
 * Exercises Screen, an in-memory model of a text display of 25 rows and 80 columns. The tests
 * drive it through colour, cursor and write calls and read the result from CurrentFrame, so no
 * terminal is involved. Rows 1 to 24 scroll as a text area while row 25 stays in place. Filling a
 * row leaves the cursor at column 81, a pending place that the next write, line end or move
 * resolves. Rows and columns count from 1, but strings and the painted bits count from 0.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "console/failure.h"
#include "frame_text.h"

namespace console {
namespace {

using terminal::kColumns;
using terminal::kRows;

std::string RowText(const Screen& screen, int row) { return testing_support::RowText(screen.CurrentFrame(), row); }

// The text from a column on, of a given length.
std::string TextAt(const Screen& screen, int row, int column, std::size_t length) {
    return RowText(screen, row).substr(static_cast<std::size_t>(column - 1), length);
}

std::string Padded(std::string text) {
    // Fills the text up to a full row, since a row read from the frame comes with its trailing
    // blanks.
    text.resize(kColumns, ' ');
    return text;
}

void ExpectCursorAt(const Screen& screen, int row, int column) {
    EXPECT_EQ(screen.Row(), row);
    EXPECT_EQ(screen.Column(), column);
}

// Each row marked with a letter of its own, so that moved rows can be told apart.
void MarkEveryRow(Screen& screen) {
    for (int row = 1; row <= kRows; ++row) {
        screen.MoveCursor(row, 1);
        // Row 1 gets A, row 24 gets X and row 25 gets Y, so a letter found elsewhere tells which
        // row it came from.
        screen.WriteText(std::string(1, static_cast<char>('A' + row - 1)));
    }
}

// ---- Attribute rule ----

struct ColourCase {
    const char* name;
    int first_foreground, first_background;  // set first, with two numbers
    int foreground;                          // then this
    int background;                          // and this, or -1 for the one-number form
    std::uint8_t attr;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class AttributeTest : public testing::TestWithParam<ColourCase> {};

TEST_P(AttributeTest, TextIsWrittenInTheAttributeOfTheColours) {
    const ColourCase& c = GetParam();
    Screen screen;
    screen.SetColor(c.first_foreground, c.first_background);
    // A background of -1 is itself an illegal colour, so it is free to mark the form in which the
    // background is left out.
    if (c.background < 0)
        screen.SetColor(c.foreground, std::nullopt);
    else
        screen.SetColor(c.foreground, c.background);
    screen.MoveCursor(3, 3);
    screen.WriteText("x");
    EXPECT_EQ(screen.CurrentFrame().at(3, 3).attr, c.attr);
    EXPECT_EQ(screen.Attribute(), c.attr);
}

// The low four bits of the foreground fill the low digit, the low three bits of the background go
// above them, and a foreground of 16 or more sets the top, blinking bit. So 21 on 1 is 80 + 10 + 5
// = 95 hex, and 15 on 12 is 4F, because 12 loses its high bit and becomes 4.
INSTANTIATE_TEST_SUITE_P(Colours, AttributeTest,
                         testing::Values(ColourCase{"WhiteOnLightRedShowsRed", 7, 0, 15, 12, 0x4F},
                                         ColourCase{"ForegroundOnlyKeepsBlack", 14, 0, 9, -1, 0x09},
                                         ColourCase{"ForegroundOnlyKeepsCyan", 15, 3, 14, -1, 0x3E},
                                         ColourCase{"BlackOnGrey", 7, 0, 0, 7, 0x70},
                                         ColourCase{"SixteenBlinksBlack", 7, 0, 16, 0, 0x80},
                                         ColourCase{"TwentyOneBlinksMagenta", 7, 0, 21, 1, 0x95},
                                         ColourCase{"ThirtyOneBlinksWhite", 7, 0, 31, 7, 0xFF},
                                         ColourCase{"BackgroundEightIsBlack", 7, 0, 7, 8, 0x07},
                                         ColourCase{"BackgroundFifteenIsGrey", 7, 0, 1, 15, 0x71},
                                         ColourCase{"BackgroundNineIsBlue", 7, 0, 12, 9, 0x1C}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenTest, StartsInLightGreyOnBlack) {
    Screen screen;
    EXPECT_EQ(screen.Attribute(), 0x07);
}

// ---- Illegal function calls ----

struct IllegalCallCase {
    const char* name;
    // Holds the one bad call of the case; the location is passed through so that the test can find
    // it again in the failure.
    std::function<void(Screen&, Location)> call;
};

void PrintTo(const IllegalCallCase& c, std::ostream* out) { *out << c.name; }

class IllegalCallTest : public testing::TestWithParam<IllegalCallCase> {};

TEST_P(IllegalCallTest, FailsAndChangesNothing) {
    Screen screen;
    // Starting colours and a cursor place unlike the defaults, so that a reset would show up as
    // well as a change.
    screen.SetColor(5, 2);
    screen.MoveCursor(7, 9);
    const Location here{"box.cpp", 1234};
    try {
        GetParam().call(screen, here);
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message, "Illegal function call");
        EXPECT_STREQ(failure.where.file, here.file);
        EXPECT_EQ(failure.where.line, here.line);
    }
    EXPECT_EQ(screen.Attribute(), 0x25);
    ExpectCursorAt(screen, 7, 9);
    // Neither half of a rejected colour pair was kept.
    screen.SetColor(3, std::nullopt);
    EXPECT_EQ(screen.Attribute(), 0x23);
    screen.SetColor(std::nullopt, 4);
    EXPECT_EQ(screen.Attribute(), 0x43);
}

// Foregrounds run from 0 to 31, backgrounds from 0 to 15, rows from 1 to 25 and columns from 1 to
// 80. The cases with one good and one bad number require both to be checked before either is
// stored.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, IllegalCallTest,
    testing::Values(
        IllegalCallCase{"ForegroundMinusOne", [](Screen& s, Location w) { s.SetColor(-1, std::nullopt, w); }},
        IllegalCallCase{"ForegroundThirtyTwo", [](Screen& s, Location w) { s.SetColor(32, std::nullopt, w); }},
        IllegalCallCase{"ForegroundBadBackgroundGood", [](Screen& s, Location w) { s.SetColor(40, 6, w); }},
        IllegalCallCase{"ForegroundGoodBackgroundSixteen", [](Screen& s, Location w) { s.SetColor(1, 16, w); }},
        IllegalCallCase{"BackgroundMinusOne", [](Screen& s, Location w) { s.SetColor(1, -1, w); }},
        IllegalCallCase{"RowZero", [](Screen& s, Location w) { s.MoveCursor(0, 1, w); }},
        IllegalCallCase{"RowTwentySix", [](Screen& s, Location w) { s.MoveCursor(26, 1, w); }},
        IllegalCallCase{"ColumnZero", [](Screen& s, Location w) { s.MoveCursor(1, 0, w); }},
        IllegalCallCase{"ColumnEightyOne", [](Screen& s, Location w) { s.MoveCursor(1, 81, w); }},
        IllegalCallCase{"RowGoodColumnBad", [](Screen& s, Location w) { s.MoveCursor(25, 81, w); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenTest, MoveCursorTakesTheCornersOfTheScreen) {
    Screen screen;
    for (const auto& [row, column] : {std::pair{1, 1}, {25, 1}, {1, 80}, {25, 80}}) {
        screen.MoveCursor(row, column);
        ExpectCursorAt(screen, row, column);
    }
}

// ---- WriteText and its line-end-first rule ----

struct WriteCase {
    const char* name;
    int column;  // where the cursor stands on row 5; 81 is the pending place
    std::size_t length;
    int first_row, first_column;  // where the first character lands
    int end_row, end_column;      // the cursor afterwards
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteTextTest : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteTextTest, StartsWhereTheRuleSays) {
    const WriteCase& c = GetParam();
    Screen screen;
    // MoveCursor rejects column 81, so the pending place is reached by filling row 4; the text
    // that follows then starts at row 5, column 1.
    if (c.column == 81) {
        screen.MoveCursor(4, 1);
        screen.WriteText(std::string(80, '-'));
    } else {
        screen.MoveCursor(5, c.column);
    }
    // The # marks where the text begins. The length must be at least 1, as the subtraction would
    // wrap around at 0.
    std::string text = "#" + std::string(c.length - 1, 'x');
    screen.WriteText(text);
    EXPECT_EQ(screen.CurrentFrame().at(c.first_row, c.first_column).ch, '#');
    ExpectCursorAt(screen, c.end_row, c.end_column);
}

// Text too long for the rest of the row moves to the next row first, unless it already starts in
// column 1. From column 70, 11 characters end exactly at column 80, but 12 start on row 6 and
// leave the cursor at column 13. From column 40, 256 characters start on row 6, fill three rows
// with 240 and put 16 on row 9, hence column 17.
INSTANTIATE_TEST_SUITE_P(Rule, WriteTextTest,
                         testing::Values(WriteCase{"FromColumnOneAFullRow", 1, 80, 5, 1, 5, 81},
                                         WriteCase{"FromColumnOneRunsOn", 1, 100, 5, 1, 6, 21},
                                         WriteCase{"FromColumnOneLongRunsOn", 1, 300, 5, 1, 8, 61},
                                         WriteCase{"ExactlyFitsTheRow", 2, 79, 5, 2, 5, 81},
                                         WriteCase{"OneTooManyForTheRow", 2, 80, 6, 1, 6, 81},
                                         WriteCase{"FitsFromColumnSeventy", 70, 11, 5, 70, 5, 81},
                                         WriteCase{"DoesNotFitFromColumnSeventy", 70, 12, 6, 1, 6, 13},
                                         WriteCase{"LongFromMidRow", 40, 256, 6, 1, 9, 17},
                                         WriteCase{"OneCharacterInTheLastColumn", 80, 1, 5, 80, 5, 81},
                                         WriteCase{"FromThePendingPlace", 81, 1, 5, 1, 5, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenTest, EmptyTextWritesNothingAndStays) {
    Screen screen;
    screen.MoveCursor(5, 50);
    screen.WriteText("");
    ExpectCursorAt(screen, 5, 50);
    // Even an empty write must not mark a cell as painted.
    EXPECT_FALSE(screen.CurrentFrame().painted.any());
}

TEST(ScreenTest, WrittenCellsTakeTheCurrentAttributeAndTheRestOfTheRowStays) {
    Screen screen;
    screen.MoveCursor(2, 1);
    screen.WriteText(std::string(80, '.'));
    screen.SetColor(14, 1);
    screen.MoveCursor(2, 10);
    screen.WriteText("abc");
    EXPECT_EQ(RowText(screen, 2), std::string(9, '.') + "abc" + std::string(68, '.'));
    EXPECT_EQ(screen.CurrentFrame().at(2, 9).attr, 0x07);
    // Foreground 14 on background 1 is 1E hex; the neighbours in columns 9 and 13 keep the 07 they
    // were written with.
    for (int column = 10; column <= 12; ++column) EXPECT_EQ(screen.CurrentFrame().at(2, column).attr, 0x1E);
    EXPECT_EQ(screen.CurrentFrame().at(2, 13).attr, 0x07);
}

// ---- The pending column 81 ----

class PendingTest : public testing::Test {
protected:
    void SetUp() override {
        screen.MoveCursor(3, 1);
        // Exactly 80 characters fill the row, and the move to row 4 is put off until something
        // else happens.
        screen.WriteText(std::string(80, '='));
        ExpectCursorAt(screen, 3, 81);
    }
    Screen screen;
};

TEST_F(PendingTest, MoveCursorReplacesThePendingPlace) {
    screen.MoveCursor(10, 5);
    screen.WriteText("Q");
    EXPECT_EQ(screen.CurrentFrame().at(10, 5).ch, 'Q');
    // A blank row 4 shows that the pending move was dropped, not carried out before the cursor
    // went to row 10.
    EXPECT_EQ(RowText(screen, 4), std::string(80, ' '));
}

TEST_F(PendingTest, ALineEndMovesDownOneRowOnly) {
    // The line end takes the place of the pending move; doing both would leave the cursor on row
    // 5.
    screen.WriteLine("");
    ExpectCursorAt(screen, 4, 1);
}

TEST_F(PendingTest, TheNextCharacterGoesToTheNextRow) {
    screen.PutChar('Q');
    EXPECT_EQ(screen.CurrentFrame().at(4, 1).ch, 'Q');
    ExpectCursorAt(screen, 4, 2);
}

// ---- Line ends and scrolling ----

TEST(ScreenTest, EightyCharactersOnRowTwentyThreeEndOnRowTwentyFourWithoutScrolling) {
    Screen screen;
    MarkEveryRow(screen);
    screen.MoveCursor(23, 1);
    screen.WriteLine(std::string(80, '*'));
    // The full row and its line end together move down one row, from 23 to 24, so nothing has to
    // scroll and row 1 keeps its A.
    ExpectCursorAt(screen, 24, 1);
    EXPECT_EQ(RowText(screen, 1), Padded("A"));
    EXPECT_EQ(RowText(screen, 23), std::string(80, '*'));
    EXPECT_EQ(RowText(screen, 24), Padded("X"));
}

TEST(ScreenTest, EightyCharactersOnRowTwentyFourScrollRowsOneToTwentyFour) {
    Screen screen;
    MarkEveryRow(screen);
    screen.SetColor(14, 1);
    screen.MoveCursor(24, 1);
    screen.WriteLine(std::string(80, '*'));
    ExpectCursorAt(screen, 24, 1);
    // After one scroll row r shows the letter of row r + 1, so row 1 holds B. The loop stops at 22
    // because row 23 receives the asterisks written on row 24.
    for (int row = 1; row <= 22; ++row)
        EXPECT_EQ(RowText(screen, row), Padded(std::string(1, static_cast<char>('A' + row))));
    EXPECT_EQ(RowText(screen, 23), std::string(80, '*'));
    EXPECT_EQ(RowText(screen, 24), std::string(80, ' '));
    for (int column = 1; column <= kColumns; ++column) {
        // The row that scrolls in is blanked in the current colours, 1E hex, and marked as
        // painted. Row 25 lies outside the scroll and keeps its old 07.
        EXPECT_EQ(screen.CurrentFrame().at(24, column).attr, 0x1E);
        EXPECT_TRUE(screen.CurrentFrame().painted[23 * kColumns + column - 1]);
    }
    EXPECT_EQ(RowText(screen, 25), Padded("Y"));
    EXPECT_EQ(screen.CurrentFrame().at(25, 1).attr, 0x07);
}

TEST(ScreenTest, ALineEndOnRowTwentyFiveScrollsTheTextAreaButNotRowTwentyFive) {
    Screen screen;
    MarkEveryRow(screen);
    screen.MoveCursor(25, 3);
    screen.WriteLine("zz");
    // There is no row below 25, so the line end scrolls rows 1 to 24 and puts the cursor at the
    // start of row 24, the foot of the text area.
    ExpectCursorAt(screen, 24, 1);
    EXPECT_EQ(RowText(screen, 1), Padded("B"));
    EXPECT_EQ(RowText(screen, 23), Padded("X"));
    EXPECT_EQ(RowText(screen, 24), std::string(80, ' '));
    EXPECT_EQ(RowText(screen, 25), Padded("Y zz"));
}

TEST(ScreenTest, ALineEndKeepsTheRestOfTheRow) {
    Screen screen;
    screen.MoveCursor(6, 1);
    screen.WriteText("0123456789");
    screen.MoveCursor(6, 3);
    screen.WriteLine("ab");
    // A line end moves the cursor without erasing, so the digits behind the new text survive.
    EXPECT_EQ(TextAt(screen, 6, 1, 10), "01ab456789");
    ExpectCursorAt(screen, 7, 1);
}

// ---- ClearScreen ----

TEST(ScreenTest, ClearScreenBlanksEveryCellInTheCurrentAttribute) {
    Screen screen;
    MarkEveryRow(screen);
    screen.SetColor(14, 1);
    screen.ClearScreen();
    ExpectCursorAt(screen, 1, 1);
    const terminal::Frame& frame = screen.CurrentFrame();
    // A new screen has no painted cells; clearing marks all of them, those holding nothing but
    // blanks included.
    EXPECT_TRUE(frame.painted.all());
    for (const terminal::Cell& cell : frame.cells) {
        EXPECT_EQ(cell.ch, ' ');
        EXPECT_EQ(cell.attr, 0x1E);
    }
}

TEST(ScreenTest, EveryClearScreenIsCountedForTheWholeWindowAndNothingElseIs) {
    Screen screen;
    EXPECT_EQ(screen.CurrentFrame().clears, 0u);
    screen.ClearScreen();
    // Writing, scrolling and blanking a row change many cells but must not raise the count, which
    // stays at 1 until the next ClearScreen.
    screen.WriteLine("text");
    screen.ScrollTextArea();
    screen.BlankRow(25, 0x07);
    EXPECT_EQ(screen.CurrentFrame().clears, 1u);
    screen.ClearScreen();
    EXPECT_EQ(screen.CurrentFrame().clears, 2u);
}

// ---- WriteNumber ----

struct NumberCase {
    double value;
    std::string text;
};

void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.value << " -> \"" << c.text << '"'; }

class WriteNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(WriteNumberTest, WritesSignNumberBlankAndALineEnd) {
    const NumberCase& c = GetParam();
    Screen screen;
    screen.MoveCursor(2, 5);
    screen.WriteNumber(c.value);
    // The number starts at column 5, hence four blanks before it. A number that is not negative
    // has a blank in the sign's place, and a fraction below 1 loses its leading zero, so 0.5 gives
    // " .5 ".
    EXPECT_EQ(RowText(screen, 2), Padded("    " + c.text));
    ExpectCursorAt(screen, 3, 1);
}

INSTANTIATE_TEST_SUITE_P(Numbers, WriteNumberTest,
                         testing::Values(NumberCase{0, " 0 "}, NumberCase{-1, "-1 "}, NumberCase{23, " 23 "},
                                         NumberCase{0.5, " .5 "}));

TEST(ScreenTest, WriteNumberThatDoesNotFitStartsOnTheNextRow) {
    Screen screen;
    // Two columns are left on row 2 but " 0 " needs three, so it moves to row 3 as a whole, and
    // its own line end takes the cursor to row 4.
    screen.MoveCursor(2, 79);
    screen.WriteNumber(0);
    EXPECT_EQ(TextAt(screen, 3, 1, 3), " 0 ");
    ExpectCursorAt(screen, 4, 1);
}

}  // namespace
}  // namespace console
