#pragma once
// Keys as the console takes them from the port, in whose queue they wait.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "terminal/keys.h"
#include "terminal/port.h"

namespace console {

class Keyboard {
public:
    Keyboard(terminal::Port& port, const Screen& screen) : port_(port), screen_(screen) {}

    // The next key, waiting for one; the screen is brought up to date
    // before the wait, not while keys are typed ahead.
    terminal::KeyEvent Next();
    // The next key only if it has been typed already.
    std::optional<terminal::KeyEvent> NextIfTyped();
    // The key NextIfTyped would give, left waiting.
    std::optional<terminal::KeyEvent> PeekTyped() { return port_.PeekKey(); }
    void DiscardTypeahead();

    // ReadKey: one character; 0 for function, cursor, editing and Alt keys.
    // A click pressed and released on the same place is its key, and
    // nothing where places are set otherwise (a drag from one place to
    // another, or from or to none); where none is set, any click is 0.
    std::string ReadKey();
    // A click on the row from the first column to the last is the key.
    void SetClickKey(int row, int first_column, int last_column, std::string_view key);
    void ForgetClickKeys() { click_keys_.clear(); }

private:
    struct ClickKey {
        int row;
        int first_column;
        int last_column;
        std::string key;
        bool Holds(int at_row, int at_column) const {
            return at_row == row && at_column >= first_column && at_column <= last_column;
        }
    };

    std::optional<terminal::KeyEvent> FromPort(int timeout_ms);
    std::optional<std::string> KeyOfClick(const terminal::KeyEvent& click) const;

    terminal::Port& port_;
    const Screen& screen_;
    std::vector<ClickKey> click_keys_;
};

// Upper-casing of ReadKey results: a to z only.
std::string UpperCase(std::string text);

}  // namespace console
