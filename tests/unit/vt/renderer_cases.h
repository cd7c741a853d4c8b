#pragma once
// Frames, renderers and terminals for the renderer's tests.
#include <random>
#include <string>
#include <string_view>

#include "occurrences.h"
#include "replay_terminal.h"
#include "terminal/vt/key_decoder.h"
#include "terminal/vt/renderer.h"

namespace terminal::vt::replay {

inline void PaintAll(Frame& frame, std::uint8_t ch, std::uint8_t attr) {
    for (Cell& cell : frame.cells) cell = {ch, attr};
    frame.painted.set();
}

// A cell may be drawn twice, so fewer than the given number can change. Braces evaluate left to
// right, which keeps the frame the same for a given seed. With painted false the mark is taken
// away even where it was set.
inline void PaintRandomly(Frame& frame, std::mt19937& random, int cells, bool painted = true) {
    for (int n = 0; n < cells; ++n) {
        const auto i = static_cast<std::size_t>(random() % kCells);
        frame.cells[i] = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
        frame.painted[i] = painted;
    }
}

inline constexpr Size kFullSize{kRows, kColumns};

inline std::string Rendered(Renderer& renderer, const Frame& frame, Size size = kFullSize) {
    std::string out;
    renderer.Render(frame, size, out);
    return out;
}

using testing_support::Count;

// What the renderer is told about the terminal, and what the terminal does.
struct TerminalCase {
    const char* name;
    Capabilities capabilities;
    // Never told to the renderer, which must find it out by the probe.
    bool repeats;
};

inline void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.name; }

inline constexpr TerminalCase kTerminals[] = {
    {"plain", {}, false},
    {"erasing", {true, true, RowStart::CarriageReturnLineFeed}, false},
    {"erasing to the end only", {true, false, RowStart::CarriageReturnLineFeed}, false},
    {"erasing, repeating", {true, true, RowStart::CarriageReturnLineFeed}, true},
    {"repeating, line feeds completed", {false, false, RowStart::LineFeed}, true},
    {"erasing, carriage returns turned into line feeds", {true, true, RowStart::AbsoluteMove}, false},
    {"the Linux console", {true, true, RowStart::LineFeed, true}, false},
};

struct FedProbe {
    std::pair<int, int> answer;  // as the terminal gives it where it meets the question
    std::size_t wire_bytes;      // the probe's, the question's included
};

// The probe as it goes out with the first frame.
inline FedProbe FeedProbe(Renderer& renderer, ReplayTerminal& replay, const Frame& first) {
    constexpr std::string_view kQuestion = KeyDecoder::kCursorPositionQuestion;
    std::string probe;
    renderer.AppendRepeatProbe(first, kQuestion, probe);
    const std::size_t question = probe.find(kQuestion);
    replay.Feed(probe.substr(0, question));
    FedProbe fed{replay.CursorReport(), replay.WireBytes() + kQuestion.size()};
    replay.Feed(probe.substr(question + kQuestion.size()));
    fed.wire_bytes += replay.WireBytes();
    return fed;
}

// A renderer for the terminal, with REP on where the probe finds it.
inline Renderer RendererFor(const TerminalCase& terminal, bool utf8, ReplayTerminal& replay, const Frame& first) {
    Renderer renderer(utf8, terminal.capabilities);
    renderer.TakeRepeatProbeAnswer(FeedProbe(renderer, replay, first).answer);
    EXPECT_EQ(renderer.Repeats(), terminal.repeats);
    return renderer;
}

inline Behaviour BehaviourOf(const TerminalCase& terminal) {
    return {terminal.repeats, terminal.capabilities.row_start, terminal.capabilities.bright_is_bold};
}

}  // namespace terminal::vt::replay
