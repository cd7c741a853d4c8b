#include "console/keyboard.h"

#include "console/display.h"
#include "console/failure.h"

namespace console {

using terminal::KeyCode;
using terminal::KeyEvent;

namespace {

// What a PC keyboard gives for a key: its character, 0 for an extended key
// of the classic groups, nothing for the rest (enhanced-keyboard codes such
// as Ctrl-Up or Alt-Left, and characters code page 437 lacks).
std::optional<char> PcKey(const KeyEvent& key) {
    switch (key.kind) {
    case KeyEvent::Kind::Character: return key.alt ? '\0' : static_cast<char>(key.ch);
    case KeyEvent::Kind::Special: break;
    case KeyEvent::Kind::NotInCodePage:
    case KeyEvent::Kind::Click:
    case KeyEvent::Kind::Press:
    case KeyEvent::Kind::Release: return std::nullopt;
    }
    if (key.code == KeyCode::Function || key.code == KeyCode::BackTab || key.code == KeyCode::Break) return '\0';
    if (key.alt) return std::nullopt;
    switch (key.code) {
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::PageUp:
    case KeyCode::PageDown: return '\0';
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::Insert:
    case KeyCode::Delete:
        if (key.ctrl) return std::nullopt;
        return '\0';
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<KeyEvent> Keyboard::FromPort(int timeout_ms) {
    KeyEvent key;
    const terminal::Result result = port_.NextKey(key, timeout_ms);
    Check(result);
    if (result.outcome == terminal::Outcome::Timeout) return std::nullopt;
    return key;
}

KeyEvent Keyboard::Next() {
    if (!port_.PeekKey()) Show(port_, screen_);
    return *FromPort(-1);
}

std::optional<KeyEvent> Keyboard::NextIfTyped() { return FromPort(0); }

void Keyboard::DiscardTypeahead() { port_.DiscardTypeahead(); }

std::string Keyboard::ReadKey() {
    for (;;) {
        const KeyEvent key = Next();
        if (key.kind == KeyEvent::Kind::Click) {
            if (auto hit = KeyOfClick(key)) return *hit;
        } else if (auto ch = PcKey(key)) {
            return std::string(1, *ch);
        }
    }
}

void Keyboard::SetClickKey(int row, int first_column, int last_column, std::string_view key) {
    click_keys_.push_back({row, first_column, last_column, std::string(key)});
}

// Where no place is set the whole picture is one, and the port gives no
// click off it.
std::optional<std::string> Keyboard::KeyOfClick(const KeyEvent& click) const {
    if (click_keys_.empty()) return std::string(1, '\0');
    for (const ClickKey& place : click_keys_) {
        if (place.Holds(click.pressed_row, click.pressed_column) && place.Holds(click.row, click.column))
            return place.key;
    }
    return std::nullopt;
}

std::string UpperCase(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

}  // namespace console
