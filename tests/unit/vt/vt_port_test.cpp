#include "terminal/vt/vt_port.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_terminal.h"
#include "key_event_print.h"
#include "occurrences.h"
#include "terminal/vt/key_decoder.h"
#include "terminal/vt/modes.h"

namespace terminal::vt {
namespace {

using fake::FakeTerminal;
using fake::RowFrame;
using testing_support::Count;

constexpr std::string_view kQuestions = "\x1b[?u\x1b[?2026$p\x1bP$q q\x1b\\";
constexpr std::string_view kKeyboardAnswer = "\x1b[?0u";
// The 2 means the mode is known but off at the moment; a 0 there means the terminal does not know
// it.
constexpr std::string_view kSynchronizedAnswer = "\x1b[?2026;2$y";
// A cursor position report, row 1 and column 2, which the tests put behind the other answers.
constexpr std::string_view kNoRepeats = "\x1b[1;2R";

TEST(VtPortTest, TheQuestionsGoOutWithTheFirstFrameAndOnlyToATerminal) {
    for (const bool interactive : {true, false}) {
        SCOPED_TRACE(interactive ? "a terminal" : "output elsewhere");
        FakeTerminal terminal;
        VtPort& port = terminal.Port();
        terminal.interactive = interactive;
        const Frame frame = RowFrame('A');
        ASSERT_EQ(port.Show(frame).outcome, Outcome::Done);
        // Nothing was read: the frame did not wait for an answer.
        EXPECT_EQ(terminal.output.starts_with(kQuestions), interactive) << terminal.output;
        EXPECT_NE(terminal.output.find(std::string(kColumns, 'A')), std::string::npos);
        port.Show(frame);
        EXPECT_EQ(Count(terminal.output, "\x1b[6n"), interactive ? 1u : 0u);
    }
}

TEST(VtPortTest, AnswersAreNeverKeysAndTheKeyboardProtocolIsPushedAtOnce) {
    FakeTerminal terminal;
    VtPort& port = terminal.Port();
    terminal.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    terminal.Type("a" + std::string(kKeyboardAnswer) + "b" + std::string(kSynchronizedAnswer) +
                  std::string(kNoRepeats) + "c");
    std::string typed;
    for (KeyEvent key; port.NextKey(key, -1).outcome == Outcome::Done;) typed += static_cast<char>(key.ch);
    EXPECT_EQ(typed, "abc");
    EXPECT_EQ(Count(terminal.output, kKeyboardPush), 1u);
    // What a crash or a stop would write, once a frame may be held: the frame
    // ended, the push taken back, the mouse off, the terminal's own colours and cursor shape.
    const Frame next = RowFrame('B');
    port.Show(next);
    EXPECT_EQ(terminal.given_back_at_once, std::string(kSynchronizedEnd) + std::string(kKeyboardPop) +
                                               std::string(kMouseOff) + std::string(kGivenBackAtOnce) + "\x1b[0 q");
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
        FakeTerminal terminal;
        terminal.interactive = c.interactive;
        terminal.mouse = c.mouse;
        VtPort& port = terminal.Port();
        const Frame frame = RowFrame('A');
        port.Show(frame);
        EXPECT_EQ(terminal.output.starts_with(std::string(kQuestions) + std::string(kMouseOn)), reports)
            << terminal.output;
        EXPECT_EQ(terminal.given_back_at_once.find(kMouseOff) != std::string::npos, reports);
        const std::size_t before_run = terminal.output.size();
        port.RunTool("obcmdf", {});
        // Off before the command, and nothing is written while it runs.
        EXPECT_EQ(terminal.output.find(kMouseOff, before_run) != std::string::npos, reports) << terminal.output;
        EXPECT_EQ(terminal.given_back_at_once.find(kMouseOff), std::string::npos);
        const std::size_t after_run = terminal.output.size();
        port.Show(frame);
        const std::string after = terminal.output.substr(after_run);
        EXPECT_EQ(after.find(kMouseOn) != std::string::npos, reports) << after;
        EXPECT_LT(after.find(kModesAfterCommand), after.find(kMouseOn)) << after;
        port.Release(frame);
        EXPECT_EQ(terminal.output.ends_with(kMouseOff), reports) << terminal.output;
        EXPECT_EQ(Count(terminal.output, kMouseOn), reports ? 2u : 0u);
        EXPECT_EQ(Count(terminal.output, kMouseOff), reports ? 2u : 0u);
    }
}

TEST(VtPortTest, AroundACommandTheKeyboardProtocolIsPoppedAndPushedAgain) {
    FakeTerminal terminal;
    VtPort& port = terminal.Port();
    terminal.interactive = true;
    terminal.Type(std::string(kKeyboardAnswer) + std::string(kNoRepeats));
    const Frame frame = RowFrame('A');
    port.Show(frame);
    KeyEvent key;
    port.NextKey(key, 0);
    const std::size_t before_run = terminal.output.size();
    port.RunTool("obcmdf", {});
    // Written before the command ran: nothing is written after it until the next frame.
    EXPECT_NE(terminal.output.substr(before_run).find(kKeyboardPop), std::string::npos);
    const std::size_t after_run = terminal.output.size();
    port.Show(frame);
    const std::string after = terminal.output.substr(after_run);
    EXPECT_EQ(after.find(kModesAfterCommand), 0u) << after;
    EXPECT_LT(after.find(kKeyboardPopAll), after.find(kKeyboardPush)) << after;
    port.Release(frame);
    EXPECT_TRUE(terminal.output.ends_with(kKeyboardPop)) << terminal.output;
}

TEST(VtPortTest, ANameThatLooksLikeAnOptionReachesTheHostAsTheSameFile) {
    FakeTerminal terminal;
    terminal.Port().RunTool("ob2dll", {"-a.obc", "+b.DLL", "c-d"});
    ASSERT_EQ(terminal.runs.size(), 1u);
    EXPECT_EQ(terminal.runs[0].arguments, (std::vector<std::string>{"./-a.obc", "./+b.DLL", "c-d"}));
}

TEST(VtPortTest, ACommandStartedAtOnceWaitsForTheAnswersStillToCome) {
    FakeTerminal terminal;
    VtPort& port = terminal.Port();
    terminal.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    // Typed ahead, then the answers: the keys stay for the menu, the answers never reach the command.
    terminal.Type("12");
    terminal.Type(std::string(kKeyboardAnswer) + std::string(kNoRepeats));
    terminal.Type("3");
    port.RunTool("obcmdf", {});
    ASSERT_EQ(terminal.runs.size(), 1u);
    EXPECT_EQ(terminal.input.size(), 1u) << "what came after the answers is left for later";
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
        FakeTerminal terminal;
        VtPort& port = terminal.Port();
        terminal.interactive = true;
        const Frame frame = RowFrame('A');
        port.Show(frame);
        terminal.Type(std::string(kNoRepeats) + "a" + std::string(late) + "\x1b[P");
        KeyEvent key;
        ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
        EXPECT_EQ(key, KeyEvent::Char('a'));
        ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
        EXPECT_EQ(key, KeyEvent::Key(KeyCode::Delete)) << "st's Delete, not the keyboard protocol's F1";
        port.RunTool("obcmdf", {});
        const Frame next = RowFrame('B');
        port.Show(next);
        EXPECT_EQ(Count(terminal.output, kKeyboardPush), 0u);
        EXPECT_EQ(Count(terminal.output, "\x1b[="), 0u);
        EXPECT_EQ(Count(terminal.output, kSynchronizedBegin), 0u);
    }
}

