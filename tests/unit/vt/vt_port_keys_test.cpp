// The keys the VT port gives for what a terminal sends, read after read
// with pauses between: the decoder's tables as the port meets them, with
// sequences split across reads, a lone Esc told by the pause after it, and
// what is no key taken on the way.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "decode_test.h"
#include "fake_terminal.h"

namespace terminal::vt::decode_test {
namespace {

// One row of the table below: the test types the reads, in order, into a fresh terminal and
// expects exactly these keys. The last two fields have defaults, so a case gives them only when it
// needs something else.
struct PortKeysCase {
    // Also the test's name, through the lambda at the end, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<std::string> reads;  // one read each; "" is a pause
    // Without the '#' that the test adds; empty where the input gives no key.
    std::vector<KeyEvent> keys;
    // When false, a byte beyond ASCII stands for no character: "\xC3\xA9" is then one
    // NotInCodePage() instead of Char(0x82).
    bool utf8 = true;
    // Sequences the terminal has of its own: "\x1b[224z" is F1 with such an entry and no key
    // without one.
    std::vector<KeyString> key_strings = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PortKeysCase; without it a failure would print the case as raw bytes.
void PrintTo(const PortKeysCase& c, std::ostream* out) { *out << c.name; }

// Each byte of ASCII text as the key it types.
std::vector<KeyEvent> Typed(std::string_view text) {
    std::vector<KeyEvent> keys;
    for (const char c : text) keys.push_back(Char(static_cast<unsigned char>(c)));
    return keys;
}

// The left side is taken by value, so a chain builds on a copy and the vector in a case stays as
// it is: Typed("ABC") + std::vector{kEsc, Char('Y')} is five keys.
std::vector<KeyEvent> operator+(std::vector<KeyEvent> keys, const std::vector<KeyEvent>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

class PortKeysTest : public testing::TestWithParam<PortKeysCase> {};

// A key typed after them comes next: nothing of theirs is left over.
TEST_P(PortKeysTest, GivesTheKeysAndThenTheNextOne) {
    fake::FakeTerminal terminal;
    terminal.utf8 = GetParam().utf8;
    terminal.key_strings = GetParam().key_strings;
    for (const std::string& read : GetParam().reads) terminal.Type(read);
    // In a read of its own, so half a sequence left waiting would swallow or change it. After a
    // last read of "\x1b" the port must still give Esc and then '#', not Alt with '#'.
    terminal.Type("#");
    std::vector<KeyEvent> keys;
    // Any outcome but Done ends the loop, so the test relies on the fake to report one when its
    // reads are used up.
    for (KeyEvent key; terminal.Port().NextKey(key, -1).outcome == Outcome::Done;) keys.push_back(key);
    EXPECT_EQ(keys, GetParam().keys + std::vector{Char('#')});
}

// Enter is carriage return, 13: "\x1b[13u", Ctrl-Enter as "\x1b[27;5;13~" and the keypad's
// "\x1b[57414u" are all expected as this one key.
const KeyEvent kEnter = Char(13);

// A modifier field is one more than the sum of Shift 1, Alt 2 and Ctrl 4, so "\x1b[1;3P" is
// Alt-F1; in "\x1b[99;69u" 69 is 1 + 4 + 64 for Caps Lock, still Ctrl-C. A ":2" behind it is a
// repeat and gives the key again, a ":3" is a release and gives none. In "\x1b[97;;225u" the third
// field is the text, á, which is 0xA0 in code page 437. In a new case, mind that a hex escape
// takes in the hex digits after it: "\x1bNEW" works because N is not one.
INSTANTIATE_TEST_SUITE_P(
    Keys, PortKeysTest,
    testing::Values(
        PortKeysCase{"AccentedLetterInCp437", {"\xC3\xA9"}, {Char(0x82)}},
        PortKeysCase{"LoneEscBeforeAPause", {"\x1b", ""}, {kEsc}}, PortKeysCase{"EscAtTheEndOfARead", {"\x1b"}, {kEsc}},
        PortKeysCase{"BackspaceAsDel", {"\x7f"}, {Char(8)}}, PortKeysCase{"BackspaceAsCtrlH", {"\b"}, {Char(8)}},
        PortKeysCase{"F1", {"\x1bOP"}, {Fn(1)}}, PortKeysCase{"F1LinuxConsole", {"\x1b[[A"}, {Fn(1)}},
        PortKeysCase{"AltF1", {"\x1b[1;3P"}, {Fn(1, kAlt)}},
        PortKeysCase{"DownApplicationMode", {"\x1bOB"}, {Key(KeyCode::Down)}},
        PortKeysCase{"HomeVt220", {"\x1b[1~"}, {Key(KeyCode::Home)}},
        PortKeysCase{"OldCtrlLeft", {"\x1b[5D"}, {Key(KeyCode::Left, kCtrl)}},
        PortKeysCase{"SequenceSplitBetweenReads", {"\x1b[", "A"}, {Key(KeyCode::Up)}},
        PortKeysCase{"SplitCtrlUp", {"\x1b[1;", "5A"}, {Key(KeyCode::Up, kCtrl)}},
        PortKeysCase{"RxvtAltLeft", {"\x1b\x1b[D"}, {Key(KeyCode::Left, kAlt)}},
        PortKeysCase{"CharacterWithoutCp437Code", {"\xE2\x82\xAC"}, {NotInCodePage()}},
        PortKeysCase{"BrokenUtf8", {"\xFFq"}, {NotInCodePage(), Char('q')}}, PortKeysCase{"F5", {"\x1b[15~"}, {Fn(5)}},
        PortKeysCase{"OldCtrlRight", {"\x1b[5C"}, {Key(KeyCode::Right, kCtrl)}},
        PortKeysCase{"ShiftXEscAndEnterAsModifyOtherKeysAndKeyboardProtocol",
                     {"\x1b[27;2;88~", "\x1b[120;2u", "\x1b[27u", "\x1b[13u"},
                     {Char('X'), Char('X'), kEsc, kEnter}},
        PortKeysCase{"MouseReportAndStringsAreNoKeys",
                     {"\x1b[M X/", "\x1b]11;rgb:0000/0000/0000\x07", "\x1bP1$r0m\x1b\\", "\x1b_Gi=1;OK\x1b\\",
                      "\x1b^1\x1b\\", "\x1bX1\x1b\\", "q"},
                     {Char('q')}},
        PortKeysCase{"MouseReportSplit", {"\x1b[M", " 1", "/q"}, {Char('q')}},
        PortKeysCase{"OscAnswerSplit", {"\x1b]11;rgb:00", "00/0000/0000\x1b", "\\q"}, {Char('q')}},
        PortKeysCase{"UnendedStringIsDroppedAtThePause", {"\x1b]11;rgb:1234", "", "q"}, {Char('q')}},
        PortKeysCase{"KeyboardProtocolAnswerIsNoKey", {"\x1b[?1u", "q"}, {Char('q')}},
        PortKeysCase{"ModeAnswerIsNoKey", {"\x1b[?2026;2$y", "q"}, {Char('q')}},
        PortKeysCase{"UnaskedCursorReportIsNoKey", {"\x1b[12;40R", "q"}, {Char('q')}},
        PortKeysCase{"KeyReleaseIsNoKey", {"\x1b[120;2:3u", "q"}, {Char('q')}},
        PortKeysCase{"LoneShiftIsNoKey", {"\x1b[57441;2u", "q"}, {Char('q')}},
        PortKeysCase{"StInsertDeleteAndCtrlEnd",
                     {"\x1b[4h", "\x1b[P", "\x1b[J"},
                     {Key(KeyCode::Insert), Key(KeyCode::Delete), Key(KeyCode::End, kCtrl)}},
        PortKeysCase{"CtrlCInEveryEncoding",
                     {"\x03\x1b[27;5;99~\x1b[99;5u\x1b[99;6u\x1b[99;5:2u\x1b[99;69u"},
                     {Char(3), Char(3), Char(3), Char(3), Char(3), Char(3)}},
        PortKeysCase{"EscThenALetterInTheNextRead", {"ABC\x1b", "Y"}, Typed("ABC") + std::vector{kEsc, Char('Y')}},
        PortKeysCase{
            "EscAndANewNameInOneRead", {"OLDNAME\x1bNEW"}, Typed("OLDNAME") + std::vector{kEsc} + Typed("NEW")},
        PortKeysCase{"EscInTheKeyboardProtocolNeedsNoPause",
                     {"OLDNAME\x1b[27uNEW\x1b[13u"},
                     Typed("OLDNAME") + std::vector{kEsc} + Typed("NEW") + std::vector{kEnter}},
        PortKeysCase{"ReportsAndStringsAmongLetters",
                     {"AB\x1b[M X/\x1b]11;rgb:0000/0000/0000\x07\x1bP1$r0m\x1b\\\x1b_a\x1b\\C"},
                     Typed("ABC")},
        PortKeysCase{"AnswersAmongLetters", {"AB\x1b[?1u\x1b[?2026;2$y\x1b[12;40RC"}, Typed("ABC")},
        PortKeysCase{"ModifyOtherKeysName",
                     {"\x1b[27;2;78~e\x1b[27;2;87~", "\x1b[27;5;13~"},
                     Typed("NeW") + std::vector{kEnter}},
        PortKeysCase{"KeyboardProtocolName",
                     {"\x1b[110;2u\x1b[110;2:3u\x1b[101u\x1b[119:87;2u", "\x1b[13u"},
                     Typed("NeW") + std::vector{kEnter}},
        PortKeysCase{"KeyboardProtocolText",
                     {"\x1b[99;2;67u\x1b[97;;225u\x1b[102u\x1b[57414u"},
                     {Char('C'), Char(0xA0), Char('f'), kEnter}},
        PortKeysCase{"KeypadKeysInTheKeyboardProtocol",
                     {"\x1b[57400u", "\x1b[57423u", "\x1b[57418u", "\x1b[57426u", "\x1b[57424u"},
                     {Char('1'), Key(KeyCode::Home), Key(KeyCode::Right), Key(KeyCode::Delete), Key(KeyCode::End)}},
        PortKeysCase{"KeyboardProtocolAltLetter", {"\x1b[98;3u"}, {Char('b', kAlt)}},
        PortKeysCase{
            "OutsideUtf8NoCharacterBeyondAscii",
            {"caf\xC3\xA9", "", "x\xE9y"},
            Typed("caf") + std::vector{NotInCodePage()} + Typed("x") + std::vector{NotInCodePage()} + Typed("y"),
            false},
        PortKeysCase{"TheTerminalsKeyString", {"\x1b[224z"}, {Fn(1)}, true, {{"\x1b[224z", Fn(1)}}},
        PortKeysCase{"NoKeyWithoutTheKeyString", {"\x1b[224z"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace terminal::vt::decode_test
