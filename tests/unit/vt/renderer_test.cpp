#include "terminal/vt/renderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "renderer_cases.h"

namespace terminal::vt {
namespace {

using namespace replay;

// The parameters of the first SGR sequence in the bytes.
std::vector<int> FirstSgr(const std::string& bytes) {
    // Sequences that end in another letter are passed over. In ESC[?25l the search for the end
    // stops at the question mark, which is not an m, so the cursor's sequences never count as
    // colours.
    for (auto at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        const auto end = bytes.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || bytes[end] != 'm') continue;
        std::vector<int> parameters;
        // The length leaves out the final m: ESC[0;94;40m gives "0;94;40" and so 0, 94 and 40. A
        // bare ESC[m gives an empty list, not a 0.
        std::istringstream in(bytes.substr(at + 2, end - at - 2));
        // An empty parameter is 0.
        for (std::string number; std::getline(in, number, ';');)
            parameters.push_back(number.empty() ? 0 : std::stoi(number));
        return parameters;
    }
    return {};
}

// A reset, then both colours, then perhaps blink: nothing left to the terminal's defaults.
bool StartsFromTheDefaults(const std::vector<int>& sgr) {
    const auto in = [](int value, int low, int high) { return value >= low && value <= high; };
    // The size is tested first, which keeps the indexing in range when no SGR was found. The order
    // is fixed as well: {0, 94, 40} passes, and {0, 94, 40, 5} with blink, but not a blink ahead
    // of the colours.
    return (sgr.size() == 3 || (sgr.size() == 4 && sgr[3] == 5)) && sgr[0] == 0 &&
           (in(sgr[1], 30, 37) || in(sgr[1], 90, 97)) && in(sgr[2], 40, 47);
}

// ---- First picture ----

TEST(RendererTest, FirstRenderSendsEveryPaintedCellInExplicitColoursAndNothingElse) {
    // A fixed seed, so that a failing run can be repeated with the same random numbers.
    std::mt19937 random(7);
    Frame frame;
    PaintRandomly(frame, random, 600);
    Renderer renderer(true);
    const std::string out = Rendered(renderer, frame);
    ReplayTerminal terminal(kFullSize, true);
    terminal.Feed(out);
    EXPECT_EQ(Difference(terminal, frame, kFullSize, true), "");
    // Difference looks at painted cells alone. This count shows that no other cell was touched, by
    // a glyph or by erasing, and the next that no cell was written twice.
    EXPECT_EQ(terminal.WrittenCells(), static_cast<int>(frame.painted.count()));
    EXPECT_EQ(terminal.GlyphsWritten(), static_cast<int>(frame.painted.count()));

    EXPECT_TRUE(StartsFromTheDefaults(FirstSgr(out))) << testing::PrintToString(FirstSgr(out));
}

TEST(RendererTest, NothingPaintedSendsNoCells) {
    Frame frame;
    Renderer renderer(true);
    ReplayTerminal terminal(kFullSize, true);
    terminal.Feed(Rendered(renderer, frame));
    // Erased cells count as written too, so clearing the screen first would fail here.
    EXPECT_EQ(terminal.WrittenCells(), 0);
}

// ---- Only what changed ----

TEST(RendererTest, ASecondIdenticalRenderSendsNothing) {
    for (const bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "cursor shown" : "cursor hidden");
        Frame frame;
        PaintAll(frame, 'a', 0x1F);
        frame.cursor_visible = visible;
        frame.cursor_row = 12;
        // One past the last column, where Difference expects the cursor in column 80. The second
        // render must not take the gap between 81 and 80 for a move still to be made.
        frame.cursor_column = 81;
        Renderer renderer(true);
        Rendered(renderer, frame);
        EXPECT_EQ(Rendered(renderer, frame), "");
    }
}

