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
        Click,          // the first mouse button pressed at pressed_row, pressed_column and
                        // released at row, column, both cells of the picture
        // A port's own, which it makes into clicks: the first mouse button
        // going down or up at row, column of its window.
        Press,
        Release,
    };
    Kind kind = Kind::Character;
    std::uint8_t ch = 0;
    KeyCode code = KeyCode::None;
    std::uint8_t function = 0;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    int row = 0;  // of a click or a button
    int column = 0;
    int pressed_row = 0;  // of a click
    int pressed_column = 0;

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
    // Pressed and released at the same cell, or pressed at one and released at the other.
    static KeyEvent Click(int row, int column) { return Click(row, column, row, column); }
    static KeyEvent Click(int pressed_row, int pressed_column, int row, int column) {
        KeyEvent e = Button(Kind::Click, row, column);
        e.pressed_row = pressed_row;
        e.pressed_column = pressed_column;
        return e;
    }
    static KeyEvent Press(int row, int column) { return Button(Kind::Press, row, column); }
    static KeyEvent Release(int row, int column) { return Button(Kind::Release, row, column); }
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;

private:
    static KeyEvent Button(Kind kind, int row, int column) {
        KeyEvent e;
        e.kind = kind;
        e.row = row;
        e.column = column;
        return e;
    }
};

}  // namespace terminal
