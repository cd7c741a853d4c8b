#pragma once
// What the terminal is asked at start, and what its answers tell of it.
// Nothing waits for them: each is taken whenever it comes, but only while
// its question is outstanding, and once.
#include <cstdint>
#include <string>

#include "terminal/frame.h"
#include "terminal/vt/answers.h"
#include "terminal/vt/sequences.h"

namespace terminal::vt {

class Questions {
public:
    // cursor_style: the cursor's shape is asked, with a control string the
    // terminal reads.
    explicit Questions(bool cursor_style) : ask_cursor_style_(cursor_style) {}

    // Appends the questions: the keyboard protocol's flags, whether
    // synchronized output is known, the cursor's style. The cursor position
    // is asked last, after them, and its report answers the last question.
    void Ask(std::string& out);
    // Answers are still to come: the cursor report, which comes last.
    bool Awaiting() const { return awaiting_.cursor; }

    // What an answer told.
    enum class Learned : std::uint8_t { Nothing, CursorPosition, KeyboardProtocol, Synchronized, CursorShape };
    // Takes the answer to a question outstanding; any other answer tells nothing.
    Learned Take(const Answer& answer);

    // It answered the question about the keyboard protocol, with the flags it had set.
    bool KeyboardProtocol() const { return keyboard_protocol_; }
    int KeyboardFlagsFound() const { return keyboard_flags_found_; }
    bool Synchronized() const { return synchronized_; }
    // What sets the cursor shape found at start: the default where the terminal did not say.
    const std::string& CursorShapeFound() const { return cursor_shape_found_; }

private:
    const bool ask_cursor_style_;
    // The questions whose answers are still to come.
    struct Outstanding {
        bool keyboard = false;
        bool synchronized = false;
        bool cursor_style = false;
        bool cursor = false;
    } awaiting_;
    bool keyboard_protocol_ = false;
    int keyboard_flags_found_ = 0;
    bool synchronized_ = false;
    std::string cursor_shape_found_{sequence::kCursorShapes[static_cast<int>(CursorShape::Default)]};
};

}  // namespace terminal::vt