TEST(RendererTest, AOneCellChangeSendsOnlyThatCell) {
    Frame frame;
    PaintAll(frame, 'a', 0x1F);
    Renderer renderer(true);
    ReplayTerminal terminal(kFullSize, true);
    terminal.Feed(Rendered(renderer, frame));
    frame.at(10, 40) = {'Z', 0x4E};
    const std::string out = Rendered(renderer, frame);
    terminal.Feed(out);
    EXPECT_EQ(Count(out, "Z"), 1u);
    // Feed starts this count again each time, so it covers the second output alone, while the
    // cells keep the first picture for the comparison below.
    EXPECT_EQ(terminal.GlyphsWritten(), 1);
    EXPECT_EQ(Difference(terminal, frame, kFullSize, true), "");
}

TEST(RendererTest, AfterForgetEveryPaintedCellIsSentAgain) {
    std::mt19937 random(11);
    Frame frame;
    PaintRandomly(frame, random, 900);
    Renderer renderer(true);
    Rendered(renderer, frame);
    renderer.Forget();
    // A terminal that knows nothing of the first picture.
    ReplayTerminal terminal(kFullSize, true);
    // Cells left out because they had not changed would be holes on this empty terminal, and
    // Difference would report them.
    terminal.Feed(Rendered(renderer, frame));
    EXPECT_EQ(terminal.GlyphsWritten(), static_cast<int>(frame.painted.count()));
    EXPECT_EQ(Difference(terminal, frame, kFullSize, true), "");
}

// A box drawn over a backdrop: its blank rows are painted from the right
// side down from the corner above, then back to the left side, so that the
// next row's left side is a row down and a column back from there.
TEST(RendererTest, ABoxsBlankRowStartsBelowTheCornerAbove) {
    const Capabilities erasing{true, true, RowStart::CarriageReturnLineFeed};
    Frame frame;
    PaintAll(frame, 'a', 0x1F);
    Renderer renderer(true, erasing);
    ReplayTerminal terminal(kFullSize, true, {});
    terminal.Feed(Rendered(renderer, frame));
    for (int column = 10; column <= 30; ++column) {
        frame.at(5, column) = {'-', 0x70};
        frame.at(6, column) = {' ', 0x70};
        frame.at(7, column) = {'-', 0x70};
    }
    frame.at(6, 10) = frame.at(6, 30) = {'|', 0x70};
    const std::string out = Rendered(renderer, frame);
    terminal.Feed(out);
    EXPECT_EQ(Difference(terminal, frame, kFullSize, true), "");
    EXPECT_NE(out.find("-\x1b"
                       "D\b|\x1b[21D|\x1b[19X\x1b"
                       "D\b-"),
              std::string::npos)
        << testing::PrintToString(out);
}

// A box with a shadow down its right side: the shadow is painted after the
// rows, in one colour change, rather than the colours changing there and
// back on each row.
TEST(RendererTest, AShadowDownABoxsSideIsPaintedInOneColourChange) {
    const Capabilities erasing{true, true, RowStart::CarriageReturnLineFeed};
    Frame frame;
    PaintAll(frame, 'a', 0x1F);
    Renderer renderer(true, erasing);
    ReplayTerminal terminal(kFullSize, true, {});
    terminal.Feed(Rendered(renderer, frame));
    for (int row = 5; row <= 12; ++row) {
        for (int column = 10; column <= 30; ++column) frame.at(row, column) = {'x', 0x70};
        frame.at(row, 31) = {'#', 0x08};
    }
    const std::string out = Rendered(renderer, frame);
    terminal.Feed(out);
    EXPECT_EQ(Difference(terminal, frame, kFullSize, true), "");
    EXPECT_EQ(Count(out, "m"), 2u) << testing::PrintToString(out);
}

// ---- Smaller and larger terminals ----

struct SizeCase {
    Size size;
};

// GoogleTest finds this by the argument's type and prints it for a failing case instead of the raw
// bytes.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.size.rows << "x" << c.size.columns; }

class ClippingTest : public testing::TestWithParam<SizeCase> {};

