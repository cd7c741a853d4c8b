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

constexpr std::string_view kQuestions = "\x1b[?u\x1b[?2026$p\x1bP$q q\x1b\\";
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
    // ended, the push taken back, the terminal's own colours and cursor shape.
    const Frame next = RowFrame('B');
    port.Show(next);
    EXPECT_EQ(port.given_back_at_once,
              std::string(kSynchronizedEnd) + std::string(kKeyboardPop) + std::string(kGivenBackAtOnce) + "\x1b[0 q");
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

// After the cursor report, which answers the last question, a terminal's
// answer typed or pasted is no answer: it switches nothing on, and the keys
// around it are read as they were.
TEST(VtPortTest, AnAnswerAfterTheCursorReportSwitchesNothing) {
    for (const std::string_view late : {kKeyboardAnswer, kSynchronizedAnswer}) {
        SCOPED_TRACE(testing::PrintToString(std::string(late)));
        FakePort port;
        port.interactive = true;
        const Frame frame = RowFrame('A');
        port.Show(frame);
        port.Type(std::string(kNoRepeats) + "a" + std::string(late) + "\x1b[P");
        KeyEvent key;
        ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
        EXPECT_EQ(key, KeyEvent::Char('a'));
        ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
        EXPECT_EQ(key, KeyEvent::Key(KeyCode::Delete)) << "st's Delete, not the keyboard protocol's F1";
        port.Run("obcmdf", {});
        const Frame next = RowFrame('B');
        port.Show(next);
        EXPECT_EQ(Count(port.output, kKeyboardPush), 0u);
        EXPECT_EQ(Count(port.output, "\x1b[="), 0u);
        EXPECT_EQ(Count(port.output, kSynchronizedBegin), 0u);
    }
}

// A cursor report that comes after the probe's answer says nothing of REP.
TEST(VtPortTest, ALateCursorReportLeavesRepAsTheProbeFoundIt) {
    FakePort port;
    port.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    port.Type("\x1b[1;3R\x1b[5;5Ra");
    KeyEvent key;
    ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
    EXPECT_EQ(key, KeyEvent::Char('a'));
    const Frame next = RowFrame('B');
    port.Show(next);
    EXPECT_EQ(Count(port.output, "B\x1b[79b"), 1u) << port.output;
}

// With no keyboard protocol switched on, a lone Esc is told from a sequence
// by the time limit, whatever was pasted before it.
TEST(VtPortTest, ALoneEscAfterAnUnaskedKeyboardAnswerIsTheEscKey) {
    FakePort port;
    port.interactive = true;
    port.input_stays_open = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    port.Type(std::string(kNoRepeats) + std::string(kKeyboardAnswer) + "\x1b");
    KeyEvent key;
    ASSERT_EQ(port.NextKey(key, 1000).outcome, Outcome::Done);
    EXPECT_EQ(key, KeyEvent::Char(kEscape));
}

// A second answer to the same question changes nothing.
TEST(VtPortTest, AnAnswerIsTakenOnce) {
    FakePort port;
    port.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    port.Type(std::string(kKeyboardAnswer) + "\x1b[?31u" + std::string(kSynchronizedAnswer) + "\x1b[?2026;0$y" +
              std::string(kNoRepeats));
    port.Run("obcmdf", {});
    const std::size_t after_run = port.output.size();
    const Frame next = RowFrame('B');
    port.Show(next);
    const std::string after = port.output.substr(after_run);
    EXPECT_EQ(Count(after, "\x1b[=31u"), 0u) << after;
    EXPECT_EQ(Count(after, kSynchronizedBegin), 1u) << after;
}

// At row 1 the cursor report is also xterm's Alt-F3: once the probe was
// answered, it is the key, and says nothing of REP.
TEST(VtPortTest, ARowOneReportAfterTheProbeIsAKey) {
    FakePort port;
    port.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    port.Type(std::string(kNoRepeats) + "\x1b[1;3R");
    KeyEvent key;
    ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
    EXPECT_EQ(key, KeyEvent::Fn(3, false, true));
    const Frame next = RowFrame('B');
    port.Show(next);
    EXPECT_EQ(Count(port.output, "B\x1b[79b"), 0u);
}

// The cursor shape the terminal said it had at start is what it is given
// back with: inside the launcher, around every tool and at the end; the
// terminal's default only where it did not say.
TEST(VtPortTest, TheCursorShapeFoundIsPutBack) {
    struct Case {
        std::string_view answer;
        std::string_view shape;
    };
    for (const Case& c :
         {Case{"\x1bP1$r2 q\x1b\\", "\x1b[2 q"}, Case{"\x1bP0$r\x1b\\", "\x1b[0 q"}, Case{"", "\x1b[0 q"}}) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.answer)));
        FakePort port;
        port.interactive = true;
        const Frame frame = RowFrame('A');
        port.Show(frame);
        port.Type(std::string(c.answer) + std::string(kNoRepeats));
        KeyEvent key;
        port.NextKey(key, 0);
        Frame editing = RowFrame('A');
        editing.cursor_visible = true;
        editing.cursor_shape = CursorShape::Underline;
        port.Show(editing);
        port.Show(frame);
        const std::size_t before_run = port.output.size();
        port.Run("obcmdf", {});
        port.Show(editing);
        EXPECT_NE(port.output.find(std::string(kModesAfterCommand) + std::string(c.shape), before_run),
                  std::string::npos);
        port.Release(frame);
        // Back from the underline, after the tool, and at the end.
        EXPECT_EQ(Count(port.output, c.shape), 3u) << port.output;
        EXPECT_EQ(Count(port.output, "\x1b[0 q"), c.shape == "\x1b[0 q" ? 3u : 0u);
        EXPECT_TRUE(port.given_back_at_once.ends_with(c.shape)) << port.given_back_at_once;
    }
}

// Keys wait in the port's queue alone: one looked at stays there, behind
// the answers taken on the way, until it is taken.
TEST(VtPortTest, AKeyLookedAtStaysForTheNextKey) {
    FakePort port;
    port.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    port.Type("a" + std::string(kKeyboardAnswer) + std::string(kNoRepeats) + "\x1b[Ab");
    EXPECT_EQ(port.PeekKey(), std::nullopt) << "nothing is read to look";
    KeyEvent key;
    ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
    EXPECT_EQ(key, KeyEvent::Char('a'));
    EXPECT_EQ(port.PeekKey(), KeyEvent::Key(KeyCode::Up));
    EXPECT_EQ(port.PeekKey(), KeyEvent::Key(KeyCode::Up));
    ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
    EXPECT_EQ(key, KeyEvent::Key(KeyCode::Up));
    EXPECT_EQ(port.PeekKey(), KeyEvent::Char('b'));
    ASSERT_EQ(port.NextKey(key, 0).outcome, Outcome::Done);
    EXPECT_EQ(key, KeyEvent::Char('b'));
    EXPECT_EQ(port.PeekKey(), std::nullopt);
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

}  // namespace
}  // namespace terminal::vt
