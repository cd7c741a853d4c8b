// The renderer on terminals that erase, repeat and translate output, or not.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "renderer_cases.h"

namespace terminal::vt {
namespace {

using namespace replay;

// Cursor positions include the pending place, column 81.
void MoveCursorRandomly(Frame& frame, std::mt19937& random) {
    frame.cursor_row = 1 + static_cast<int>(random() % kRows);
    frame.cursor_column = 1 + static_cast<int>(random() % (kColumns + 1));
    frame.cursor_visible = random() % 2 == 0;
    frame.cursor_shape = static_cast<CursorShape>(random() % 3);
}

// What the cells beyond the 80x25 area show.
std::vector<std::string> Outside(const ReplayTerminal& terminal, Size size) {
    std::vector<std::string> shown;
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < size.columns; ++column) {
            if (row < kRows && column < kColumns) continue;
            const ReplayTerminal::Shown& cell = terminal.At(row, column);
            shown.push_back(cell.glyph + "/" + std::to_string(cell.background) + (cell.written ? "+" : ""));
        }
    }
    return shown;
}

class TerminalTest : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalTest, RandomChangesAlwaysLeaveTheTerminalShowingTheFrame) {
    std::mt19937 random(20240607);
    const Size sizes[] = {kFullSize, {30, 100}, {12, 40}, {25, 64}, {20, 80}};
    for (const bool utf8 : {true, false}) {
        for (const Size size : sizes) {
            SCOPED_TRACE(testing::Message() << size.rows << "x" << size.columns << (utf8 ? " UTF-8" : " ASCII"));
            Frame frame;
            ReplayTerminal terminal(size, utf8, BehaviourOf(GetParam()));
            Renderer renderer = RendererFor(GetParam(), utf8, terminal, frame);
            PaintRandomly(frame, random, 1500);
            for (int step = 0; step < 40; ++step) {
                SCOPED_TRACE(testing::Message() << "step " << step);
                const std::vector<std::string> outside = Outside(terminal, size);
                terminal.Feed(Rendered(renderer, frame, size));
                ASSERT_EQ(Difference(terminal, frame, size, utf8), "");
                ASSERT_EQ(Outside(terminal, size), outside) << "a cell outside the 80x25 area changed";
                switch (random() % 8) {
                case 0:
                    // A command ran: it may have left anything on the terminal.
                    terminal.Scribble(random);
                    frame.painted.reset();
                    renderer.Forget();
                    PaintRandomly(frame, random, static_cast<int>(random() % 300));
                    break;
                case 1:
                    // Runs of the same colour, as text is written.
                    for (int n = 0; n < 80; ++n) {
                        const auto i = static_cast<std::size_t>((step * 37 + n) % kCells);
                        frame.cells[i] = {static_cast<std::uint8_t>('A' + n % 26), 0x1E};
                        frame.painted.set(i);
                    }
                    break;
                case 2:
                    // Runs of one glyph and of blanks, as boxes and backdrops are drawn.
                    for (int n = 0, start = static_cast<int>(random() % kCells); n < 120; ++n) {
                        const auto i = static_cast<std::size_t>((start + n) % kCells);
                        frame.cells[i] = {n % 40 < 25 ? std::uint8_t{176} : std::uint8_t{' '},
                                          static_cast<std::uint8_t>(0x10 * (n / 40) + 9)};
                        frame.painted.set(i);
                    }
                    break;
                default: PaintRandomly(frame, random, static_cast<int>(random() % 60)); break;
                }
                MoveCursorRandomly(frame, random);
            }
        }
    }
}

// Row 5: a glyph, 30 blanks in blue, a glyph, then blanks in blue to the end.
Frame BlankRuns() {
    Frame frame;
    for (int column = 1; column <= kColumns; ++column) frame.at(5, column) = {' ', 0x17};
    frame.at(5, 1) = {'A', 0x1F};
    frame.at(5, 32) = {'B', 0x1F};
    frame.painted.set();
    for (int i = 0; i < kCells; ++i)
        if (i / kColumns != 4) frame.painted.reset(static_cast<std::size_t>(i));
    return frame;
}