TEST_P(ClippingTest, SendsOnlyWhatFitsAndNeverWraps) {
    const Size size = GetParam().size;
    Frame frame;
    PaintAll(frame, 0xDB, 0x4E);
    frame.cursor_visible = true;
    // The last row and one past the last column: on a 10x30 terminal the cursor must end at row
    // 10, column 30, the nearest place that exists.
    frame.cursor_row = 25;
    frame.cursor_column = 81;
    Renderer renderer(true);
    ReplayTerminal terminal(size, true);
    terminal.Feed(Rendered(renderer, frame, size));
    EXPECT_EQ(Difference(terminal, frame, size, true), "");
    // The smaller of the two sizes each way: 300 cells on 10x30, but still only the frame's own
    // area on 50x132.
    EXPECT_EQ(terminal.WrittenCells(), std::min(size.rows, kRows) * std::min(size.columns, kColumns));
}

// The frame's own size, smaller both ways, a single cell, one row short, one column short, and
// larger both ways.
INSTANTIATE_TEST_SUITE_P(Sizes, ClippingTest,
                         testing::Values(SizeCase{{25, 80}}, SizeCase{{10, 30}}, SizeCase{{1, 1}}, SizeCase{{24, 80}},
                                         SizeCase{{25, 79}}, SizeCase{{50, 132}}));

// ---- A window too small for the cursor ----

constexpr Size kSmallWindow{20, 70};

// Each row of the picture in a glyph of its own: 'A' in row 1, 'B' in row 2, ...
Frame Lettered() {
    Frame frame;
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column)
            frame.at(row, column) = {static_cast<std::uint8_t>('A' + row - 1), 0x1E};
    frame.painted.set();
    return frame;
}

TEST(SmallWindowTest, ThePictureIsShiftedUpToShowTheCursorsRow) {
    Frame frame = Lettered();
    frame.at(21, 17) = {'!', 0x0F};
    frame.cursor_visible = true;
    frame.cursor_row = 21;
    frame.cursor_column = 18;
    Renderer renderer(true);
    ReplayTerminal terminal(kSmallWindow, true);
    terminal.Feed(Rendered(renderer, frame, kSmallWindow));
    EXPECT_EQ(terminal.At(0, 0).glyph, "B");
    EXPECT_EQ(terminal.At(19, 0).glyph, "U");
    EXPECT_EQ(terminal.At(19, 16).glyph, "!");
    EXPECT_EQ(terminal.CursorRow(), 19);
    EXPECT_EQ(terminal.CursorColumn(), 17);
    EXPECT_EQ(terminal.CursorVisible(), true);
    EXPECT_EQ(Difference(terminal, frame, kSmallWindow, true), "");
}

TEST(SmallWindowTest, ThePictureIsShiftedLeftForThePendingColumn) {
    Frame frame;
    for (int column = 1; column <= kColumns; ++column)
        frame.at(5, column) = {static_cast<std::uint8_t>('A' + (column - 1) % 26), 0x07};
    frame.painted.set();
    frame.cursor_visible = true;
    frame.cursor_row = 5;
    frame.cursor_column = kColumns + 1;
    Renderer renderer(true);
    ReplayTerminal terminal(kSmallWindow, true);
    terminal.Feed(Rendered(renderer, frame, kSmallWindow));
    EXPECT_EQ(terminal.At(4, 0).glyph, "K");   // column 11
    EXPECT_EQ(terminal.At(4, 69).glyph, "B");  // column 80
    EXPECT_EQ(terminal.CursorRow(), 4);
    EXPECT_EQ(terminal.CursorColumn(), 69);
}

