#include "terminal/vt/vt_port.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_port.h"
#include "key_event_print.h"
#include "occurrences.h"
#include "terminal/vt/modes.h"

namespace terminal::vt {
namespace {

using testing_support::Count;
using testing_support::FakePort;

constexpr std::string_view kQuestions = "\x1b[?u\x1b[?2026$p";
constexpr std::string_view kKeyboardAnswer = "\x1b[?0u";
constexpr std::string_view kSynchronizedAnswer = "\x1b[?2026;2$y";
constexpr std::string_view kNoRepeats = "\x1b[1;2R";

// A frame with a row of text painted, as the console would hand it over.
Frame RowFrame(char ch) {
    Frame frame;
    for (int column = 1; column <= kColumns; ++column) {
        frame.at(1, column) = {static_cast<std::uint8_t>(ch), 0x1E};
        frame.painted.set(static_cast<std::size_t>(column - 1));
    }
    return frame;
}

TEST(VtPortTest, TheQuestionsGoOutWithTheFirstFrameAndOnlyToATerminal) {
    for (const bool interactive : {true, false}) {
        SCOPED_TRACE(interactive ? "a terminal" : "output elsewhere");
        FakePort port;
        port.interactive = interactive;
        const Frame frame = RowFrame('A');
        ASSERT_EQ(port.Show(frame).outcome, Outcome::Done);
        // Nothing was read: the frame did not wait for an answer.
        EXPECT_EQ(port.output.starts_with(kQuestions), interactive) << port.output;
        EXPECT_NE(port.output.find(std::string(kColumns, 'A')), std::string::npos);
        port.Show(frame);
        EXPECT_EQ(Count(port.output, "\x1b[6n"), interactive ? 1u : 0u);
    }
}

TEST(VtPortTest, AnswersAreNeverKeysAndTheKeyboardProtocolIsPushedAtOnce) {
    FakePort port;
    port.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    port.Type("a" + std::string(kKeyboardAnswer) + "b" + std::string(kSynchronizedAnswer) + std::string(kNoRepeats) +
              "c");
    std::string typed;
    for (KeyEvent key; port.NextKey(key, -1).outcome == Outcome::Done;) typed += static_cast<char>(key.ch);
    EXPECT_EQ(typed, "abc");
    EXPECT_EQ(Count(port.output, kKeyboardPush), 1u);
    // What a crash or a stop would write, once a frame may be held: the frame
    // ended, the push taken back, the mouse off, the terminal's own colours.
    const Frame next = RowFrame('B');
    port.Show(next);
    EXPECT_EQ(port.given_back_at_once, std::string(kSynchronizedEnd) + std::string(kKeyboardPop) +
                                           std::string(kMouseOff) + std::string(kGivenBackAtOnce));
}

TEST(VtPortTest, MouseReportsAreOnWhileKeysAreReadAndOffAroundACommandAndAtTheEnd) {
    struct Case {
        const char* name;
        bool interactive;
        bool mouse;
    };
    for (const Case& c :
         {Case{"a terminal", true, true}, Case{"--no-mouse", true, false}, Case{"output elsewhere", false, true}}) {
        SCOPED_TRACE(c.name);
        const bool reports = c.interactive && c.mouse;
        FakePort port;
        port.interactive = c.interactive;
        port.mouse = c.mouse;
        const Frame frame = RowFrame('A');
        port.Show(frame);
        EXPECT_EQ(port.output.starts_with(std::string(kQuestions) + std::string(kMouseOn)), reports) << port.output;
        EXPECT_EQ(port.given_back_at_once.find(kMouseOff) != std::string::npos, reports);
        const std::size_t before_run = port.output.size();
        port.Run("obcmdf", {});
        // Off before the command, and nothing is written while it runs.
        EXPECT_EQ(port.output.find(kMouseOff, before_run) != std::string::npos, reports) << port.output;
        EXPECT_EQ(port.given_back_at_once.find(kMouseOff), std::string::npos);
        const std::size_t after_run = port.output.size();
        port.Show(frame);
        const std::string after = port.output.substr(after_run);
        EXPECT_EQ(after.find(kMouseOn) != std::string::npos, reports) << after;
        EXPECT_LT(after.find(kModesAfterCommand), after.find(kMouseOn)) << after;
        port.Release(frame);
        EXPECT_EQ(port.output.ends_with(kMouseOff), reports) << port.output;
        EXPECT_EQ(Count(port.output, kMouseOn), reports ? 2u : 0u);
        EXPECT_EQ(Count(port.output, kMouseOff), reports ? 2u : 0u);
    }
}

TEST(VtPortTest, AroundACommandTheKeyboardProtocolIsPoppedAndPushedAgain) {
    FakePort port;
    port.interactive = true;
    port.Type(std::string(kKeyboardAnswer) + std::string(kNoRepeats));
    const Frame frame = RowFrame('A');
    port.Show(frame);
    KeyEvent key;
    port.NextKey(key, 0);
    const std::size_t before_run = port.output.size();
    port.Run("obcmdf", {});
    // Written before the command ran: nothing is written after it until the next frame.
    EXPECT_NE(port.output.substr(before_run).find(kKeyboardPop), std::string::npos);
    const std::size_t after_run = port.output.size();
    port.Show(frame);
    const std::string after = port.output.substr(after_run);
    EXPECT_EQ(after.find(kModesAfterCommand), 0u) << after;
    EXPECT_LT(after.find(kKeyboardPopAll), after.find(kKeyboardPush)) << after;
    port.Release(frame);
    EXPECT_TRUE(port.output.ends_with(kKeyboardPop)) << port.output;
}

TEST(VtPortTest, ACommandStartedAtOnceWaitsForTheAnswersStillToCome) {
    FakePort port;
    port.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    // Typed ahead, then the answers: the keys stay for the menu, the answers never reach the command.
    port.Type("12");
    port.Type(std::string(kKeyboardAnswer) + std::string(kNoRepeats));
    port.Type("3");
    port.Run("obcmdf", {});
    ASSERT_EQ(port.runs.size(), 1u);
    EXPECT_EQ(port.input.size(), 1u) << "what came after the answers is left for later";
    std::string typed;
    for (KeyEvent key; port.NextKey(key, -1).outcome == Outcome::Done;) typed += static_cast<char>(key.ch);
    EXPECT_EQ(typed, "123");
}

TEST(VtPortTest, FramesAreSynchronizedWhereTheTerminalKnowsHow) {
    for (const bool synchronized : {true, false}) {
        SCOPED_TRACE(synchronized ? "knows mode 2026" : "does not");
        FakePort port;
        port.interactive = true;
        const Frame first = RowFrame('A');
        port.Show(first);
        port.Type(std::string(synchronized ? kSynchronizedAnswer : "\x1b[?2026;0$y") + std::string(kNoRepeats));
        KeyEvent key;
        port.NextKey(key, 0);
        const std::size_t before = port.output.size();
        const Frame second = RowFrame('B');
        port.Show(second);
        const std::string frame = port.output.substr(before);
        EXPECT_EQ(frame.starts_with(kSynchronizedBegin) && frame.ends_with(kSynchronizedEnd), synchronized) << frame;
        EXPECT_EQ(Count(port.output, "2026h"), synchronized ? 1u : 0u);
    }
}

TEST(VtPortTest, AClickIsAtTheCellOfThePictureShownWhereItCame) {
    struct Case {
        const char* name;
        Size window;
        bool cursor_shown;
        KeyEvent click;  // at the picture's cell
    };
    // The window's cell (5, 7) is clicked; the cursor stands at (21, 50).
    for (const Case& c : {Case{"the whole picture", {25, 80}, true, KeyEvent::Click(5, 7)},
                          Case{"a small window, the cursor brought into view", {20, 40}, true, KeyEvent::Click(6, 17)},
                          Case{"a small window, no cursor shown", {20, 40}, false, KeyEvent::Click(5, 7)}}) {
        SCOPED_TRACE(c.name);
        FakePort port;
        port.size = c.window;
        Frame frame = RowFrame('A');
        frame.cursor_row = 21;
        frame.cursor_column = 50;
        frame.cursor_visible = c.cursor_shown;
        port.Show(frame);
        port.Type("\x1b[<0;7;5M\x1b[<0;7;5m");
        KeyEvent key;
        ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
        EXPECT_EQ(key, c.click);
    }
}

}  // namespace
}  // namespace terminal::vt
