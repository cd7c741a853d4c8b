#pragma once
// A key as decoded from the terminal's input bytes.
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
        Character,               // ch holds the CP437 code (control characters included)
        Special,                 // code (and function) says which key
        NotInCodePage,           // a typed character code page 437 has no code for
        Click,                   // the first mouse button clicked at row, column of the picture
        CursorReport,            // answer to a cursor position question: row, column
        KeyboardProtocolReport,  // answer to the keyboard protocol question: keyboard_flags
        ModeReport,              // answer to a DEC private mode question: mode, mode_value
    };
    Kind kind = Kind::Character;
    std::uint8_t ch = 0;
    KeyCode code = KeyCode::None;
    std::uint8_t function = 0;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    int row = 0;
    int column = 0;
    int keyboard_flags = 0;
    int mode = 0;
    int mode_value = 0;  // 1 set, 2 reset, 3 always set, 4 always reset, 0 unknown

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
    static KeyEvent Report(int row, int column) {
        KeyEvent e;
        e.kind = Kind::CursorReport;
        e.row = row;
        e.column = column;
        return e;
    }
    static KeyEvent KeyboardProtocolReport(int flags) {
        KeyEvent e;
        e.kind = Kind::KeyboardProtocolReport;
        e.keyboard_flags = flags;
        return e;
    }
    static KeyEvent ModeReport(int mode, int value) {
        KeyEvent e;
        e.kind = Kind::ModeReport;
        e.mode = mode;
        e.mode_value = value;
        return e;
    }
    // The terminal answering a question, not a key.
    bool IsReport() const {
        return kind == Kind::CursorReport || kind == Kind::KeyboardProtocolReport || kind == Kind::ModeReport;
    }
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace terminal
