#pragma once
// A key event as a port hands it to the console, whether it came as a
// terminal's bytes or a Windows key record: a key, or a click of the mouse.
#include <cstdint>

namespace terminal {

// The control characters the keyboard gives as keys of their own.
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kLineFeed = 10;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEscape = 27;
inline constexpr std::uint8_t kDelete = 127;

enum class KeyCode : std::uint8_t {
    None,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Begin,     // keypad 5 without Num Lock
    BackTab,   // Shift-Tab
    Break,     // Ctrl-Break, which only the Windows console gives as a key
    Function,  // F1..F20, number in KeyEvent::function
};

struct KeyEvent {
    enum class Kind : std::uint8_t {
        Character,      // ch holds the CP437 code (control characters included)
        Special,        // code (and function) says which key
        NotInCodePage,  // a typed character code page 437 has no code for
        Click,          // the first mouse button clicked at row, column of the picture
    };
    Kind kind = Kind::Character;
    std::uint8_t ch = 0;
    KeyCode code = KeyCode::None;
    std::uint8_t function = 0;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    int row = 0;  // of a click
    int column = 0;

    static KeyEvent Char(std::uint8_t c, bool alt = false) {
        KeyEvent e;
        e.ch = c;
        e.alt = alt;
        return e;
    }
    static KeyEvent Key(KeyCode code, bool shift = false, bool alt = false, bool ctrl = false) {
        KeyEvent e;
        e.kind = Kind::Special;
        e.code = code;
        e.shift = shift;
        e.alt = alt;
        e.ctrl = ctrl;
        return e;
    }
    static KeyEvent Fn(int number, bool shift = false, bool alt = false, bool ctrl = false) {
        KeyEvent e = Key(KeyCode::Function, shift, alt, ctrl);
        e.function = static_cast<std::uint8_t>(number);
        return e;
    }
    static KeyEvent NotInCodePage() {
        KeyEvent e;
        e.kind = Kind::NotInCodePage;
        return e;
    }
    static KeyEvent Click(int row, int column) {
        KeyEvent e;
        e.kind = Kind::Click;
        e.row = row;
        e.column = column;
        return e;
    }
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace terminal