// Flags beyond the keyboard protocol's are no answer: nothing is pushed, and
// none of them set for the shell after a tool.
TEST(VtPortTest, AKeyboardAnswerBeyondTheProtocolsFlagsIsNone) {
    FakeTerminal terminal;
    VtPort& port = terminal.Port();
    terminal.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    terminal.Type("\x1b[?9999999999u" + std::string(kNoRepeats));
    port.RunTool("obcmdf", {});
    const Frame next = RowFrame('B');
    port.Show(next);
    EXPECT_EQ(Count(terminal.output, kKeyboardPush), 0u) << terminal.output;
    EXPECT_EQ(Count(terminal.output, "\x1b[="), 0u) << terminal.output;
}

// A cursor report that comes after the probe's answer says nothing of REP.
TEST(VtPortTest, ALateCursorReportLeavesRepAsTheProbeFoundIt) {
    FakeTerminal terminal;
    VtPort& port = terminal.Port();
    terminal.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    terminal.Type("\x1b[1;3R\x1b[5;5Ra");
    KeyEvent key;
    ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
    EXPECT_EQ(key, KeyEvent::Char('a'));
    const Frame next = RowFrame('B');
    port.Show(next);
    EXPECT_EQ(Count(terminal.output, "B\x1b[79b"), 1u) << terminal.output;
}

