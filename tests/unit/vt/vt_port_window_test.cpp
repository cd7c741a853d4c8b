#include <gtest/gtest.h>

#include <string>

#include "fake_terminal.h"
#include "occurrences.h"
#include "replay_terminal.h"
#include "terminal/vt/vt_port.h"

namespace terminal::vt {
namespace {

using fake::FakeTerminal;
using fake::RowFrame;
using testing_support::Count;

constexpr Size kFull{kRows, kColumns};
constexpr Size kLarge{30, 100};

// A terminal whose window changes size so many times, one change a read,
// before its input: a window being dragged, faster than it can be painted.
class DraggedWindow : public FakeTerminal {
public:
    int changes = 0;

    ReadStatus Read(std::string& into, int timeout_ms) override {
        if (changes == 0) return FakeTerminal::Read(into, timeout_ms);
        size = --changes % 2 == 0 ? kLarge : kFull;
        return ReadStatus::Resized;
    }
};

std::size_t Pictures(const std::string& output) { return Count(output, std::string(kColumns, 'A')); }

TEST(VtPortWindowChangeTest, ABurstOfChangesIsPaintedOnceTheWindowSettles) {
    DraggedWindow port;
    port.input_stays_open = true;
    const Frame frame = RowFrame('A');
    port.Port().Show(frame);
    ASSERT_EQ(Pictures(port.output), 1u);
    port.changes = 30;
    KeyEvent key;
    // Waiting for a key while the window settles, and after.
    EXPECT_EQ(port.Port().NextKey(key, 500).outcome, Outcome::Timeout);
    EXPECT_EQ(port.changes, 0);
    const std::size_t repaints = Pictures(port.output) - 1;
    EXPECT_GE(repaints, 1u);
    EXPECT_LE(repaints, 3u) << "of 30 window changes";
    // The picture as the last size has it.
    replay::ReplayTerminal terminal(kLarge, true);
    terminal.Feed(port.output);
    EXPECT_EQ(replay::Difference(terminal, frame, kLarge, true), "");
}

TEST(VtPortWindowChangeTest, AKeyTypedWhileTheWindowSettlesIsNotHeldBack) {
    DraggedWindow port;
    const Frame frame = RowFrame('A');
    port.Port().Show(frame);
    port.changes = 30;
    port.Type("q");
    KeyEvent key;
    ASSERT_EQ(port.Port().NextKey(key, -1).outcome, Outcome::Done);
    EXPECT_EQ(key.ch, 'q');
    // The frame shown for the key is the repaint, and the only one.
    const Frame next = RowFrame('A');
    port.Port().Show(next);
    port.input_stays_open = true;
    EXPECT_EQ(port.Port().NextKey(key, 300).outcome, Outcome::Timeout);
    EXPECT_EQ(Pictures(port.output), 2u);
}

}  // namespace
}  // namespace terminal::vt
