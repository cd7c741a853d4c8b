/*
 * Checks how single keys are read and how text is put in upper case. A scripted port supplies the
 * key events, a console built on it turns them into one-character strings, and the port records
 * the frames shown and bells rung meanwhile. When the script runs out, reading ends in an
 * exception, which the tests use to prove that no input is left over. The upper-casing tests need
 * no port.
 */
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "frame_text.h"
#include "scripted_port.h"

namespace console {
namespace {

using namespace std::string_literals;

using terminal::KeyCode;
using terminal::KeyEvent;
using testing_support::ScriptedPort;

// Takes ctrl before alt, the reverse of KeyEvent::Key, because ctrl is the modifier these tests
// need more often.
KeyEvent Key(KeyCode code, bool ctrl = false, bool alt = false) { return KeyEvent::Key(code, false, alt, ctrl); }

// ---- ReadKey ----

struct KeyCase {
    // Becomes part of the test's name, so it must be unique in the table and hold letters, digits
    // or underscores.
    const char* name;
    KeyEvent typed;
    std::string key;  // "" where the key gives nothing and the next one is read
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class ReadKeyTest : public testing::TestWithParam<KeyCase> {};

// The "#" typed behind the key under test shows that exactly one key was used up. For a skipped
// key the first read must already give "#". The final throw shows that an extended key, which
// gives a single NUL, leaves no second character behind.
TEST_P(ReadKeyTest, GivesOneCharacterAndLeavesTheNextKey) {
    ScriptedPort port;
    port.Type(GetParam().typed);
    port.Type("#");
    Console console(port);
    if (!GetParam().key.empty()) {
        EXPECT_EQ(console.ReadKey(), GetParam().key);
    }
    EXPECT_EQ(console.ReadKey(), "#");
    EXPECT_THROW(console.ReadKey(), InputEnded);
}

// The s suffix matters in "\0"s: it makes a string of length one. A bare "\0" would become an
// empty string, which marks a key that is skipped.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReadKeyTest,
    testing::Values(
        KeyCase{"SmallLetter", KeyEvent::Char('a'), "a"}, KeyCase{"CapitalLetter", KeyEvent::Char('X'), "X"},
        KeyCase{"Digit", KeyEvent::Char('4'), "4"}, KeyCase{"Blank", KeyEvent::Char(' '), " "},
        KeyCase{"AccentedLetterInCp437", KeyEvent::Char(0x82), "\x82"}, KeyCase{"Enter", KeyEvent::Char(13), "\r"},
        KeyCase{"Esc", KeyEvent::Char(27), "\x1b"}, KeyCase{"Backspace", KeyEvent::Char(8), "\b"},
        KeyCase{"CtrlC", KeyEvent::Char(3), "\x03"}, KeyCase{"Tab", KeyEvent::Char(9), "\t"},
        KeyCase{"F1", KeyEvent::Fn(1), "\0"s}, KeyCase{"F12", KeyEvent::Fn(12), "\0"s},
        KeyCase{"AltF1", KeyEvent::Fn(1, false, true), "\0"s},
        KeyCase{"CtrlF5", KeyEvent::Fn(5, false, false, true), "\0"s}, KeyCase{"Up", Key(KeyCode::Up), "\0"s},
        KeyCase{"Down", Key(KeyCode::Down), "\0"s}, KeyCase{"Left", Key(KeyCode::Left), "\0"s},
        KeyCase{"Right", Key(KeyCode::Right), "\0"s}, KeyCase{"Home", Key(KeyCode::Home), "\0"s},
        KeyCase{"End", Key(KeyCode::End), "\0"s}, KeyCase{"PageUp", Key(KeyCode::PageUp), "\0"s},
        KeyCase{"PageDown", Key(KeyCode::PageDown), "\0"s}, KeyCase{"Insert", Key(KeyCode::Insert), "\0"s},
        KeyCase{"Delete", Key(KeyCode::Delete), "\0"s}, KeyCase{"CtrlLeft", Key(KeyCode::Left, true), "\0"s},
        KeyCase{"CtrlRight", Key(KeyCode::Right, true), "\0"s}, KeyCase{"CtrlEnd", Key(KeyCode::End, true), "\0"s},
        KeyCase{"ShiftTab", KeyEvent::Key(KeyCode::BackTab, true), "\0"s},
        KeyCase{"CtrlBreak", Key(KeyCode::Break, true), "\0"s}, KeyCase{"AltLetter", KeyEvent::Char('x', true), "\0"s},
        KeyCase{"CtrlUpIsSkipped", Key(KeyCode::Up, true), ""},
        KeyCase{"CtrlDownIsSkipped", Key(KeyCode::Down, true), ""},
        KeyCase{"CtrlInsertIsSkipped", Key(KeyCode::Insert, true), ""},
        KeyCase{"CtrlDeleteIsSkipped", Key(KeyCode::Delete, true), ""},
        KeyCase{"AltLeftIsSkipped", Key(KeyCode::Left, false, true), ""},
        KeyCase{"AltHomeIsSkipped", Key(KeyCode::Home, false, true), ""},
        KeyCase{"KeypadFiveIsSkipped", Key(KeyCode::Begin), ""},
        KeyCase{"CharacterWithoutCp437CodeIsSkipped", KeyEvent::NotInCodePage(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardTest, TypedAheadKeysComeInOrder) {
    ScriptedPort port;
    port.Type("ab" + testing_support::Keys(Key(KeyCode::Up)) + "c" + Key(KeyCode::Up, true) + "\r");
    Console console(port);
    // Ctrl-Up was typed between "c" and Enter but gives nothing, so five strings come from six
    // keys.
    for (const std::string& key : {"a"s, "b"s, "\0"s, "c"s, "\r"s}) EXPECT_EQ(console.ReadKey(), key);
    EXPECT_THROW(console.ReadKey(), InputEnded);
}

// Typed-ahead keys are read without a frame between them: the screen is
// brought up to date only before a wait.
TEST(KeyboardTest, PaintsTheScreenWithTheCursorHiddenBeforeItWaits) {
    ScriptedPort port;
    port.Type("a");
    // Splits the script so that "a" is there at once while "b" has to be waited for. "c" arrives
    // together with "b" and causes no further wait, hence the single frame expected below.
    port.Pause();
    port.Type("bc");
    Console console(port);
    console.WriteText("Hello");
    EXPECT_EQ(console.ReadKey(), "a");
    EXPECT_EQ(console.ReadKey(), "b");
    EXPECT_EQ(console.ReadKey(), "c");
    // ASSERT, because the next line would index an empty vector if no frame had been shown.
    ASSERT_EQ(port.shown.size(), 1u);
    const terminal::Frame& shown = port.shown[0].frame;
    EXPECT_EQ(testing_support::RowText(shown, 1).substr(0, 6), "Hello ");
    EXPECT_FALSE(shown.cursor_visible);
    EXPECT_EQ(port.Bells(), 0);
}

TEST(KeyboardTest, ATerminatingSignalEndsTheWait) {
    ScriptedPort port;
    port.Type("a");
    // Replaces the port's usual ending, so running out of keys surfaces as Terminated instead of
    // InputEnded.
    port.at_end = terminal::Outcome::Terminated;
    Console console(port);
    EXPECT_EQ(console.ReadKey(), "a");
    EXPECT_THROW(console.ReadKey(), Terminated);
}

// ---- Upper-casing ----

struct CaseChange {
    std::string text;
    std::string upper;
};

// PrintToString escapes bytes that cannot be printed, which many of these texts hold.
void PrintTo(const CaseChange& c, std::ostream* out) { *out << testing::PrintToString(c.text); }

class UpperCaseTest : public testing::TestWithParam<CaseChange> {};

TEST_P(UpperCaseTest, ChangesSmallLettersOnly) { EXPECT_EQ(UpperCase(GetParam().text), GetParam().upper); }

// The backquote and the brace are the neighbours of a and z, so they catch a range that is one too
// wide. Bytes from 0x80 up stay as they are, accented small letters included: 0x82 is é in code
// page 437 and is not changed to É.
INSTANTIATE_TEST_SUITE_P(Texts, UpperCaseTest,
                         testing::Values(CaseChange{"a", "A"}, CaseChange{"x", "X"}, CaseChange{"z", "Z"},
                                         CaseChange{"X", "X"}, CaseChange{"1", "1"}, CaseChange{"`", "`"},
                                         CaseChange{"{", "{"}, CaseChange{"@", "@"}, CaseChange{"\0"s, "\0"s},
                                         CaseChange{"\x82", "\x82"}, CaseChange{"\x84", "\x84"},
                                         CaseChange{"\xE1", "\xE1"}, CaseChange{"\xFF", "\xFF"},
                                         CaseChange{"a1b\x87z", "A1B\x87Z"}, CaseChange{"", ""}));

}  // namespace
}  // namespace console