// With no keyboard protocol switched on, a lone Esc is told from a sequence
// by the time limit, whatever was pasted before it.
TEST(VtPortTest, ALoneEscAfterAnUnaskedKeyboardAnswerIsTheEscKey) {
    FakeTerminal terminal;
    VtPort& port = terminal.Port();
    terminal.interactive = true;
    terminal.input_stays_open = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    terminal.Type(std::string(kNoRepeats) + std::string(kKeyboardAnswer) + "\x1b");
    KeyEvent key;
    ASSERT_EQ(port.NextKey(key, 1000).outcome, Outcome::Done);
    EXPECT_EQ(key, KeyEvent::Char(kEscape));
}

// A second answer to the same question changes nothing.
TEST(VtPortTest, AnAnswerIsTakenOnce) {
    FakeTerminal terminal;
    VtPort& port = terminal.Port();
    terminal.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    terminal.Type(std::string(kKeyboardAnswer) + "\x1b[?31u" + std::string(kSynchronizedAnswer) + "\x1b[?2026;0$y" +
                  std::string(kNoRepeats));
    port.RunTool("obcmdf", {});
    const std::size_t after_run = terminal.output.size();
    const Frame next = RowFrame('B');
    port.Show(next);
    const std::string after = terminal.output.substr(after_run);
    EXPECT_EQ(Count(after, "\x1b[=31u"), 0u) << after;
    EXPECT_EQ(Count(after, kSynchronizedBegin), 1u) << after;
}

// At row 1 the cursor report is also xterm's Alt-F3: once the probe was
// answered, it is the key, and says nothing of REP.
TEST(VtPortTest, ARowOneReportAfterTheProbeIsAKey) {
    FakeTerminal terminal;
    VtPort& port = terminal.Port();
    terminal.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    terminal.Type(std::string(kNoRepeats) + "\x1b[1;3R");
    KeyEvent key;
    ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
    EXPECT_EQ(key, KeyEvent::Fn(3, false, true));
    const Frame next = RowFrame('B');
    port.Show(next);
    EXPECT_EQ(Count(terminal.output, "B\x1b[79b"), 0u);
}

