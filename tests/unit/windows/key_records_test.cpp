/*
 * Checks how console input records become key events. KeyOf turns one key record into at most one
 * KeyEvent and needs nothing but that record. ButtonOf does the same for mouse records, but its
 * answer also depends on the buttons held before, so its cases are sequences that share one held
 * value. Characters come out as code page 437 bytes, and mouse cells count from 1 with the row
 * first.
 */
#include "terminal/windows/key_records.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "key_event_print.h"

namespace terminal::windows {
namespace {

constexpr DWORD kShift = SHIFT_PRESSED;
constexpr DWORD kLeftCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kLeftAlt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt together with left Ctrl, so a character typed with it must
// not be taken for an Alt or Ctrl combination.
constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

// Builds the record of a key going down. A virtual key of 0 stands for a character that comes
// without a key of its own, and a ch of 0 for a key that types nothing.
KEY_EVENT_RECORD Press(WORD virtual_key, wchar_t ch = 0, DWORD state = 0) {
    KEY_EVENT_RECORD record{};
    record.bKeyDown = TRUE;
    record.wRepeatCount = 1;
    record.wVirtualKeyCode = virtual_key;
    record.uChar.UnicodeChar = ch;
    record.dwControlKeyState = state;
    return record;
}

// The same record with only the direction changed, so a case differs from its press in nothing
// else.
KEY_EVENT_RECORD Release(WORD virtual_key, wchar_t ch = 0, DWORD state = 0) {
    KEY_EVENT_RECORD record = Press(virtual_key, ch, state);
    record.bKeyDown = FALSE;
    return record;
}

struct RecordCase {
    // Also the last part of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in its suite.
    std::string name;
    KEY_EVENT_RECORD record;
    // Empty when the record must give no key at all, which differs from NotInCodePage, a key whose
    // character has no byte.
    std::optional<KeyEvent> key;
};

// GoogleTest finds this by argument lookup and prints the name in place of the record's raw bytes.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class KeyRecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(KeyRecordTest, MapsToTheKeyThePosixTerminalsGive) { EXPECT_EQ(KeyOf(GetParam().record), GetParam().key); }

// A character beyond 16 bits arrives as two surrogate records; the high half gives NotInCodePage
// and the low half nothing, so it counts once. Ctrl+Break carries the same character 3 as Ctrl+C,
// and only the virtual key tells them apart. In KeyEvent::Key the second flag is Alt and the third
// Ctrl.
INSTANTIATE_TEST_SUITE_P(
    Records, KeyRecordTest,
    testing::Values(
        RecordCase{"Letter", Press('A', L'a'), KeyEvent::Char('a')},
        RecordCase{"ShiftedLetter", Press('A', L'A', kShift), KeyEvent::Char('A')},
        RecordCase{"AccentedLetter", Press(0, L'\u00e9'), KeyEvent::Char(0x82)},
        RecordCase{"NotInCodePage", Press(0, L'\u4e2d'), KeyEvent::NotInCodePage()},
        RecordCase{"HighSurrogate", Press(0, 0xD83D), KeyEvent::NotInCodePage()},
        RecordCase{"LowSurrogate", Press(0, 0xDE00), std::nullopt},
        RecordCase{"Enter", Press(VK_RETURN, L'\r'), KeyEvent::Char(kEnter)},
        RecordCase{"KeypadEnter", Press(VK_RETURN, L'\r', ENHANCED_KEY), KeyEvent::Char(kEnter)},
        RecordCase{"Escape", Press(VK_ESCAPE, 27), KeyEvent::Char(kEscape)},
        RecordCase{"Backspace", Press(VK_BACK, 8), KeyEvent::Char(kBackspace)},
        RecordCase{"CtrlBackspace", Press(VK_BACK, 127, kLeftCtrl), KeyEvent::Char(kBackspace)},
        RecordCase{"Tab", Press(VK_TAB, 9), KeyEvent::Char(kTab)},
        RecordCase{"ShiftTab", Press(VK_TAB, 9, kShift), KeyEvent::Key(KeyCode::BackTab)},
        RecordCase{"CtrlC", Press('C', 3, kLeftCtrl), KeyEvent::Char(kCtrlC)},
        RecordCase{"CtrlBreak", Press(VK_CANCEL, 3, kLeftCtrl), KeyEvent::Key(KeyCode::Break, false, false, true)},
        RecordCase{"AltLetter", Press('X', L'x', kLeftAlt), KeyEvent::Char('x', true)},
        RecordCase{"AltGrCharacter", Press('Q', L'@', kAltGr), KeyEvent::Char('@')},
        RecordCase{"Up", Press(VK_UP), KeyEvent::Key(KeyCode::Up)},
        RecordCase{"CtrlLeft", Press(VK_LEFT, 0, kLeftCtrl | ENHANCED_KEY),
                   KeyEvent::Key(KeyCode::Left, false, false, true)},
        RecordCase{"CtrlRight", Press(VK_RIGHT, 0, RIGHT_CTRL_PRESSED),
                   KeyEvent::Key(KeyCode::Right, false, false, true)},
        RecordCase{"AltDown", Press(VK_DOWN, 0, kLeftAlt), KeyEvent::Key(KeyCode::Down, false, true, false)},
        RecordCase{"CtrlEnd", Press(VK_END, 0, kLeftCtrl), KeyEvent::Key(KeyCode::End, false, false, true)},
        RecordCase{"Home", Press(VK_HOME), KeyEvent::Key(KeyCode::Home)},
        RecordCase{"PageUp", Press(VK_PRIOR), KeyEvent::Key(KeyCode::PageUp)},
        RecordCase{"PageDown", Press(VK_NEXT), KeyEvent::Key(KeyCode::PageDown)},
        RecordCase{"Insert", Press(VK_INSERT), KeyEvent::Key(KeyCode::Insert)},
        RecordCase{"Delete", Press(VK_DELETE), KeyEvent::Key(KeyCode::Delete)},
        RecordCase{"KeypadFive", Press(VK_CLEAR), KeyEvent::Key(KeyCode::Begin)},
        RecordCase{"F1", Press(VK_F1), KeyEvent::Fn(1)},
        RecordCase{"ShiftF12", Press(VK_F12, 0, kShift), KeyEvent::Fn(12, true)},
        RecordCase{"F20", Press(VK_F20), KeyEvent::Fn(20)}, RecordCase{"F21", Press(VK_F21), std::nullopt},
        RecordCase{"LoneShift", Press(VK_SHIFT, 0, kShift), std::nullopt},
        RecordCase{"LoneAlt", Press(VK_MENU, 0, kLeftAlt), std::nullopt},
        RecordCase{"KeypadDigitUnderAlt", Press(VK_NUMPAD1, 0, kLeftAlt | NUMLOCK_ON), std::nullopt},
        RecordCase{"KeyWithNothingToSay", Press(0), std::nullopt}),
    [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// Alt+130 on the keypad, and a character pasted that no key makes, come as
// the release of Alt with the character.
INSTANTIATE_TEST_SUITE_P(
    Releases, KeyRecordTest,
    testing::Values(
        RecordCase{"Letter", Release('A', L'a'), std::nullopt}, RecordCase{"LoneAlt", Release(VK_MENU), std::nullopt},
        RecordCase{"AltWithItsKeypadCode", Release(VK_MENU, L'\u00e9', NUMLOCK_ON), KeyEvent::Char(0x82)},
        RecordCase{"AltWithAPastedCharacter", Release(VK_MENU, L'\u00f1'), KeyEvent::Char(0xA4)},
        RecordCase{"TheOtherAltStillDown", Release(VK_MENU, L'\u00e9', RIGHT_ALT_PRESSED), KeyEvent::Char(0x82)},
        RecordCase{"AltWithACharacterNotInCodePage", Release(VK_MENU, L'\u20ac'), KeyEvent::NotInCodePage()},
        RecordCase{"ShiftWithACharacter", Release(VK_SHIFT, L'A'), std::nullopt}),
    [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// Takes the console's own order and base: column before row, both counted from 0.
MOUSE_EVENT_RECORD Mouse(SHORT column, SHORT row, DWORD buttons, DWORD flags = 0) {
    MOUSE_EVENT_RECORD record{};
    record.dwMousePosition = {column, row};
    record.dwButtonState = buttons;
    record.dwEventFlags = flags;
    return record;
}

constexpr DWORD kLeft = FROM_LEFT_1ST_BUTTON_PRESSED;
constexpr DWORD kRight = RIGHTMOST_BUTTON_PRESSED;
// A turn of the wheel towards the user, in the high word where the buttons would be.
constexpr DWORD kWheelDown = 0xFF880000;

// The records go in one after another, and buttons lists only the events they give, so it may be
// shorter than records or empty.
struct MouseCase {
    std::string name;
    std::vector<MOUSE_EVENT_RECORD> records;
    std::vector<KeyEvent> buttons;
    DWORD held = 0;  // before the first record
};

void PrintTo(const MouseCase& c, std::ostream* out) { *out << c.name; }

class MouseRecordTest : public testing::TestWithParam<MouseCase> {};

TEST_P(MouseRecordTest, TheFirstButtonGoesDownOrUpAtTheBuffersCell) {
    // The same variable goes into each call, because a record says which buttons are down and not
    // which one changed. Mouse(39, 9, 0) is a release after a left press, but nothing when no
    // press came before.
    DWORD held = GetParam().held;
    std::vector<KeyEvent> buttons;
    for (const MOUSE_EVENT_RECORD& record : GetParam().records)
        if (const auto button = ButtonOf(record, held)) buttons.push_back(*button);
    EXPECT_EQ(buttons, GetParam().buttons);
}

// Mouse(39, 9) is column 39 and row 9 from 0, so it gives Press(10, 40). A wheel record without
// the left bit must not pass for a release: in WheelWhileHeld the release comes only with the last
// record. The second press of a double click carries its own flag and still counts as a press. In
// LetGoUnsaid the move already clears the held button, so the record after it gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Records, MouseRecordTest,
    testing::Values(
        MouseCase{"PressThenRelease",
                  {Mouse(39, 9, kLeft), Mouse(39, 9, 0)},
                  {KeyEvent::Press(10, 40), KeyEvent::Release(10, 40)}},
        MouseCase{"MovedWhileHeld",
                  {Mouse(1, 1, kLeft), Mouse(5, 6, kLeft, MOUSE_MOVED), Mouse(5, 6, 0)},
                  {KeyEvent::Press(2, 2), KeyEvent::Release(7, 6)}},
        MouseCase{"DoubleClick",
                  {Mouse(0, 0, kLeft), Mouse(0, 0, 0), Mouse(0, 0, kLeft, DOUBLE_CLICK), Mouse(0, 0, 0)},
                  {KeyEvent::Press(1, 1), KeyEvent::Release(1, 1), KeyEvent::Press(1, 1), KeyEvent::Release(1, 1)}},
        MouseCase{"ReleaseWithoutAPress", {Mouse(39, 9, 0)}, {}},
        MouseCase{"OtherButton", {Mouse(39, 9, kRight), Mouse(39, 9, 0)}, {}},
        MouseCase{"OtherButtonReleasedWhileTheFirstIsHeld",
                  {Mouse(39, 9, kLeft), Mouse(39, 9, kLeft | kRight), Mouse(39, 9, kLeft), Mouse(39, 9, 0)},
                  {KeyEvent::Press(10, 40), KeyEvent::Release(10, 40)}},
        MouseCase{"Motion", {Mouse(1, 1, 0, MOUSE_MOVED), Mouse(2, 1, 0, MOUSE_MOVED)}, {}},
        MouseCase{"WheelWhileHeld",
                  {Mouse(39, 9, kLeft), Mouse(39, 9, kWheelDown, MOUSE_WHEELED), Mouse(39, 9, 0)},
                  {KeyEvent::Press(10, 40), KeyEvent::Release(10, 40)}},
        MouseCase{
            "Wheel", {Mouse(39, 9, kWheelDown, MOUSE_WHEELED), Mouse(39, 9, kWheelDown | kLeft, MOUSE_HWHEELED)}, {}},
        // A move says only which buttons are down: one held from before, or
        // let go where the console said nothing, is no press or release.
        MouseCase{"HeldFromBeforeThenReleased",
                  {Mouse(5, 5, kLeft, MOUSE_MOVED), Mouse(6, 5, kLeft, MOUSE_MOVED), Mouse(6, 5, 0)},
                  {KeyEvent::Release(6, 7)}},
        MouseCase{"LetGoUnsaid", {Mouse(5, 5, 0, MOUSE_MOVED), Mouse(5, 5, 0)}, {}, kLeft}),
    [](const testing::TestParamInfo<MouseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace terminal::windows
