#include "terminal/windows/key_records.h"

#include "terminal/cp437.h"

namespace terminal::windows {
namespace {

struct Modifiers {
    bool shift;
    bool alt;
    bool ctrl;
};

Modifiers ModifiersOf(DWORD state) {
    return {(state & SHIFT_PRESSED) != 0, (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0,
            (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0};
}

std::optional<KeyCode> SpecialKey(WORD virtual_key) {
    switch (virtual_key) {
    case VK_UP: return KeyCode::Up;
    case VK_DOWN: return KeyCode::Down;
    case VK_LEFT: return KeyCode::Left;
    case VK_RIGHT: return KeyCode::Right;
    case VK_HOME: return KeyCode::Home;
    case VK_END: return KeyCode::End;
    case VK_PRIOR: return KeyCode::PageUp;
    case VK_NEXT: return KeyCode::PageDown;
    case VK_INSERT: return KeyCode::Insert;
    case VK_DELETE: return KeyCode::Delete;
    case VK_CLEAR: return KeyCode::Begin;
    case VK_CANCEL: return KeyCode::Break;
    default: return std::nullopt;
    }
}

constexpr int kLastFunctionKey = 20;

std::optional<KeyEvent> CharacterKey(wchar_t ch, Modifiers modifiers) {
    // A character typed with Ctrl and Alt together is AltGr's, not an Alt key.
    const bool alt = modifiers.alt && !modifiers.ctrl;
    if (ch >= 0xDC00 && ch <= 0xDFFF) return std::nullopt;
    if (ch >= 0xD800 && ch <= 0xDBFF) return KeyEvent::NotInCodePage();
    if (ch == kDelete) return KeyEvent::Char(kBackspace, alt);
    if (ch < 0x20) return KeyEvent::Char(static_cast<std::uint8_t>(ch), alt);
    if (const auto code = Cp437FromCodePoint(ch)) return KeyEvent::Char(*code, alt);
    return KeyEvent::NotInCodePage();
}

}  // namespace

std::optional<KeyEvent> KeyOf(const KEY_EVENT_RECORD& record) {
    // A character made with Alt and its code on the keypad, or pasted where
    // no key of the keyboard makes it, comes with the release of Alt: it is
    // the character itself, never an Alt key.
    if (!record.bKeyDown)
        return record.wVirtualKeyCode == VK_MENU && record.uChar.UnicodeChar != 0
                   ? CharacterKey(record.uChar.UnicodeChar, Modifiers{})
                   : std::nullopt;
    const Modifiers modifiers = ModifiersOf(record.dwControlKeyState);
    const WORD virtual_key = record.wVirtualKeyCode;
    if (const auto code = SpecialKey(virtual_key))
        return KeyEvent::Key(*code, modifiers.shift, modifiers.alt, modifiers.ctrl);
    if (virtual_key >= VK_F1 && virtual_key < VK_F1 + kLastFunctionKey)
        return KeyEvent::Fn(virtual_key - VK_F1 + 1, modifiers.shift, modifiers.alt, modifiers.ctrl);
    if (virtual_key == VK_TAB && modifiers.shift) return KeyEvent::Key(KeyCode::BackTab);
    if (record.uChar.UnicodeChar == 0) return std::nullopt;
    return CharacterKey(record.uChar.UnicodeChar, modifiers);
}

// The wheel's records carry its turn where the buttons would be. A move
// says which buttons are down, not that one went down or up: held since
// before the buttons were forgotten, or let go where the console did not
// say, a button's change there is at no known place.
std::optional<KeyEvent> ButtonOf(const MOUSE_EVENT_RECORD& record, DWORD& held) {
    if ((record.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) != 0) return std::nullopt;
    const bool was_down = (held & FROM_LEFT_1ST_BUTTON_PRESSED) != 0;
    const bool down = (record.dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) != 0;
    held = record.dwButtonState;
    if (was_down == down || (record.dwEventFlags & MOUSE_MOVED) != 0) return std::nullopt;
    const int row = record.dwMousePosition.Y + 1, column = record.dwMousePosition.X + 1;
    return down ? KeyEvent::Press(row, column) : KeyEvent::Release(row, column);
}

}  // namespace terminal::windows