// The cursor shape the terminal said it had at start is what it is given
// back with: inside the launcher, around every tool and at the end; the
// terminal's default only where it did not say.
TEST(VtPortTest, TheCursorShapeFoundIsPutBack) {
    struct Case {
        std::string_view answer;
        std::string_view shape;
    };
    for (const Case& c : {Case{"\x1bP1$r2 q\x1b\\", "\x1b[2 q"}, Case{"\x1bP0$r\x1b\\", "\x1b[0 q"},
                          Case{"", "\x1b[0 q"}, Case{"\x1bP1$r999 q\x1b\\", "\x1b[0 q"}}) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.answer)));
        FakeTerminal terminal;
        VtPort& port = terminal.Port();
        terminal.interactive = true;
        const Frame frame = RowFrame('A');
        port.Show(frame);
        terminal.Type(std::string(c.answer) + std::string(kNoRepeats));
        KeyEvent key;
        port.NextKey(key, 0);
        Frame editing = RowFrame('A');
        editing.cursor_visible = true;
        editing.cursor_shape = CursorShape::Underline;
        port.Show(editing);
        port.Show(frame);
        const std::size_t before_run = terminal.output.size();
        port.RunTool("obcmdf", {});
        // The tool starts with it, though the frame before it hid the cursor.
        const std::string& before_tool = terminal.runs.back().written_before;
        ASSERT_NE(before_tool.rfind(c.shape), std::string::npos);
        EXPECT_GT(before_tool.rfind(c.shape), before_tool.rfind("\x1b[3 q"));
        port.Show(editing);
        EXPECT_NE(terminal.output.find(std::string(kModesAfterCommand) + std::string(c.shape), before_run),
                  std::string::npos);
        port.Release(frame);
        // Back from the underline, after the tool, and at the end.
        EXPECT_EQ(Count(terminal.output, c.shape), 3u) << terminal.output;
        EXPECT_EQ(Count(terminal.output, "\x1b[0 q"), c.shape == "\x1b[0 q" ? 3u : 0u);
        EXPECT_TRUE(terminal.given_back_at_once.ends_with(c.shape)) << terminal.given_back_at_once;
    }
}

// Keys wait in the port's queue alone: one looked at stays there, behind
// the answers taken on the way, until it is taken.
TEST(VtPortTest, AKeyLookedAtStaysForTheNextKey) {
    FakeTerminal terminal;
    VtPort& port = terminal.Port();
    terminal.interactive = true;
    const Frame frame = RowFrame('A');
    port.Show(frame);
    terminal.Type("a" + std::string(kKeyboardAnswer) + std::string(kNoRepeats) + "\x1b[Ab");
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
        FakeTerminal terminal;
        VtPort& port = terminal.Port();
        terminal.interactive = true;
        const Frame first = RowFrame('A');
        port.Show(first);
        terminal.Type(std::string(synchronized ? kSynchronizedAnswer : "\x1b[?2026;0$y") + std::string(kNoRepeats));
        KeyEvent key;
        port.NextKey(key, 0);
        const std::size_t before = terminal.output.size();
        const Frame second = RowFrame('B');
        port.Show(second);
        const std::string frame = terminal.output.substr(before);
        EXPECT_EQ(frame.starts_with(kSynchronizedBegin) && frame.ends_with(kSynchronizedEnd), synchronized) << frame;
        EXPECT_EQ(Count(terminal.output, "2026h"), synchronized ? 1u : 0u);
    }
}

// Answers that come while the port waits for the one to its question stay
// answers: they never come out as keys later.
TEST(VtPortTest, AnswersBeforeTheAwaitedOneAreNoKeys) {
    FakeTerminal terminal;
    terminal.interactive = true;
    terminal.Type("\x1b[?1u\x1b[?2026;2$y\x1b[1;2R");
    terminal.Type("q");
    // The questions go out with the first frame.
    const Frame frame;
    terminal.Port().Show(frame);
    KeyEvent key;
    ASSERT_EQ(terminal.Port().NextKey(key, -1).outcome, Outcome::Done);
    EXPECT_EQ(key, KeyEvent::Char('q'));
}

TEST(VtPortTest, AClickIsAtTheCellOfThePictureShownWhereItCame) {
    struct Case {
        const char* name;
        Size window;
        bool cursor_shown;
        KeyEvent click;  // at the picture's cell
    };
    // The window's cell (5, 7) is clicked; the cursor stands at (21, 50).
    for (const Case& c :
         {Case{"the whole picture", {25, 80}, true, KeyEvent::Click(5, 7)},
          Case{"a small window, the cursor brought into view", {20, 40}, true, KeyEvent::Click(6, 17)},
          Case{"a small window, the hidden cursor brought into view", {20, 40}, false, KeyEvent::Click(6, 17)}}) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal;
        terminal.size = c.window;
        VtPort& port = terminal.Port();
        Frame frame = RowFrame('A');
        frame.cursor_row = 21;
        frame.cursor_column = 50;
        frame.cursor_visible = c.cursor_shown;
        port.Show(frame);
        terminal.Type("\x1b[<0;7;5M\x1b[<0;7;5m");
        KeyEvent key;
        ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
        EXPECT_EQ(key, c.click);
    }
}