TEST(SmallWindowTest, AShiftPaintsOnlyTheCellsThatNowShowOtherwise) {
    // Every row alike: moving the picture up a row changes nothing the window shows.
    Frame frame;
    PaintAll(frame, 0xB0, 0x19);
    frame.cursor_visible = true;
    frame.cursor_row = kSmallWindow.rows;
    Renderer renderer(true);
    ReplayTerminal terminal(kSmallWindow, true);
    terminal.Feed(Rendered(renderer, frame, kSmallWindow));
    frame.cursor_row = kSmallWindow.rows + 1;
    frame.at(frame.cursor_row, 1) = {'>', 0x1F};
    const std::string out = Rendered(renderer, frame, kSmallWindow);
    terminal.Feed(out);
    EXPECT_EQ(terminal.GlyphsWritten(), 1) << testing::PrintToString(out);
    EXPECT_EQ(terminal.At(kSmallWindow.rows - 1, 0).glyph, ">");
    EXPECT_EQ(Difference(terminal, frame, kSmallWindow, true), "");
    EXPECT_EQ(Rendered(renderer, frame, kSmallWindow), "");
}

// The cursor wanders in and out of view, in a picture that changes on the
// way: every frame is shown as its shift has it, on every kind of terminal.
class SmallWindowSessionTest : public testing::TestWithParam<TerminalCase> {};