TEST_P(TerminalTest, BlankRunsAreErasedOrRepeatedOnlyWhereTheTerminalDoesIt) {
    const TerminalCase& terminal = GetParam();
    for (const Size size : {kFullSize, Size{25, 132}}) {
        SCOPED_TRACE(testing::Message() << size.columns << " columns");
        ReplayTerminal replay(size, true, BehaviourOf(terminal));
        const Frame frame = BlankRuns();
        Renderer renderer = RendererFor(terminal, true, replay, frame);
        const std::string out = Rendered(renderer, frame, size);
        replay.Feed(out);
        EXPECT_EQ(Difference(replay, frame, size, true), "");
        const Capabilities& can = terminal.capabilities;
        EXPECT_EQ(Count(out, "X") > 0, can.erase && can.erase_characters && size.columns > kColumns) << out;
        // Erasing to the end of the row only where the row ends at the terminal's edge.
        EXPECT_EQ(Count(out, "\x1b[K") + Count(out, "\x1b[J") > 0, can.erase && size.columns == kColumns) << out;
        if (!terminal.repeats || !can.erase) {
            EXPECT_EQ(Count(out, "b") > 0, terminal.repeats) << out;
        }
        // Blanks are written only where nothing shorter is allowed.
        const bool erases_inside = can.erase && (can.erase_characters || size.columns == kColumns);
        EXPECT_EQ(out.find(std::string(30, ' ')) != std::string::npos, !erases_inside && !terminal.repeats) << out;
    }
}

TEST_P(TerminalTest, RowsFollowEachOtherWithoutCursorPositions) {
    const TerminalCase& terminal = GetParam();
    Frame frame;
    for (int row = 1; row <= 6; ++row)
        for (int column = 1; column <= kColumns; ++column)
            frame.at(row, column) = {static_cast<std::uint8_t>('0' + row), 0x1E};
    for (int i = 0; i < 6 * kColumns; ++i) frame.painted.set(static_cast<std::size_t>(i));
    ReplayTerminal replay(kFullSize, true, BehaviourOf(terminal));
    Renderer renderer = RendererFor(terminal, true, replay, frame);
    const std::string out = Rendered(renderer, frame);
    replay.Feed(out);
    EXPECT_EQ(Difference(replay, frame, kFullSize, true), "");
    switch (terminal.capabilities.row_start) {
    case RowStart::CarriageReturnLineFeed:
        EXPECT_EQ(Count(out, "\r\n"), 5u) << out;
        EXPECT_EQ(Count(out, "H"), 0u) << out;
        break;
    case RowStart::LineFeed:
        // The driver adds the carriage return: sending one too would double it.
        EXPECT_EQ(Count(out, "\n"), 5u) << out;
        EXPECT_EQ(Count(out, "\r\n"), 0u) << out;
        EXPECT_EQ(Count(out, "H"), 0u) << out;
        break;
    case RowStart::AbsoluteMove:
        EXPECT_EQ(Count(out, "\r"), 0u) << out;
        EXPECT_EQ(Count(out, "\n"), 0u) << out;
        break;
    }
}

// Glyphs in white, light grey, yellow, brown, then light grey again.
TEST_P(TerminalTest, ANormalForegroundAfterABrightOneShowsNormal) {
    const TerminalCase& terminal = GetParam();
    Frame frame;
    const std::uint8_t attrs[] = {0x0F, 0x07, 0x0E, 0x06, 0x07};
    for (int column = 1; column <= 5; ++column) {
        frame.at(2, column) = {static_cast<std::uint8_t>('A' + column), attrs[column - 1]};
        frame.painted.set(kColumns + column - 1);
    }
    ReplayTerminal replay(kFullSize, true, BehaviourOf(terminal));
    Renderer renderer = RendererFor(terminal, true, replay, frame);
    const std::string out = Rendered(renderer, frame);
    replay.Feed(out);
    EXPECT_EQ(Difference(replay, frame, kFullSize, true), "");
    // Normal intensity only where bright is bold, and only on the way from bright to normal.
    EXPECT_EQ(Count(out, "[22;"), terminal.capabilities.bright_is_bold ? 2u : 0u) << testing::PrintToString(out);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalTest, testing::ValuesIn(kTerminals));

}  // namespace
}  // namespace terminal::vt
