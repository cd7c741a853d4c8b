#pragma once
// Keys as the console takes them from the port, in whose queue they wait.
#include <optional>
#include <string>

#include "console/display.h"
#include "terminal/keys.h"
#include "terminal/port.h"

namespace console {

class Keyboard {
public:
    Keyboard(terminal::Port& port, Display& display) : port_(port), display_(display) {}

    // The next key, waiting for one; the screen is brought up to date
    // before the wait, not while keys are typed ahead.
    terminal::KeyEvent Next();
    // The next key only if it has been typed already.
    std::optional<terminal::KeyEvent> NextIfTyped();
    // The key NextIfTyped would give, left waiting.
    std::optional<terminal::KeyEvent> PeekTyped() { return port_.PeekKey(); }
    void DiscardTypeahead();

    // ReadKey: one character; 0 for function, cursor, editing and Alt keys.
    std::string ReadKey();

private:
    std::optional<terminal::KeyEvent> FromPort(int timeout_ms);

    terminal::Port& port_;
    Display& display_;
};

// Upper-casing of ReadKey results: a to z only.
std::string UpperCase(std::string text);

}  // namespace console