TEST_P(SmallWindowSessionTest, EveryFrameIsShownShiftedToItsCursor) {
    const TerminalCase& kind = GetParam();
    for (const Size size : {kSmallWindow, Size{25, 70}, Size{20, 80}, Size{7, 13}, Size{2, 3}, Size{30, 60}}) {
        SCOPED_TRACE(testing::Message() << size.rows << "x" << size.columns);
        std::mt19937 random(static_cast<unsigned>(size.rows * 1000 + size.columns));
        ReplayTerminal terminal(size, true, BehaviourOf(kind));
        Frame frame;
        PaintAll(frame, ' ', 0x1F);
        Renderer renderer = RendererFor(kind, true, terminal, frame);
        for (int step = 0; step < 40; ++step) {
            SCOPED_TRACE(step);
            PaintRandomly(frame, random, step % 5 == 0 ? 400 : 12);
            frame.cursor_visible = step % 7 != 3;
            frame.cursor_row = 1 + static_cast<int>(random() % kRows);
            frame.cursor_column = 1 + static_cast<int>(random() % (kColumns + 1));
            terminal.Feed(Rendered(renderer, frame, size));
            ASSERT_EQ(Difference(terminal, frame, size, true), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, SmallWindowSessionTest, testing::ValuesIn(kTerminals));

// ---- The cursor ----

TEST(RendererTest, TheCursorIsHiddenAndShownAsTheFrameSays) {
    Frame frame;
    Renderer renderer(true);
    ReplayTerminal terminal(kFullSize, true);
    std::string out = Rendered(renderer, frame);
    terminal.Feed(out);
    // The cursor's state is unknown at first, so hiding it must be sent even though nothing is
    // painted.
    EXPECT_EQ(out, "\x1b[?25l");

    frame.cursor_visible = true;
    frame.cursor_row = 5;
    frame.cursor_column = 7;
    out = Rendered(renderer, frame);
    terminal.Feed(out);
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(Difference(terminal, frame, kFullSize, true), "");

    frame.cursor_visible = false;
    // A hidden cursor needs no position, so the hide is the whole output.
    EXPECT_EQ(Rendered(renderer, frame), "\x1b[?25l");
}

TEST(RendererTest, TheCursorIsHiddenWhileCellsArePainted) {
    Frame frame;
    frame.cursor_visible = true;
    Renderer renderer(true);
    // Shows the cursor first, so that the next render starts from a visible one and has something
    // to hide.
    Rendered(renderer, frame);
    frame.at(3, 3) = {'Q', 0x07};
    frame.painted.set(2 * kColumns + 2);
    const std::string out = Rendered(renderer, frame);
    const auto hide = out.find("\x1b[?25l"), glyph = out.find('Q'), show = out.rfind("\x1b[?25h");
    // A search that finds nothing gives npos, the largest value, so a missing show would pass as
    // coming after the glyph. Both are checked before the order is.
    ASSERT_NE(hide, std::string::npos);
    ASSERT_NE(show, std::string::npos);
    EXPECT_LT(hide, glyph);
    EXPECT_GT(show, glyph);
}

// A glyph written where the cursor stands moves it on, as an echo does: the
// cursor stays shown only where that is all that happens.
struct EchoCase {
    const char* name;
    int cursor;   // the cursor's column in row 10
    int changed;  // the column of the cell that changes
    // Where the second frame puts the cursor. In three of the cases this is where writing the
    // changed cell leaves it anyway, so the starting column decides: 39 written from 40 ends at
    // 40, yet needs a move first.
    int cursor_after;
    bool hidden;
};

void PrintTo(const EchoCase& c, std::ostream* out) { *out << c.name; }

class EchoTest : public testing::TestWithParam<EchoCase> {};

TEST_P(EchoTest, TheCursorIsHiddenOnlyForChangesAwayFromIt) {
    const EchoCase& echo = GetParam();
    Frame frame;
    PaintAll(frame, ' ', 0x1F);
    frame.cursor_visible = true;
    frame.cursor_row = 10;
    frame.cursor_column = echo.cursor;
    Renderer renderer(true);
    ReplayTerminal terminal(kFullSize, true);
    terminal.Feed(Rendered(renderer, frame));
    frame.at(10, echo.changed) = {130, 0x1F};  // é, two bytes
    frame.cursor_column = echo.cursor_after;
    const std::string out = Rendered(renderer, frame);
    terminal.Feed(out);
    EXPECT_EQ(Difference(terminal, frame, kFullSize, true), "");
    EXPECT_EQ(Count(out, "\x1b[?25l"), echo.hidden ? 1u : 0u) << testing::PrintToString(out);
    EXPECT_EQ(Count(out, "\x1b[?25h"), echo.hidden ? 1u : 0u) << testing::PrintToString(out);
    if (!echo.hidden) {
        // The whole output is the glyph: the colours are still those of the last picture, and
        // writing it takes the cursor from 40 to 41 by itself.
        EXPECT_EQ(out, "\xc3\xa9");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Echoes, EchoTest,
    testing::Values(EchoCase{"typed at the cursor", 40, 40, 41, false},
                    EchoCase{"the cursor left where it stood", 40, 40, 40, true},
                    EchoCase{"beside the cursor", 40, 39, 40, true}, EchoCase{"a cell further on", 40, 42, 43, true},
                    // From there the cursor waits to wrap, and only a carriage return is certain to move it.
                    EchoCase{"typed in the last column", kColumns, kColumns, kColumns + 1, true}));

struct ShapeCase {
    CursorShape shape;
    std::string sequence;
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << testing::PrintToString(c.sequence); }

class CursorShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(CursorShapeTest, IsSentOnceAndPutBackOnRelease) {
    Frame frame;
    frame.cursor_visible = true;
    frame.cursor_shape = GetParam().shape;
    Renderer renderer(true);
    ReplayTerminal terminal(kFullSize, true);
    std::string out = Rendered(renderer, frame);
    terminal.Feed(out);
    EXPECT_EQ(Count(out, GetParam().sequence), 1u);
    // The shape sequences end in a space and a q, so this catches any shape sent again, whatever
    // its number.
    EXPECT_EQ(Count(Rendered(renderer, frame), " q"), 0u);
    // Cleared so that the counts below cover only what Release adds.
    out.clear();
    renderer.Release(out);
    terminal.Feed(out);
    EXPECT_EQ(terminal.CursorShapeNumber(), 0);
    EXPECT_EQ(Count(out, "\x1b[0 q"), 1u);
    EXPECT_NE(out.find("\x1b[0m"), std::string::npos);
    EXPECT_EQ(terminal.CursorVisible(), true);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CursorShapeTest,
                         testing::Values(ShapeCase{CursorShape::Underline, "\x1b[3 q"},
                                         ShapeCase{CursorShape::Block, "\x1b[1 q"}));

TEST(RendererTest, ReleaseLeavesAnUnchangedShapeAlone) {
    Frame frame;
    Renderer renderer(true);
    Rendered(renderer, frame);
    std::string out;
    renderer.Release(out);
    EXPECT_EQ(Count(out, " q"), 0u);
    EXPECT_NE(out.find("\x1b[0m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);

    // A shape changed and changed back is the terminal's own again.
    Renderer changed_back(true);
    frame.cursor_visible = true;
    frame.cursor_shape = CursorShape::Block;
    Rendered(changed_back, frame);
    frame.cursor_shape = CursorShape::Default;
    EXPECT_EQ(Count(Rendered(changed_back, frame), "\x1b[0 q"), 1u);
    out.clear();
    changed_back.Release(out);
    EXPECT_EQ(Count(out, " q"), 0u);
}

// The shape of a hidden cursor does not show: it is set when the cursor
// shows again, and only where it differs then.
TEST(RendererTest, AHiddenCursorsShapeWaitsUntilItShows) {
    Frame shown;
    shown.cursor_visible = true;
    shown.cursor_shape = CursorShape::Underline;
    Frame hidden;
    Renderer renderer(true);
    ReplayTerminal terminal(kFullSize, true);
    terminal.Feed(Rendered(renderer, shown));
    std::string out = Rendered(renderer, hidden);
    terminal.Feed(out);
    EXPECT_EQ(Count(out, " q"), 0u) << testing::PrintToString(out);
    EXPECT_EQ(Count(Rendered(renderer, shown), " q"), 0u);
    shown.cursor_shape = CursorShape::Block;
    Rendered(renderer, hidden);
    out = Rendered(renderer, shown);
    terminal.Feed(out);
    EXPECT_EQ(Count(out, "\x1b[1 q"), 1u) << testing::PrintToString(out);
    Rendered(renderer, hidden);
    out.clear();
    renderer.Release(out);
    terminal.Feed(out);
    EXPECT_EQ(Count(out, "\x1b[0 q"), 1u);
    EXPECT_EQ(terminal.CursorShapeNumber(), 0);
}

// A tool or a stop gives the terminal its own shape back; a new window
// size leaves the shape as it was.
TEST(RendererTest, TheShapeIsSentAgainAfterAnotherProgramWrote) {
    Frame shown;
    shown.cursor_visible = true;
    shown.cursor_shape = CursorShape::Underline;
    Renderer renderer(true);
    Rendered(renderer, shown);
    renderer.WindowChanged();
    EXPECT_EQ(Count(Rendered(renderer, shown), " q"), 0u);
    renderer.Forget();
    EXPECT_EQ(Count(Rendered(renderer, shown), "\x1b[3 q"), 1u);
}

// ---- Terminals without UTF-8 ----

TEST(RendererTest, WithoutUtf8OnlyPrintableAsciiGlyphsAreSent) {
    // The cells run through all 256 character codes, control codes included. The replayed terminal
    // fails on any glyph byte outside printable ASCII, and Difference checks which substitute is
    // shown.
    Frame frame;
    for (int i = 0; i < kCells; ++i)
        frame.cells[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i % 256), 0x07};
    frame.painted.set();
    Renderer renderer(false);
    ReplayTerminal terminal(kFullSize, false);
    terminal.Feed(Rendered(renderer, frame));
    EXPECT_EQ(Difference(terminal, frame, kFullSize, false), "");
}

// ---- Blanks ----

TEST(RendererTest, ABlankNeverChangesTheForeground) {
    Frame frame;
    frame.at(3, 1) = {'A', 0x1F};
    for (int column = 2; column <= 6; ++column) frame.at(3, column) = {' ', 0x14};
    for (int column = 1; column <= 6; ++column) frame.painted.set(2 * kColumns + column - 1);
    Renderer renderer(true);
    const std::string out = Rendered(renderer, frame);
    // White on blue for the glyph, and nothing more for the blanks in blue.
    EXPECT_EQ(Count(out, "m"), 1u) << out;
    // The blanks go out as plain spaces on the pen the glyph left. 0x1F and 0x14 share background
    // 1, and a space shows nothing else.
    EXPECT_NE(out.find("A     "), std::string::npos) << out;
    // A blank whose foreground alone changes looks the same: nothing goes out.
    for (int column = 2; column <= 6; ++column) frame.at(3, column).attr = 0x9E;
    // 0x9E sets the blink bit as well, but masked with 0x70 both it and 0x14 give 0x10, the same
    // blue background.
    EXPECT_EQ(Rendered(renderer, frame), "");
}

// ---- The probe for REP ----

struct ProbeCase {
    const char* name;
    // Row and column, counted from 1 as a terminal reports them.
    std::pair<int, int> answer;
    bool repeats;
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class RepeatProbeTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(RepeatProbeTest, RepeatsOnlyWhereTheCursorMovedTwoColumns) {
    Renderer renderer(true);
    Frame title;
    title.at(1, 1) = {176, 0x09};
    std::string probe;
    renderer.AppendRepeatProbe(title, "\x1b[6n", probe);
    EXPECT_EQ(probe, "\x1b[H\x1b[;94;40m\xe2\x96\x91\x1b[b\x1b[6n\r");
    renderer.TakeRepeatProbeAnswer(GetParam().answer);
    EXPECT_EQ(renderer.Repeats(), GetParam().repeats);
}

INSTANTIATE_TEST_SUITE_P(Answers, RepeatProbeTest,
                         testing::Values(ProbeCase{"moved two", std::pair{1, 3}, true},
                                         ProbeCase{"moved one", std::pair{1, 2}, false},
                                         ProbeCase{"moved three", std::pair{1, 4}, false},
                                         ProbeCase{"wrapped", std::pair{2, 1}, false},
                                         ProbeCase{"another row", std::pair{2, 3}, false}));

// The probe's glyph is the one the frame it goes out with has at the top
// left, in its colours: the frame has nothing left to paint there.
TEST(RendererTest, TheProbeLeavesTheFramesOwnCellAtTheTopLeft) {
    for (const Cell cell : {Cell{176, 0x09}, Cell{'A', 0x1E}, Cell{' ', 0x70}}) {
        SCOPED_TRACE(int{cell.ch});
        Frame frame;
        frame.at(1, 1) = cell;
        frame.painted.set(0);
        Renderer renderer(true);
        std::string probe;
        renderer.AppendRepeatProbe(frame, "\x1b[6n", probe);
        EXPECT_EQ(Rendered(renderer, frame), "\x1b[?25l");
    }
}

TEST(RendererTest, NoRepeatsUntilTheProbeIsAnswered) { EXPECT_FALSE(Renderer(true).Repeats()); }

// The answer comes after the first frame has gone out, whatever the probe
// left. Its glyph is the frame's own at the top left, whatever the frame.
TEST(RendererTest, TheFrameAfterTheProbeCoversWhatItWrote) {
    for (const bool repeats : {true, false}) {
        for (const Cell cell : {Cell{176, 0x09}, Cell{'A', 0x1E}, Cell{' ', 0x70}}) {
            SCOPED_TRACE(testing::Message() << (repeats ? "with REP, " : "without REP, ") << int{cell.ch});
            Frame frame;
            for (int column = 1; column <= kColumns; ++column) frame.at(1, column) = cell;
            for (int column = 0; column < kColumns; ++column) frame.painted.set(static_cast<std::size_t>(column));
            ReplayTerminal replay(kFullSize, true, {repeats, RowStart::CarriageReturnLineFeed});
            Renderer renderer(true);
            const std::pair<int, int> answer = FeedProbe(renderer, replay, frame).answer;
            const std::string out = Rendered(renderer, frame);
            replay.Feed(out);
            renderer.TakeRepeatProbeAnswer(answer);
            EXPECT_EQ(Difference(replay, frame, kFullSize, true), "");
            // From the top left, where the probe left its glyph and the cursor: the
            // rest of the row, once each, and no cursor position.
            EXPECT_EQ(replay.WrittenCells(), kColumns) << out;
            EXPECT_EQ(out.find('H'), std::string::npos) << out;
        }
    }
}

}  // namespace
}  // namespace terminal::vt
