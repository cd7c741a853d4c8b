// The bytes of the screens users see, each against a budget, so that a way
// of saving bytes that stops working fails here: on a terminal that can do
// what xterm-256color does (erase in the current colours, ECH) behind a
// driver that completes line feeds, with REP and without.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderer_cases.h"
#include "session_frames.h"
#include "terminal/cp437.h"

namespace terminal::vt {
namespace {

using namespace replay;

struct Budget {
    const char* screen;
    std::size_t without_repeat;
    std::size_t with_repeat;
};

// The title screen's bytes include the probe for REP, which goes out with
// it; the answer comes after it, so that REP saves nothing there.
constexpr Budget kBudgets[] = {
    {"title screen", 5392, 5392}, {"menu", 1039, 612},         {"prompt", 265, 126},
    {"menu again", 663, 305},     {"whole frame", 4440, 1193},
};

class SessionBytesTest : public testing::TestWithParam<bool> {};

TEST_P(SessionBytesTest, EachScreenKeepsWithinItsBudget) {
    const bool repeats = GetParam();
    const TerminalCase xterm{"xterm-256color", {true, true, RowStart::LineFeed}, repeats};
    ReplayTerminal terminal(kFullSize, true, BehaviourOf(xterm));
    Renderer renderer(true, xterm.capabilities);
    const auto screens = testing_support::SessionScreens();
    const FedProbe probe = FeedProbe(renderer, terminal, screens.front().frame);
    std::size_t bytes = probe.wire_bytes;
    for (std::size_t i = 0; i <= screens.size(); ++i) {
        const Budget& budget = kBudgets[i];
        SCOPED_TRACE(budget.screen);
        // The whole frame: the menu again after a resize, when nothing on the terminal is trusted.
        const Frame& frame = i < screens.size() ? screens[i].frame : screens.back().frame;
        if (i == screens.size()) renderer.Forget();
        terminal.Feed(Rendered(renderer, frame));
        if (i == 0) renderer.TakeRepeatProbeAnswer(probe.answer);
        ASSERT_EQ(Difference(terminal, frame, kFullSize, true), "");
        bytes += terminal.WireBytes();
        EXPECT_LE(bytes, repeats ? budget.with_repeat : budget.without_repeat);
        bytes = 0;
    }
}

TEST_P(SessionBytesTest, ALetterTypedAtTheEndOfANameCostsItsGlyph) {
    const TerminalCase xterm{"xterm-256color", {true, true, RowStart::LineFeed}, GetParam()};
    ReplayTerminal terminal(kFullSize, true, BehaviourOf(xterm));
    // The title screen, the menu, the prompt, then a name typed: a, b, é, c.
    const std::vector<Frame> frames = testing_support::FramesShownFor(
        " 1ab\x82"
        "c");
    Renderer renderer = RendererFor(xterm, true, terminal, frames.front());
    ASSERT_GE(frames.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        const std::string out = Rendered(renderer, frames[i]);
        terminal.Feed(out);
        ASSERT_EQ(Difference(terminal, frames[i], kFullSize, true), "");
        if (i < 3) continue;
        const Frame& before = frames[i - 1];
        const std::string glyph(Cp437GlyphUtf8(frames[i].at(before.cursor_row, before.cursor_column).ch));
        EXPECT_EQ(frames[i].cursor_column, before.cursor_column + 1);
        // The first needs the name's colours: a colour change, and nothing else but the glyph.
        if (i == 3) {
            EXPECT_EQ(Count(out, "\x1b["), 1u) << testing::PrintToString(out);
            EXPECT_EQ(out.substr(out.size() - glyph.size() - 1), "m" + glyph) << testing::PrintToString(out);
        } else {
            EXPECT_EQ(out, glyph);
            EXPECT_LE(out.size(), 3u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Repeat, SessionBytesTest, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "WithRep" : "WithoutRep";
});

}  // namespace
}  // namespace terminal::vt
