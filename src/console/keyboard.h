#pragma once
// The key queue: keys decoded from the terminal, typed-ahead keys first.
#include <deque>
#include <optional>
#include <string>

#include "console/display.h"
#include "terminal/input.h"
#include "terminal/keys.h"
#include "terminal/port.h"

namespace console {

class Keyboard {
public:
    Keyboard(terminal::Port& port, Display& display) : port_(port), display_(display), decoder_(port.Utf8()) {}

    // The next key, waiting for one; the screen is brought up to date first.
    terminal::KeyEvent Next();
    // The next key only if it has been typed already.
    std::optional<terminal::KeyEvent> NextIfTyped();
    // Puts a key back at the head of the queue.
    void Unread(const terminal::KeyEvent& key);
    void DiscardTypeahead();
    // Asks the terminal where its cursor is; keys that arrive meanwhile stay queued.
    std::optional<std::pair<int, int>> AskCursorPosition();

    // ReadKey: one character; 0 for function, cursor, editing and Alt keys.
    std::string ReadKey();

private:
    // Reads more input into the decoder; false when the time limit ran out.
    bool Fill(int timeout_ms);
    std::optional<terminal::KeyEvent> Decoded(terminal::KeyDecoder::Tail tail);

    terminal::Port& port_;
    Display& display_;
    terminal::KeyDecoder decoder_;
    std::deque<terminal::KeyEvent> queue_;
    bool ended_ = false;
};

// Upper-casing of ReadKey results: a to z only.
std::string UpperCase(std::string text);

}  // namespace console