// A press and its release make one click, with the picture's cells of both;
// a press or a release off the picture, or a release whose press came
// before a command, makes none.
TEST(VtPortTest, AClickIsAPressAndItsReleaseBothOnThePicture) {
    struct Case {
        const char* name;
        std::vector<std::string> input;  // a command runs between the pieces
        std::optional<KeyEvent> click;
    };
    const std::string press = "\x1b[<0;7;5M", release = "\x1b[<0;30;9m";
    for (const Case& c : {Case{"pressed and released at two cells", {press + release}, KeyEvent::Click(5, 7, 9, 30)},
                          Case{"pressed right of the picture", {"\x1b[<0;81;5M" + release}, std::nullopt},
                          Case{"released right of the picture", {press + "\x1b[<0;100;9m"}, std::nullopt},
                          Case{"released below the picture", {press + "\x1b[<0;30;26m"}, std::nullopt},
                          Case{"a release alone", {release}, std::nullopt},
                          Case{"pressed before a command, released after it", {press, release}, std::nullopt},
                          Case{"pressed twice", {press + "\x1b[<0;9;3M" + release}, KeyEvent::Click(3, 9, 9, 30)}}) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal;
        terminal.size = {30, 100};
        terminal.input_stays_open = true;
        VtPort& port = terminal.Port();
        const Frame frame = RowFrame('A');
        std::vector<KeyEvent> keys;
        for (std::size_t i = 0; i < c.input.size(); ++i) {
            if (i > 0) port.RunTool("obcmdf", {});
            port.Show(frame);
            terminal.Type(c.input[i]);
            for (KeyEvent key; port.NextKey(key, 0).outcome == Outcome::Done;) keys.push_back(key);
        }
        EXPECT_EQ(keys, c.click ? std::vector{*c.click} : std::vector<KeyEvent>{});
    }
}

// GNU screen hands a control string on to the terminal outside it, where
// its body shows, and holds a lone Esc while mouse reports are on: there
// neither is asked for, and a click that comes all the same is no key.
TEST(VtPortTest, InGnuScreenNeitherTheCursorsShapeNorTheMouseIsAskedFor) {
    FakeTerminal terminal;
    terminal.interactive = true;
    terminal.capabilities.passes_control_strings_on = true;
    terminal.capabilities.holds_esc_while_mouse_reports = true;
    VtPort& port = terminal.Port();
    const Frame frame = RowFrame('A');
    port.Show(frame);
    EXPECT_EQ(Count(terminal.output, "\x1bP"), 0u) << terminal.output;
    EXPECT_EQ(Count(terminal.output, kMouseOn), 0u) << terminal.output;
    EXPECT_NE(Count(terminal.output, "\x1b[6n"), 0u) << "the other questions are asked";
    terminal.Type("\x1b[<0;7;5M\x1b[<0;7;5ma");
    KeyEvent key;
    ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
    EXPECT_EQ(key, KeyEvent::Char('a'));
}

// With --no-mouse a report that comes all the same is no key.
TEST(VtPortTest, WithoutTheMouseAClickIsNoKey) {
    FakeTerminal terminal;
    terminal.mouse = false;
    VtPort& port = terminal.Port();
    const Frame frame = RowFrame('A');
    port.Show(frame);
    terminal.Type("\x1b[<0;7;5M\x1b[<0;7;5ma");
    KeyEvent key;
    ASSERT_EQ(port.NextKey(key, -1).outcome, Outcome::Done);
    EXPECT_EQ(key, KeyEvent::Char('a'));
}

// The screen as a clear leaves it, in the colours of the clear.
Frame ClearedFrame(std::uint8_t attr) {
    Frame frame;
    for (Cell& cell : frame.cells) cell = {' ', attr};
    frame.painted.set();
    frame.clears = 1;
    frame.cleared_in = attr;
    frame.cursor_visible = true;
    return frame;
}

