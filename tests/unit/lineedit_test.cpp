#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "fake_port.h"
#include "frame_text.h"
#include "key_port.h"

namespace console {
namespace {

using testing_support::RowText;

using terminal::CursorShape;
using terminal::Frame;

const std::string kEnter = "\r";
const std::string kBackspace = "\x7f";
const std::string kTab = "\t";
const std::string kCtrlC = "\x03";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1b[C";
const std::string kUp = "\x1b[A";
const std::string kPageDown = "\x1b[6~";
const std::string kCtrlLeft = "\x1b[1;5D";
const std::string kCtrlRight = "\x1b[1;5C";
const std::string kCtrlEnd = "\x1b[1;5F";
const std::string kInsert = "\x1b[2~";
const std::string kDelete = "\x1b[3~";
const std::string kF1 = "\x1bOP";
const std::string kF12 = "\x1b[24~";
const std::string kAltUp = "\x1b[1;3A";
const std::string kOldCtrlLeft = "\x1b[5D";
const std::string kOldCtrlRight = "\x1b[5C";
// A lone Esc is told from the start of a sequence only by the pause after it.
const std::string kEsc = "\x1b";

// Keys as the terminal delivers them: each piece one read, with pauses around a lone Esc.
void TypeKeys(testing_support::FakePort& port, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (key == kEsc) {
            port.Type("");
            port.Type(kEsc);
            port.Type("");
        } else {
            port.Type(key);
        }
    }
}

std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// ---- The editing keys ----

struct EditCase {
    const char* name;
    std::vector<std::string> keys;
    std::string line;
    bool bell = false;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class EditKeyTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditKeyTest, GivesTheLineShownOnTheScreen) {
    const EditCase& c = GetParam();
    testing_support::FakePort port;
    TypeKeys(port, c.keys);
    Console console(port);
    console.SetColor(15, 0);
    console.MoveCursor(5, 10);
    EXPECT_EQ(console.ReadLine(), c.line);
    const Frame& frame = console.ScreenModel().CurrentFrame();
    EXPECT_EQ(RowText(frame, 5).substr(9), Padded(c.line, 71));
    for (int column = 10; column < 10 + static_cast<int>(c.line.size()); ++column)
        EXPECT_EQ(frame.at(5, column).attr, 0x0F);
    EXPECT_EQ(frame.cursor_row, 6);
    EXPECT_EQ(frame.cursor_column, 1);
    EXPECT_FALSE(frame.cursor_visible);
    EXPECT_EQ(port.output.find('\a') != std::string::npos, c.bell);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditKeyTest,
    testing::Values(
        EditCase{"Enter", {"ABC", kEnter}, "ABC"}, EditCase{"EnterOnAnEmptyLine", {kEnter}, ""},
        EditCase{"Backspace", {"ABC", kBackspace, kEnter}, "AB"}, EditCase{"BackspaceAsCtrlH", {"ABC\b", kEnter}, "AB"},
        EditCase{"BackspaceInTheMiddle", {"ABC", kLeft, kBackspace, kEnter}, "AC"},
        EditCase{"BackspaceAtTheStartDeletesUnderTheCursor", {"ABC", kHome, kBackspace, kEnter}, "BC"},
        EditCase{"BackspaceOnAnEmptyLine", {kBackspace, kEnter}, ""},
        EditCase{"Delete", {"ABC", kHome, kDelete, kEnter}, "BC"},
        EditCase{"DeleteAtTheEndDoesNothing", {"ABC", kDelete, kEnter}, "ABC"},
        EditCase{"EscErasesTheLine", {"ABC", kEsc, "XY", kEnter}, "XY"},
        EditCase{"EscThenEnter", {"ABC", kEsc, kEnter}, ""},
        EditCase{"CtrlEndErasesToTheEnd", {"ABCDEF", kHome, kRight, kRight, kCtrlEnd, kEnter}, "AB"},
        EditCase{"HomeThenOverwrite", {"ABC", kHome, "X", kEnter}, "XBC"},
        EditCase{"EndThenType", {"ABC", kHome, kEnd, "D", kEnter}, "ABCD"},
        EditCase{"Left", {"ABC", kLeft, "X", kEnter}, "ABX"},
        EditCase{"LeftAtTheStartStays", {"ABC", kHome, kLeft, "X", kEnter}, "XBC"},
        EditCase{"Right", {"ABC", kHome, kRight, "X", kEnter}, "AXC"},
        EditCase{"RightAtTheEndAppendsABlank", {"AB", kRight, "C", kEnter}, "AB C"},
        EditCase{"RightOnAnEmptyLine", {kRight, kRight, kEnter}, "  "},
        EditCase{"CtrlLeftToTheWordStart", {"one two three", kCtrlLeft, "X", kEnter}, "one two Xhree"},
        EditCase{"CtrlLeftTwice", {"one two three", kCtrlLeft, kCtrlLeft, "X", kEnter}, "one Xwo three"},
        EditCase{"CtrlLeftFromInsideAWord", {"one two", kLeft, kLeft, kCtrlLeft, "X", kEnter}, "one Xwo"},
        EditCase{"CtrlLeftOverPunctuation", {"ab,.cd", kCtrlLeft, kCtrlLeft, "X", kEnter}, "Xb,.cd"},
        EditCase{"CtrlRightToTheNextWord", {"one two", kHome, kCtrlRight, "X", kEnter}, "one Xwo"},
        EditCase{"CtrlRightOverPunctuation", {"ab-+cd", kHome, kCtrlRight, "X", kEnter}, "ab-+Xd"},
        EditCase{"CtrlRightWithoutANextWordGoesToTheEnd",
                 {"one two", kHome, kCtrlRight, kCtrlRight, "X", kEnter},
                 "one twoX"},
        EditCase{"CtrlRightPastTrailingBlanks", {"one  ", kHome, kCtrlRight, "X", kEnter}, "one  X"},
        EditCase{"InsertInserts", {"ABC", kHome, kInsert, "XY", kEnter}, "XYABC"},
        EditCase{"InsertTwiceOverwrites", {"ABC", kHome, kInsert, kInsert, "X", kEnter}, "XBC"},
        EditCase{"DeleteInInsertMode", {"ABC", kHome, kInsert, kDelete, "X", kEnter}, "XBC"},
        EditCase{"HomeSwitchesInsertOff", {"ABC", kInsert, kHome, "X", kEnter}, "XBC"},
        EditCase{"LeftSwitchesInsertOff", {"ABC", kInsert, kLeft, "X", kEnter}, "ABX"},
        EditCase{"RightSwitchesInsertOff", {"ABC", kHome, kInsert, kRight, "X", kEnter}, "AXC"},
        EditCase{"CtrlLeftSwitchesInsertOff", {"AB CD", kInsert, kCtrlLeft, "X", kEnter}, "AB XD"},
        EditCase{"CtrlRightSwitchesInsertOff", {"AB CD", kHome, kInsert, kCtrlRight, "X", kEnter}, "AB XD"},
        EditCase{"TabToEight", {kTab, "X", kEnter}, "        X"},
        EditCase{"TabFromTwo", {"AB", kTab, "X", kEnter}, "AB      X"},
        EditCase{"TabFromEightToSixteen", {"ABCDEFGH", kTab, "X", kEnter}, "ABCDEFGH        X"},
        EditCase{"TabOverwrites", {"ABCDEFGHIJ", kHome, kTab, "X", kEnter}, "        XJ"},
        EditCase{"TabInInsertMode", {"AB", kHome, kInsert, kTab, kEnter}, "        AB"},
        EditCase{"FunctionKeysAreIgnored", {"A", kF1, kF12, "B", kEnter}, "AB"},
        EditCase{"UpRingsTheBell", {"A", kUp, "B", kEnter}, "AB", true},
        EditCase{"PageDownRingsTheBell", {"A", kPageDown, "B", kEnter}, "AB", true},
        EditCase{"AltUpRingsTheBell", {"A", kAltUp, "B", kEnter}, "AB", true},
        EditCase{"EscAndANewNameReadTogether", {"OLDNAME\x1bNEW", kEnter}, "NEW"},
        EditCase{"EscAndEnterReadTogether", {"ABC\x1b\r"}, ""},
        EditCase{"EscThenLetterInTheNextRead", {"ABC\x1b", "Y", kEnter}, "Y"},
        EditCase{"OldCtrlLeft", {"one two", kOldCtrlLeft, "X", kEnter}, "one Xwo"},
        EditCase{"OldCtrlRight", {"one two", kHome, kOldCtrlRight, "X", kEnter}, "one Xwo"},
        EditCase{"ReportsTypeNothing",
                 {"AB\x1b[M X/\x1b]11;rgb:0000/0000/0000\x07\x1bP1$r0m\x1b\\\x1b_a\x1b\\C", kEnter},
                 "ABC"},
        EditCase{"ControlCharacterRingsTheBell", {"A\x01", "B", kEnter}, "AB", true},
        EditCase{"AccentedLetter", {"caf\xC3\xA9", kEnter}, "caf\x82"},
        EditCase{"AnswersTypeNothing", {"AB\x1b[?1u\x1b[?2026;2$y\x1b[12;40RC", kEnter}, "ABC"},
        EditCase{"ModifyOtherKeysName", {"\x1b[27;2;78~e\x1b[27;2;87~", "\x1b[27;5;13~"}, "NeW"},
        EditCase{"KeyboardProtocolName", {"\x1b[110;2u\x1b[110;2:3u\x1b[101u\x1b[119:87;2u", "\x1b[13u"}, "NeW"},
        EditCase{"KeyboardProtocolText",
                 {"\x1b[99;2;67u\x1b[97;;225u\x1b[102u\x1b[57414u"},
                 "C\xA0"
                 "f"},
        EditCase{"KeypadEditingKeys",
                 {"abcdef", "\x1b[57423u", "\x1b[57418u", "\x1b[57426u", "\x1b[57424u", "g\x1b[13u"},
                 "acdefg"},
        EditCase{"EscNeedsNoPauseInTheKeyboardProtocol", {"OLDNAME\x1b[27uNEW\x1b[13u"}, "NEW"},
        EditCase{"KeyboardProtocolAltLetterRingsTheBell", {"A", "\x1b[98;3u", "B", kEnter}, "AB", true},
        EditCase{
            "StInsertDeleteAndCtrlEnd", {"abcdef", kHome, "\x1b[P", "\x1b[4h", "XY", kRight, "\x1b[J", kEnter}, "XYb"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The cursor while a key is awaited ----

// Notes how the cursor looks each time the editor waits for a key.
class WatchingPort : public testing_support::FakePort {
public:
    terminal::vt::ReadStatus Read(std::string& into, int timeout_ms) override {
        if (timeout_ms < 0 && console != nullptr) {
            const Frame& frame = console->ScreenModel().CurrentFrame();
            waits.emplace_back(frame.cursor_visible, frame.cursor_shape);
        }
        return FakePort::Read(into, timeout_ms);
    }

    const Console* console = nullptr;
    std::vector<std::pair<bool, CursorShape>> waits;
};

const std::pair kUnderline{true, CursorShape::Underline};
const std::pair kBlock{true, CursorShape::Block};

TEST(LineEditorCursorTest, AnUnderlineInOverwriteModeABlockInInsertMode) {
    WatchingPort port;
    TypeKeys(port, {"A", "", kInsert, kInsert, kEnter});
    Console console(port);
    port.console = &console;
    EXPECT_EQ(console.ReadLine(), "A");
    using Wait = std::pair<bool, CursorShape>;
    EXPECT_EQ(port.waits, (std::vector<Wait>{kUnderline, kUnderline, kBlock, kUnderline}));
    EXPECT_FALSE(console.ScreenModel().CurrentFrame().cursor_visible);
    // The shapes reach the terminal.
    const auto underline = port.output.find("\x1b[3 q");
    const auto block = port.output.find("\x1b[1 q");
    ASSERT_NE(underline, std::string::npos);
    ASSERT_NE(block, std::string::npos);
    EXPECT_LT(underline, block);
    EXPECT_NE(port.output.find("\x1b[?25h"), std::string::npos);
}

struct ModeCase {
    const char* name;
    std::string key;
    std::pair<bool, CursorShape> after;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class InsertModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(InsertModeTest, KeyLeavesInsertModeOnOrOff) {
    WatchingPort port;
    TypeKeys(port, {"ABC", "", kHome + kRight + kInsert, GetParam().key, "", kEnter});
    Console console(port);
    port.console = &console;
    console.ReadLine();
    ASSERT_GE(port.waits.size(), 2u);
    EXPECT_EQ(port.waits[port.waits.size() - 2], kBlock);
    EXPECT_EQ(port.waits.back(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Keys, InsertModeTest,
                         testing::Values(ModeCase{"Home", kHome, kUnderline}, ModeCase{"End", kEnd, kUnderline},
                                         ModeCase{"Left", kLeft, kUnderline}, ModeCase{"Right", kRight, kUnderline},
                                         ModeCase{"CtrlLeft", kCtrlLeft, kUnderline},
                                         ModeCase{"CtrlRight", kCtrlRight, kUnderline},
                                         ModeCase{"CtrlEnd", kCtrlEnd, kUnderline}, ModeCase{"Esc", kEsc, kUnderline},
                                         ModeCase{"Delete", kDelete, kBlock}, ModeCase{"Backspace", kBackspace, kBlock},
                                         ModeCase{"Tab", kTab, kBlock}, ModeCase{"TypedCharacter", "x", kBlock},
                                         ModeCase{"F1", kF1, kBlock}, ModeCase{"Up", kUp, kBlock}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The length limit and typed-ahead groups ----

class LineEditorTest : public testing::Test {
protected:
    std::string Read(const std::vector<std::string>& keys) {
        TypeKeys(port, keys);
        return console.ReadLine();
    }
    bool Rang() const { return port.output.find('\a') != std::string::npos; }
    const Frame& Shown() const { return console.ScreenModel().CurrentFrame(); }

    testing_support::FakePort port;
    Console console{port};
};

const std::string kFull(255, 'a');

TEST_F(LineEditorTest, TheCharacterAfter255RingsTheBellAndTheLineIsKept) {
    EXPECT_EQ(Read({kFull, "", "X", "", kEnter}), kFull);
    EXPECT_TRUE(Rang());
}

TEST_F(LineEditorTest, AGroupThatWouldPass255IsDroppedWhole) {
    EXPECT_EQ(Read({std::string(250, 'a'), "", "bbbbbbbb", "", "ccccc", kEnter}), std::string(250, 'a') + "ccccc");
    EXPECT_TRUE(Rang());
}

TEST_F(LineEditorTest, TypedAheadCharactersGoInGroupsOfSixteen) {
    // The first sixteen would pass the limit, the last four fit.
    EXPECT_EQ(Read({std::string(250, 'a'), "", std::string(20, 'b'), "", kEnter}), std::string(250, 'a') + "bbbb");
    EXPECT_TRUE(Rang());
}

TEST_F(LineEditorTest, OverwritingAFullLineIsNoGrowth) {
    EXPECT_EQ(Read({kFull, "", kHome, "XYZ", kEnter}), "XYZ" + kFull.substr(3));
    EXPECT_FALSE(Rang());
}

TEST_F(LineEditorTest, InsertingIntoAFullLineRingsTheBell) {
    EXPECT_EQ(Read({kFull, "", kHome, kInsert, "X", "", kEnter}), kFull);
    EXPECT_TRUE(Rang());
}

TEST_F(LineEditorTest, ATabThatWouldPass255IsDropped) {
    EXPECT_EQ(Read({std::string(250, 'a'), "", kTab, kEnter}), std::string(250, 'a'));
    EXPECT_TRUE(Rang());
}

// ---- The bell ----

struct BellCase {
    const char* name;
    std::vector<std::string> keys;  // one read each; "" is a pause
    std::string line;
    std::size_t bells;
};

void PrintTo(const BellCase& c, std::ostream* out) { *out << c.name; }

class BellTest : public testing::TestWithParam<BellCase> {};

// However many keys were refused, the bell sounds once for all that were
// handled before the screen was next brought up to date.
TEST_P(BellTest, RingsOncePerBatchOfKeys) {
    testing_support::FakePort port;
    TypeKeys(port, GetParam().keys);
    Console console(port);
    EXPECT_EQ(console.ReadLine(), GetParam().line);
    EXPECT_EQ(static_cast<std::size_t>(std::count(port.output.begin(), port.output.end(), '\a')), GetParam().bells);
}

INSTANTIATE_TEST_SUITE_P(
    Batches, BellTest,
    testing::Values(BellCase{"APasteIntoAFullLine", {kFull, "", std::string(4096, 'b'), "", kEnter}, kFull, 1},
                    BellCase{
                        "RefusedKeysReadTogether", {"A", "", kUp + kPageDown + kAltUp + "\x01", "", kEnter}, "A", 1},
                    BellCase{"OnePerRead", {"A", "", kUp, "", kPageDown, "", kEnter}, "A", 2},
                    BellCase{"NoneWithoutARefusal", {"A", "", kF1, "", kEnter}, "A", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The locale ----

TEST(LineEditorLocaleTest, OutsideUtf8ACharacterBeyondAsciiIsRefused) {
    testing_support::FakePort port;
    port.utf8 = false;
    TypeKeys(port, {"caf\xC3\xA9", "", "x\xE9y", "", kEnter});
    Console console(port);
    EXPECT_EQ(console.ReadLine(), "cafxy");
    EXPECT_EQ(std::count(port.output.begin(), port.output.end(), '\a'), 2);
}

// ---- The echo ----

TEST_F(LineEditorTest, TheEchoContinuesOnTheNextRow) {
    console.MoveCursor(1, 75);
    EXPECT_EQ(Read({"ABCDEFGHIJ", kEnter}), "ABCDEFGHIJ");
    EXPECT_EQ(RowText(Shown(), 1).substr(74), "ABCDEF");
    EXPECT_EQ(RowText(Shown(), 2).substr(0, 5), "GHIJ ");
    EXPECT_EQ(Shown().cursor_row, 3);
    EXPECT_EQ(Shown().cursor_column, 1);
}

TEST_F(LineEditorTest, ALineEndingInColumnEightyEndsOneRowDown) {
    console.MoveCursor(3, 75);
    EXPECT_EQ(Read({"ABCDEF", kEnter}), "ABCDEF");
    EXPECT_EQ(Shown().cursor_row, 4);
    EXPECT_EQ(Shown().cursor_column, 1);
}

TEST_F(LineEditorTest, FromThePendingColumnTheLineStartsOnTheNextRow) {
    console.MoveCursor(3, 75);
    console.WriteText("123456");
    EXPECT_EQ(Read({"AB", kEnter}), "AB");
    EXPECT_EQ(RowText(Shown(), 3).substr(74), "123456");
    EXPECT_EQ(RowText(Shown(), 4).substr(0, 3), "AB ");
}

TEST_F(LineEditorTest, EditingAWrappedLineRedrawsBothRows) {
    console.MoveCursor(1, 75);
    EXPECT_EQ(Read({"ABCDEFGHIJ", kHome, kDelete, kEnter}), "BCDEFGHIJ");
    EXPECT_EQ(RowText(Shown(), 1).substr(74), "BCDEFG");
    EXPECT_EQ(RowText(Shown(), 2).substr(0, 5), "HIJ  ");
}

TEST_F(LineEditorTest, TheEchoBelowRowTwentyFourScrollsTheTextArea) {
    console.MoveCursor(1, 1);
    console.WriteText("top");
    console.MoveCursor(24, 75);
    EXPECT_EQ(Read({"ABCDEFGHIJ", kEnter}), "ABCDEFGHIJ");
    // Once for the echo's second row, once for the line end after it.
    EXPECT_EQ(RowText(Shown(), 22).substr(74), "ABCDEF");
    EXPECT_EQ(RowText(Shown(), 23).substr(0, 5), "GHIJ ");
    EXPECT_EQ(RowText(Shown(), 1).substr(0, 3), "   ");
    EXPECT_EQ(Shown().cursor_row, 24);
    EXPECT_EQ(Shown().cursor_column, 1);
}

// ---- Ctrl-C ----

struct BreakCase {
    const char* name;
    std::vector<std::string> keys;
    int row, column;  // where "*Break*" lands, the line having started at (5, 10)
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class BreakTest : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakTest, WritesBreakAfterTheTextAndDiscardsTypedAheadKeys) {
    const BreakCase& c = GetParam();
    testing_support::FakePort port;
    TypeKeys(port, c.keys);
    port.Type("more keys\r");
    Console console(port);
    console.MoveCursor(5, 10);
    EXPECT_THROW(console.ReadLine(), Break);
    const Frame& frame = console.ScreenModel().CurrentFrame();
    EXPECT_EQ(RowText(frame, c.row).substr(static_cast<std::size_t>(c.column - 1), 8), "*Break* ");
    EXPECT_THROW(console.ReadKey(), InputEnded);
}

INSTANTIATE_TEST_SUITE_P(Keys, BreakTest,
                         testing::Values(BreakCase{"AfterText", {"ABC", kCtrlC}, 5, 13},
                                         BreakCase{"WithTheCursorAtTheStart", {"ABC", kHome, kCtrlC}, 5, 13},
                                         BreakCase{"OnAnEmptyLine", {kCtrlC}, 5, 10},
                                         BreakCase{"AfterAWrappedLine", {std::string(75, 'x'), kCtrlC}, 6, 5},
                                         BreakCase{"CtrlCAsModifyOtherKeys", {"ABC", "\x1b[27;5;99~"}, 5, 13},
                                         BreakCase{"CtrlCAsKeyboardProtocol", {"ABC", "\x1b[99;5u"}, 5, 13},
                                         BreakCase{"CtrlShiftCAsKeyboardProtocol", {"ABC", "\x1b[99;6u"}, 5, 13},
                                         BreakCase{"CtrlCRepeated", {"ABC", "\x1b[99;5:2u"}, 5, 13},
                                         BreakCase{"CtrlCWithCapsLock", {"ABC", "\x1b[99;69u"}, 5, 13}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineEditorBreakTest, BreakStandsRightAfterTheText) {
    testing_support::FakePort port;
    port.Type("ABC\x03");
    Console console(port);
    console.MoveCursor(5, 10);
    EXPECT_THROW(console.ReadLine(), Break);
    EXPECT_EQ(RowText(console.ScreenModel().CurrentFrame(), 5), Padded(std::string(9, ' ') + "ABC*Break*", 80));
}

// ---- Keys only the Windows console gives ----

TEST(LineEditorBreakTest, CtrlBreakIsBreakAsCtrlCIs) {
    testing_support::KeyPort port;
    port.Type("ABC");
    port.keys.push_back(terminal::KeyEvent::Key(terminal::KeyCode::Break, false, false, true));
    port.Type("more keys\r");
    Console console(port);
    console.MoveCursor(5, 10);
    EXPECT_THROW(console.ReadLine(), Break);
    EXPECT_EQ(RowText(console.ScreenModel().CurrentFrame(), 5), Padded(std::string(9, ' ') + "ABC*Break*", 80));
    EXPECT_THROW(console.ReadKey(), InputEnded);
}

TEST(LineEditorRefusalTest, WhatANameMayNotHoldRingsTheBellAndIsLeftOut) {
    testing_support::KeyPort port;
    port.refused = "\"*";
    port.Type("a\"b*c\r");
    Console console(port);
    EXPECT_EQ(console.ReadLine(), "abc");
    EXPECT_EQ(port.bells, 2);
}

TEST(LineEditorAltTest, AnAltLetterToldFromEscRingsTheBell) {
    testing_support::KeyPort port;
    port.Type("ab");
    port.keys.push_back(terminal::KeyEvent::Char('x', true));
    port.Type("c\r");
    Console console(port);
    EXPECT_EQ(console.ReadLine(), "abc");
    EXPECT_EQ(port.bells, 1);
}

}  // namespace
}  // namespace console
