/*
 * Drives the console's line editor with scripted keys and checks the returned line, the screen,
 * the cursor and the bell. Keys are grouped in pieces: those within a piece are typed ahead
 * together, while a pause before it makes the editor wait and show a frame. That grouping decides
 * how many frames and bells a test sees, so joining or splitting pieces changes its meaning.
 * Parameterized tables cover the editing keys, insert mode, bell counts and breaks; a shared
 * fixture serves the length limit and the wrapped echo.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "frame_text.h"
#include "scripted_port.h"

namespace console {
namespace {

using testing_support::Keys;
using testing_support::RowText;
using testing_support::ScriptedPort;

using terminal::CursorShape;
using terminal::Frame;
using terminal::KeyCode;
using terminal::KeyEvent;

// Returns Keys and not a KeyEvent, so that strokes can be joined with + into one piece. Ctrl comes
// before alt here, the other way round from KeyEvent::Key.
Keys Pressed(KeyCode code, bool ctrl = false, bool alt = false) { return KeyEvent::Key(code, false, alt, ctrl); }

const Keys kEnter = "\r";
const Keys kBackspace = "\b";
const Keys kTab = "\t";
const Keys kCtrlC = "\x03";
const Keys kEsc = "\x1b";
const Keys kHome = Pressed(KeyCode::Home);
const Keys kEnd = Pressed(KeyCode::End);
const Keys kLeft = Pressed(KeyCode::Left);
const Keys kRight = Pressed(KeyCode::Right);
const Keys kUp = Pressed(KeyCode::Up);
const Keys kPageDown = Pressed(KeyCode::PageDown);
const Keys kCtrlLeft = Pressed(KeyCode::Left, true);
const Keys kCtrlRight = Pressed(KeyCode::Right, true);
const Keys kCtrlEnd = Pressed(KeyCode::End, true);
const Keys kInsert = Pressed(KeyCode::Insert);
const Keys kDelete = Pressed(KeyCode::Delete);
const Keys kF1 = KeyEvent::Fn(1);
const Keys kF12 = KeyEvent::Fn(12);
const Keys kAltUp = Pressed(KeyCode::Up, false, true);
const Keys kAltB = KeyEvent::Char('b', true);
const Keys kCtrlBreak = Pressed(KeyCode::Break, true);
const Keys kNotInCodePage = KeyEvent::NotInCodePage();

// Keys as they arrive one piece after another; the keys of a piece are typed together.
void TypeKeys(ScriptedPort& port, const std::vector<Keys>& pieces) {
    for (const Keys& piece : pieces) {
        // The pause also stands before the first piece. The editor therefore waits once for each
        // piece, and the frame at index i shows the state just before piece i arrives.
        port.Pause();
        port.Type(piece);
    }
}

std::string Padded(std::string text, std::size_t width) {
    // Would also cut a longer text, so the width must be at least the text's length.
    text.resize(width, ' ');
    return text;
}

// ---- The editing keys ----

struct EditCase {
    const char* name;
    std::vector<Keys> keys;
    std::string line;
    // Cases that ring no bell can leave this out.
    bool bell = false;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class EditKeyTest : public testing::TestWithParam<EditCase> {};

// Compares two views of the same edit: the string returned and the characters left on the screen.
// A line that is right in memory but badly redrawn fails here.
TEST_P(EditKeyTest, GivesTheLineShownOnTheScreen) {
    const EditCase& c = GetParam();
    ScriptedPort port;
    TypeKeys(port, c.keys);
    Console console(port);
    // Foreground 15 on background 0 makes the attribute 0x0F that is checked below, which shows
    // that the echo uses the current color.
    console.SetColor(15, 0);
    console.MoveCursor(5, 10);
    EXPECT_EQ(console.ReadLine(), c.line);
    const Frame& frame = console.ScreenModel().CurrentFrame();
    // The line starts in column 10, index 9, which leaves 80 - 9 = 71 cells in the row. Comparing
    // them all proves that erased characters leave nothing behind.
    EXPECT_EQ(RowText(frame, 5).substr(9), Padded(c.line, 71));
    for (int column = 10; column < 10 + static_cast<int>(c.line.size()); ++column)
        EXPECT_EQ(frame.at(5, column).attr, 0x0F);
    // Enter ends the line on the screen too: the cursor goes to the first column of the next row.
    EXPECT_EQ(frame.cursor_row, 6);
    EXPECT_EQ(frame.cursor_column, 1);
    EXPECT_FALSE(frame.cursor_visible);
    // Asks whether the bell rang, not how often; BellTest counts the rings.
    EXPECT_EQ(port.Bells() > 0, c.bell);
}

// Most cases type an X at the end to show where the cursor stood. The last one combines several
// rules: Home and Delete leave "bcdef", Insert and "XY" make "XYbcdef" with the cursor on b, Right
// moves to c and ends insert mode, and Ctrl-End erases from there, leaving "XYb". Tab writes
// blanks up to the next multiple of eight, so in overwrite mode it wipes A to H of "ABCDEFGHIJ", X
// replaces I, and J remains.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditKeyTest,
    testing::Values(
        EditCase{"Enter", {"ABC", kEnter}, "ABC"}, EditCase{"EnterOnAnEmptyLine", {kEnter}, ""},
        EditCase{"Backspace", {"ABC", kBackspace, kEnter}, "AB"},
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
        EditCase{"EscAndANewNameTypedTogether", {"OLDNAME" + kEsc + "NEW", kEnter}, "NEW"},
        EditCase{"EscAndEnterTypedTogether", {"ABC" + kEsc + kEnter}, ""},
        EditCase{"ControlCharacterRingsTheBell", {"A\x01", "B", kEnter}, "AB", true},
        EditCase{"AccentedLetter", {"caf\x82", kEnter}, "caf\x82"},
        EditCase{"EditingKeysTypedTogether", {"abcdef", kHome + kRight + kDelete + kEnd + "g" + kEnter}, "acdefg"},
        EditCase{"AltLetterRingsTheBell", {"A", kAltB, "B", kEnter}, "AB", true},
        EditCase{"InsertDeleteAndCtrlEnd", {"abcdef", kHome, kDelete, kInsert, "XY", kRight, kCtrlEnd, kEnter}, "XYb"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The cursor while a key is awaited ----

using Wait = std::pair<bool, CursorShape>;

// How the cursor looked each time the editor waited for a key: a frame is
// shown before each wait.
std::vector<Wait> Waits(const ScriptedPort& port) {
    std::vector<Wait> waits;
    for (const ScriptedPort::Shown& shown : port.shown)
        waits.emplace_back(shown.frame.cursor_visible, shown.frame.cursor_shape);
    return waits;
}

// The two looks expected of a visible cursor: underline for overwriting, block for inserting.
const Wait kUnderline{true, CursorShape::Underline};
const Wait kBlock{true, CursorShape::Block};

TEST(LineEditorCursorTest, AnUnderlineInOverwriteModeABlockInInsertMode) {
    ScriptedPort port;
    TypeKeys(port, {"A", kInsert, kInsert, kEnter});
    Console console(port);
    EXPECT_EQ(console.ReadLine(), "A");
    // Four pieces give four waits. The first two come before Insert is handled, the third shows
    // the block after it, and the fourth shows the underline again after the second Insert.
    EXPECT_EQ(Waits(port), (std::vector<Wait>{kUnderline, kUnderline, kBlock, kUnderline}));
    // Once the line is finished the cursor is hidden, although it was visible at every wait.
    EXPECT_FALSE(console.ScreenModel().CurrentFrame().cursor_visible);
}

struct ModeCase {
    const char* name;
    Keys key;
    Wait after;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class InsertModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(InsertModeTest, KeyLeavesInsertModeOnOrOff) {
    ScriptedPort port;
    // Home, Right and Insert come as one piece and so add a single wait. They put the cursor on B,
    // with text on both sides, so that keys such as Left, Delete and Ctrl-End have something to
    // act on.
    TypeKeys(port, {"ABC", kHome + kRight + kInsert, GetParam().key, kEnter});
    Console console(port);
    console.ReadLine();
    const std::vector<Wait> waits = Waits(port);
    // Guards the indexing below: waits[2] follows Insert, and waits[3] follows the key under test.
    ASSERT_EQ(waits.size(), 4u);
    EXPECT_EQ(waits[2], kBlock);
    EXPECT_EQ(waits[3], GetParam().after);
}

// Moving the cursor, Ctrl-End and Esc end insert mode. Typing, deleting and Tab keep it, and so do
// keys that are ignored, like F1, or refused, like Up.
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
    // Types the script and reads one line. Tests that need a certain cursor position or earlier
    // text set that up on the console first.
    std::string Read(const std::vector<Keys>& keys) {
        TypeKeys(port, keys);
        return console.ReadLine();
    }
    bool Rang() const { return port.Bells() > 0; }
    const Frame& Shown() const { return console.ScreenModel().CurrentFrame(); }

    // Must be declared before the console, since members are initialized in this order and the
    // console is built from the port.
    ScriptedPort port;
    Console console{port};
};

// A line of the greatest length the editor accepts.
const std::string kFull(255, 'a');

// X comes as a piece of its own, so it is refused alone. In overwrite mode at the end of the line
// it would still add a character, the 256th.
TEST_F(LineEditorTest, TheCharacterAfter255RingsTheBellAndTheLineIsKept) {
    EXPECT_EQ(Read({kFull, "X", kEnter}), kFull);
    EXPECT_TRUE(Rang());
}

TEST_F(LineEditorTest, AGroupThatWouldPass255IsDroppedWhole) {
    // 250 + 8 = 258 passes the limit, so none of the b's is taken, not even the five that would
    // fit. The c's then bring the line to exactly 255, which is allowed.
    EXPECT_EQ(Read({std::string(250, 'a'), "bbbbbbbb", "ccccc", kEnter}), std::string(250, 'a') + "ccccc");
    EXPECT_TRUE(Rang());
}

TEST_F(LineEditorTest, TypedAheadCharactersGoInGroupsOfSixteen) {
    // The first sixteen would pass the limit, the last four fit.
    EXPECT_EQ(Read({std::string(250, 'a'), std::string(20, 'b'), kEnter}), std::string(250, 'a') + "bbbb");
    EXPECT_TRUE(Rang());
}

TEST_F(LineEditorTest, OverwritingAFullLineIsNoGrowth) {
    // The three characters replace others and the length stays 255, so the limit does not apply.
    EXPECT_EQ(Read({kFull, kHome, "XYZ", kEnter}), "XYZ" + kFull.substr(3));
    EXPECT_FALSE(Rang());
}

TEST_F(LineEditorTest, InsertingIntoAFullLineRingsTheBell) {
    // The same position as in the overwrite test, but inserting would make 256 characters.
    EXPECT_EQ(Read({kFull, kHome, kInsert, "X", kEnter}), kFull);
    EXPECT_TRUE(Rang());
}

TEST_F(LineEditorTest, ATabThatWouldPass255IsDropped) {
    // From offset 250 the next tab stop is 256, so the Tab would need six blanks where five fit.
    // It is dropped whole and not cut short.
    EXPECT_EQ(Read({std::string(250, 'a'), kTab, kEnter}), std::string(250, 'a'));
    EXPECT_TRUE(Rang());
}

// ---- The bell ----

struct BellCase {
    const char* name;
    std::vector<Keys> keys;  // arriving apart
    std::string line;
    // The exact number of rings, which depends on how the keys are split into pieces.
    int bells;
};

void PrintTo(const BellCase& c, std::ostream* out) { *out << c.name; }

class BellTest : public testing::TestWithParam<BellCase> {};

// However many keys were refused, the bell sounds once for all that were
// handled before the screen was next brought up to date.
TEST_P(BellTest, RingsOncePerBatchOfKeys) {
    ScriptedPort port;
    TypeKeys(port, GetParam().keys);
    Console console(port);
    EXPECT_EQ(console.ReadLine(), GetParam().line);
    EXPECT_EQ(port.Bells(), GetParam().bells);
}

// The 4096 refused characters arrive as one piece and ring once. Up and PageDown in separate
// pieces have a frame shown between them and ring twice. F1 is ignored without a ring, unlike the
// refused keys.
INSTANTIATE_TEST_SUITE_P(
    Batches, BellTest,
    testing::Values(BellCase{"APasteIntoAFullLine", {kFull, std::string(4096, 'b'), kEnter}, kFull, 1},
                    BellCase{"RefusedKeysTypedTogether", {"A", kUp + kPageDown + kAltUp + "\x01", kEnter}, "A", 1},
                    BellCase{"OneForEachArrival", {"A", kUp, kPageDown, kEnter}, "A", 2},
                    BellCase{"NoneWithoutARefusal", {"A", kF1, kEnter}, "A", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Characters the code page lacks ----

TEST(LineEditorRefusalTest, ACharacterNotInTheCodePageRingsTheBellAndIsLeftOut) {
    ScriptedPort port;
    // The refused key in the second piece stands between x and y, and both letters are still
    // taken. Each piece holds one such key, which gives the two bells.
    TypeKeys(port, {"caf" + kNotInCodePage, "x" + kNotInCodePage + "y", kEnter});
    Console console(port);
    EXPECT_EQ(console.ReadLine(), "cafxy");
    EXPECT_EQ(port.Bells(), 2);
}

// ---- The echo ----

TEST_F(LineEditorTest, TheEchoContinuesOnTheNextRow) {
    // Columns 75 to 80 hold six characters, so the echo breaks after F and goes on at the start of
    // row 2.
    console.MoveCursor(1, 75);
    EXPECT_EQ(Read({"ABCDEFGHIJ", kEnter}), "ABCDEFGHIJ");
    EXPECT_EQ(RowText(Shown(), 1).substr(74), "ABCDEF");
    // The blank after J shows that nothing else was written there.
    EXPECT_EQ(RowText(Shown(), 2).substr(0, 5), "GHIJ ");
    EXPECT_EQ(Shown().cursor_row, 3);
    EXPECT_EQ(Shown().cursor_column, 1);
}

TEST_F(LineEditorTest, ALineEndingInColumnEightyEndsOneRowDown) {
    console.MoveCursor(3, 75);
    EXPECT_EQ(Read({"ABCDEF", kEnter}), "ABCDEF");
    // F fills column 80, but the cursor does not wrap until something more is written. The line
    // end therefore leads to row 4; a wrap followed by a line end would lead to row 5.
    EXPECT_EQ(Shown().cursor_row, 4);
    EXPECT_EQ(Shown().cursor_column, 1);
}

TEST_F(LineEditorTest, FromThePendingColumnTheLineStartsOnTheNextRow) {
    console.MoveCursor(3, 75);
    // Six characters from column 75 fill the row and leave the cursor pending past column 80, with
    // the wrap still to come.
    console.WriteText("123456");
    EXPECT_EQ(Read({"AB", kEnter}), "AB");
    // The text already on the row must survive: the editor starts on row 4 and does not write over
    // the 6 in column 80.
    EXPECT_EQ(RowText(Shown(), 3).substr(74), "123456");
    EXPECT_EQ(RowText(Shown(), 4).substr(0, 3), "AB ");
}

TEST_F(LineEditorTest, EditingAWrappedLineRedrawsBothRows) {
    console.MoveCursor(1, 75);
    // Deleting A pulls G up from the second row into column 80 of the first.
    EXPECT_EQ(Read({"ABCDEFGHIJ", kHome, kDelete, kEnter}), "BCDEFGHIJ");
    EXPECT_EQ(RowText(Shown(), 1).substr(74), "BCDEFG");
    // Two blanks are checked after HIJ because the old J must be erased from the cell it stood in.
    EXPECT_EQ(RowText(Shown(), 2).substr(0, 5), "HIJ  ");
}

TEST_F(LineEditorTest, TheEchoBelowRowTwentyFourScrollsTheTextArea) {
    console.MoveCursor(1, 1);
    // A marker in the first row that has to be gone after scrolling.
    console.WriteText("top");
    console.MoveCursor(24, 75);
    EXPECT_EQ(Read({"ABCDEFGHIJ", kEnter}), "ABCDEFGHIJ");
    // Once for the echo's second row, once for the line end after it.
    EXPECT_EQ(RowText(Shown(), 22).substr(74), "ABCDEF");
    EXPECT_EQ(RowText(Shown(), 23).substr(0, 5), "GHIJ ");
    EXPECT_EQ(RowText(Shown(), 1).substr(0, 3), "   ");
    // The cursor stays on row 24 after the line end, because the text moved up and not the cursor
    // down.
    EXPECT_EQ(Shown().cursor_row, 24);
    EXPECT_EQ(Shown().cursor_column, 1);
}

// ---- Ctrl-C ----

struct BreakCase {
    const char* name;
    std::vector<Keys> keys;
    int row, column;  // where "*Break*" lands, the line having started at (5, 10)
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class BreakTest : public testing::TestWithParam<BreakCase> {};

// Ctrl-C ends the reading with an exception, so the screen and the remaining input are what is
// left to check.
TEST_P(BreakTest, WritesBreakAfterTheTextAndDiscardsTypedAheadKeys) {
    const BreakCase& c = GetParam();
    ScriptedPort port;
    TypeKeys(port, c.keys);
    // Typed without a pause, so these keys arrive together with the Ctrl-C and are already waiting
    // when the break happens.
    port.Type("more keys\r");
    Console console(port);
    console.MoveCursor(5, 10);
    EXPECT_THROW(console.ReadLine(), Break);
    const Frame& frame = console.ScreenModel().CurrentFrame();
    // Columns count from 1 and string indexes from 0. The blank behind the word shows that the
    // discarded keys were not echoed.
    EXPECT_EQ(RowText(frame, c.row).substr(static_cast<std::size_t>(c.column - 1), 8), "*Break* ");
    // If the waiting keys had been kept, this would return "m" instead of throwing.
    EXPECT_THROW(console.ReadKey(), InputEnded);
}

// The word goes after the end of the text even when the cursor stands at its start. In the wrapped
// case 71 of the 75 characters fill columns 10 to 80 of row 5 and four go to row 6, so the word
// lands in column 5.
INSTANTIATE_TEST_SUITE_P(Keys, BreakTest,
                         testing::Values(BreakCase{"AfterText", {"ABC", kCtrlC}, 5, 13},
                                         BreakCase{"WithTheCursorAtTheStart", {"ABC", kHome, kCtrlC}, 5, 13},
                                         BreakCase{"OnAnEmptyLine", {kCtrlC}, 5, 10},
                                         BreakCase{"AfterAWrappedLine", {std::string(75, 'x'), kCtrlC}, 6, 5},
                                         BreakCase{"CtrlCTypedWithTheText", {"ABC" + kCtrlC}, 5, 13},
                                         BreakCase{"CtrlBreak", {"ABC", kCtrlBreak}, 5, 13}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineEditorBreakTest, BreakStandsRightAfterTheText) {
    ScriptedPort port;
    port.Type("ABC\x03");
    Console console(port);
    console.MoveCursor(5, 10);
    EXPECT_THROW(console.ReadLine(), Break);
    // Compares the whole row, so it also catches stray characters such as an echoed ^C before or
    // after the word.
    EXPECT_EQ(RowText(console.ScreenModel().CurrentFrame(), 5), Padded(std::string(9, ' ') + "ABC*Break*", 80));
}

TEST(LineEditorRefusalTest, WhatANameMayNotHoldRingsTheBellAndIsLeftOut) {
    ScriptedPort port;
    // Makes the port refuse these two characters, which the editor must then treat like other keys
    // it cannot take.
    port.refused = "\"*";
    TypeKeys(port, {"a\"", "b*", "c\r"});
    Console console(port);
    EXPECT_EQ(console.ReadLine(), "abc");
    // The quote and the asterisk arrive in different pieces, so each has its own ring.
    EXPECT_EQ(port.Bells(), 2);
}

}  // namespace
}  // namespace console