TEST(VtPortTest, TheCommandStartsInTheColoursOfTheLastClear) {
    struct Case {
        std::uint8_t attr;
        const char* colours;
    };
    for (const Case& c : {Case{0x08, "\x1b[90m"}, Case{0x0F, "\x1b[97m"}}) {
        SCOPED_TRACE(c.colours + 1);
        FakeTerminal terminal;
        terminal.BeTheTerminal();
        const Frame menu = RowFrame('A');
        const Frame cleared = ClearedFrame(c.attr);
        terminal.Port().Show(menu);
        terminal.Port().Show(cleared);
        terminal.Port().RunTool("obcmdf", {});
        ASSERT_EQ(terminal.runs.size(), 1u);
        EXPECT_TRUE(terminal.runs[0].written_before.ends_with(c.colours))
            << testing::PrintToString(terminal.runs[0].written_before);
    }
}

// A question now would have its answer read by whatever the command left
// reading the terminal.
TEST(VtPortTest, WhatTheCommandLeftSwitchedOnIsPutBackFirstWithNoQuestion) {
    for (const bool interactive : {true, false}) {
        SCOPED_TRACE(interactive ? "a terminal" : "output elsewhere");
        FakeTerminal terminal;
        if (interactive) terminal.BeTheTerminal();
        const Frame cleared = ClearedFrame(0x07);
        terminal.Port().Show(cleared);
        terminal.Port().RunTool("obcmdf", {});
        const std::size_t after_run = terminal.output.size();
        const Frame pause = RowFrame('P');
        terminal.Port().Show(pause);
        const std::string after = terminal.output.substr(after_run);
        const auto modes = after.find(kModesAfterCommand);
        ASSERT_NE(modes, std::string::npos);
        EXPECT_LT(modes, after.find(std::string(kColumns, 'P')));
        EXPECT_EQ(after.find(KeyDecoder::kCursorPositionQuestion), std::string::npos);
    }
}

// Only a terminal that went away ends the input; another failure keeps
// the system's words for it.
TEST(VtPortTest, AWriteThatFailsEndsTheShowing) {
    struct Case {
        WriteResult write;
        Result shown;
    };
    for (const Case& c :
         {Case{{WriteStatus::Failed, "No space left on device"}, {Outcome::Failed, "No space left on device"}},
          Case{{WriteStatus::Gone, ""}, {Outcome::Ended, ""}}}) {
        FakeTerminal terminal;
        terminal.write_result = c.write;
        const Frame frame = RowFrame('A');
        const Result shown = terminal.Port().Show(frame);
        EXPECT_EQ(shown.outcome, c.shown.outcome);
        EXPECT_EQ(shown.error, c.shown.error);
        const Result released = terminal.Port().Release(frame);
        EXPECT_EQ(released.outcome, c.shown.outcome);
        EXPECT_TRUE(terminal.modes_restored);
    }
}

TEST(VtPortTest, ReleaseShowsTheFrameWithItsBellAndGivesTheTerminalItsOwnColoursAndCursor) {
    FakeTerminal terminal;
    const Frame frame = RowFrame('A');
    terminal.Port().Show(frame);
    terminal.Port().Bell();
    const std::size_t before = terminal.output.size();
    Frame last = RowFrame('B');
    last.cursor_visible = true;
    ASSERT_EQ(terminal.Port().Release(last).outcome, Outcome::Done);
    const std::string released = terminal.output.substr(before);
    EXPECT_TRUE(released.starts_with(kBell)) << testing::PrintToString(released);
    EXPECT_NE(released.find(std::string(kColumns, 'B')), std::string::npos);
    EXPECT_LT(released.find(std::string(kColumns, 'B')), released.rfind("\x1b[0m"));
    EXPECT_TRUE(released.ends_with("\x1b[?25h")) << testing::PrintToString(released);
    EXPECT_TRUE(terminal.modes_restored);
}

}  // namespace
}  // namespace terminal::vt
