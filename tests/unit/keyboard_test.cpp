#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "fake_port.h"
#include "key_port.h"

namespace console {
namespace {

using namespace std::string_literals;

// ---- ReadKey ----

struct KeyCase {
    const char* name;
    std::vector<std::string> typed;  // one read each; "" is a pause
    std::string key;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class ReadKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(ReadKeyTest, GivesOneCharacterAndLeavesTheNextKey) {
    testing_support::FakePort port;
    for (const std::string& chunk : GetParam().typed) port.Type(chunk);
    port.Type("#");
    Console console(port);
    EXPECT_EQ(console.ReadKey(), GetParam().key);
    EXPECT_EQ(console.ReadKey(), "#");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReadKeyTest,
    testing::Values(
        KeyCase{"SmallLetter", {"a"}, "a"}, KeyCase{"CapitalLetter", {"X"}, "X"}, KeyCase{"Digit", {"4"}, "4"},
        KeyCase{"Blank", {" "}, " "}, KeyCase{"AccentedLetterInCp437", {"\xC3\xA9"}, "\x82"},
        KeyCase{"Enter", {"\r"}, "\r"}, KeyCase{"LoneEsc", {"\x1b", ""}, "\x1b"},
        KeyCase{"BackspaceAsDel", {"\x7f"}, "\b"}, KeyCase{"BackspaceAsCtrlH", {"\b"}, "\b"},
        KeyCase{"CtrlC", {"\x03"}, "\x03"}, KeyCase{"Tab", {"\t"}, "\t"}, KeyCase{"F1", {"\x1bOP"}, "\0"s},
        KeyCase{"F1LinuxConsole", {"\x1b[[A"}, "\0"s}, KeyCase{"F5", {"\x1b[15~"}, "\0"s},
        KeyCase{"F12", {"\x1b[24~"}, "\0"s}, KeyCase{"AltF1", {"\x1b[1;3P"}, "\0"s}, KeyCase{"Up", {"\x1b[A"}, "\0"s},
        KeyCase{"DownApplicationMode", {"\x1bOB"}, "\0"s}, KeyCase{"Left", {"\x1b[D"}, "\0"s},
        KeyCase{"Right", {"\x1b[C"}, "\0"s}, KeyCase{"Home", {"\x1b[H"}, "\0"s},
        KeyCase{"HomeVt220", {"\x1b[1~"}, "\0"s}, KeyCase{"End", {"\x1b[F"}, "\0"s},
        KeyCase{"PageUp", {"\x1b[5~"}, "\0"s}, KeyCase{"PageDown", {"\x1b[6~"}, "\0"s},
        KeyCase{"Insert", {"\x1b[2~"}, "\0"s}, KeyCase{"Delete", {"\x1b[3~"}, "\0"s},
        KeyCase{"CtrlLeft", {"\x1b[1;5D"}, "\0"s}, KeyCase{"ShiftTab", {"\x1b[Z"}, "\0"s},
        KeyCase{"EscThenAKeyIsEsc", {"\x1b"}, "\x1b"}, KeyCase{"OldCtrlLeft", {"\x1b[5D"}, "\0"s},
        KeyCase{"OldCtrlRight", {"\x1b[5C"}, "\0"s}, KeyCase{"SequenceSplitBetweenReads", {"\x1b[", "A"}, "\0"s},
        KeyCase{"CtrlUpIsSkipped", {"\x1b[1;5A", "q"}, "q"}, KeyCase{"CtrlDownIsSkipped", {"\x1b[1;5B", "q"}, "q"},
        KeyCase{"AltLeftIsSkipped", {"\x1b[1;3D", "q"}, "q"}, KeyCase{"RxvtAltLeftIsSkipped", {"\x1b\x1b[D", "q"}, "q"},
        KeyCase{"SplitCtrlUpIsSkipped", {"\x1b[1;", "5A", "q"}, "q"},
        KeyCase{"CharacterWithoutCp437CodeIsSkipped", {"\xE2\x82\xAC", "q"}, "q"},
        KeyCase{"BrokenUtf8IsSkipped", {"\xFFq"}, "q"}, KeyCase{"MouseReportIsSkipped", {"\x1b[M X/", "q"}, "q"},
        KeyCase{"MouseReportSplitIsSkipped", {"\x1b[M", " 1", "/q"}, "q"},
        KeyCase{"OscAnswerIsSkipped", {"\x1b]11;rgb:0000/0000/0000\x07", "q"}, "q"},
        KeyCase{"OscAnswerSplitIsSkipped", {"\x1b]11;rgb:00", "00/0000/0000\x1b", "\\q"}, "q"},
        KeyCase{"DcsAnswerIsSkipped", {"\x1bP1$r0m\x1b\\", "q"}, "q"},
        KeyCase{"ApcIsSkipped", {"\x1b_Gi=1;OK\x1b\\", "q"}, "q"}, KeyCase{"PmIsSkipped", {"\x1b^1\x1b\\", "q"}, "q"},
        KeyCase{"SosIsSkipped", {"\x1bX1\x1b\\", "q"}, "q"},
        KeyCase{"UnendedStringIsDroppedAtThePause", {"\x1b]11;rgb:1234", "", "q"}, "q"},
        KeyCase{"CtrlCModifyOtherKeys", {"\x1b[27;5;99~"}, "\x03"},
        KeyCase{"ShiftXModifyOtherKeys", {"\x1b[27;2;88~"}, "X"},
        KeyCase{"CtrlCKeyboardProtocol", {"\x1b[99;5u"}, "\x03"},
        KeyCase{"ShiftXKeyboardProtocol", {"\x1b[120;2u"}, "X"}, KeyCase{"EscKeyboardProtocol", {"\x1b[27u"}, "\x1b"},
        KeyCase{"EnterKeyboardProtocol", {"\x1b[13u"}, "\r"},
        KeyCase{"KeypadDigitKeyboardProtocol", {"\x1b[57400u"}, "1"},
        KeyCase{"KeypadHomeKeyboardProtocol", {"\x1b[57423u"}, "\0"s},
        KeyCase{"KeyReleaseIsSkipped", {"\x1b[120;2:3u", "q"}, "q"},
        KeyCase{"LoneShiftIsSkipped", {"\x1b[57441;2u", "q"}, "q"}, KeyCase{"StInsert", {"\x1b[4h"}, "\0"s},
        KeyCase{"StDelete", {"\x1b[P"}, "\0"s}, KeyCase{"KeyboardProtocolAnswerIsSkipped", {"\x1b[?1u", "q"}, "q"},
        KeyCase{"ModeAnswerIsSkipped", {"\x1b[?2026;2$y", "q"}, "q"},
        KeyCase{"UnaskedCursorReportIsSkipped", {"\x1b[12;40R", "q"}, "q"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardTest, TypedAheadKeysComeInOrder) {
    testing_support::FakePort port;
    port.Type("ab\x1b[Ac\x1b[1;5A\r");
    Console console(port);
    for (const std::string& key : {"a"s, "b"s, "\0"s, "c"s, "\r"s}) EXPECT_EQ(console.ReadKey(), key);
    EXPECT_THROW(console.ReadKey(), InputEnded);
}

// A key string of the terminal's entry is read as that key, also where the
// decoder's own tables know no such key.
TEST(KeyboardTest, TheTerminalsKeyStringsAreKeys) {
    for (const bool known : {false, true}) {
        testing_support::FakePort port;
        if (known) port.key_strings = {{"\x1b[224z", terminal::KeyEvent::Fn(1)}};
        port.Type("\x1b[224z#");
        Console console(port);
        EXPECT_EQ(console.ReadKey(), known ? "\0"s : "#"s);
    }
}

// Answers that come while the port waits for the one to its question stay
// answers: they never come out as keys later.
TEST(KeyboardTest, AnswersBeforeTheAwaitedOneAreNoKeys) {
    testing_support::FakePort port;
    port.interactive = true;
    port.Type("\x1b[?1u\x1b[?2026;2$y\x1b[1;2R");
    port.Type("q");
    // The questions go out with the first frame.
    const terminal::Frame frame;
    port.Show(frame);
    terminal::KeyEvent key;
    ASSERT_EQ(port.NextKey(key, -1).outcome, terminal::Outcome::Done);
    EXPECT_EQ(key, terminal::KeyEvent::Char('q'));
}

TEST(KeyboardTest, CtrlBreakAndAltLettersGiveZero) {
    testing_support::KeyPort port;
    port.keys = {terminal::KeyEvent::Key(terminal::KeyCode::Break, false, false, true),
                 terminal::KeyEvent::Char('x', true)};
    port.Type("#");
    Console console(port);
    EXPECT_EQ(console.ReadKey(), std::string(1, '\0'));
    EXPECT_EQ(console.ReadKey(), std::string(1, '\0'));
    EXPECT_EQ(console.ReadKey(), "#");
}

TEST(KeyboardTest, PaintsTheScreenWithTheCursorHiddenBeforeItWaits) {
    testing_support::FakePort port;
    port.Type("a");
    Console console(port);
    console.WriteText("Hello");
    console.ReadKey();
    EXPECT_NE(port.output.find("Hello"), std::string::npos);
    EXPECT_NE(port.output.find("\x1b[?25l"), std::string::npos);
    EXPECT_EQ(port.output.find("\x1b[?25h"), std::string::npos);
}

// ---- Upper-casing ----

struct CaseChange {
    std::string text;
    std::string upper;
};

void PrintTo(const CaseChange& c, std::ostream* out) { *out << testing::PrintToString(c.text); }

class UpperCaseTest : public testing::TestWithParam<CaseChange> {};

TEST_P(UpperCaseTest, ChangesSmallLettersOnly) { EXPECT_EQ(UpperCase(GetParam().text), GetParam().upper); }

INSTANTIATE_TEST_SUITE_P(Texts, UpperCaseTest,
                         testing::Values(CaseChange{"a", "A"}, CaseChange{"x", "X"}, CaseChange{"z", "Z"},
                                         CaseChange{"X", "X"}, CaseChange{"1", "1"}, CaseChange{"`", "`"},
                                         CaseChange{"{", "{"}, CaseChange{"@", "@"}, CaseChange{"\0"s, "\0"s},
                                         CaseChange{"\x82", "\x82"}, CaseChange{"\x84", "\x84"},
                                         CaseChange{"\xE1", "\xE1"}, CaseChange{"\xFF", "\xFF"},
                                         CaseChange{"a1b\x87z", "A1B\x87Z"}, CaseChange{"", ""}));

}  // namespace
}  // namespace console
