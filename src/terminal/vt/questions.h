#pragma once
// What the terminal is asked at start, and what its answers change. Nothing
// waits for them: each is taken whenever it comes and used from then on,
// but only while its question is outstanding, and once.
#include <cstdint>
#include <string>

#include "terminal/vt/answers.h"
#include "terminal/vt/renderer.h"
#include "terminal/vt/sequences.h"

namespace terminal::vt {

class Questions {
public:
    // mouse: mouse reports are asked for with the questions, and given back
    // and taken again with the keyboard protocol. cursor_style: the cursor's
    // shape is asked, with a control string the terminal reads.
    Questions(bool mouse, bool cursor_style) : mouse_wanted_(mouse), ask_cursor_style_(cursor_style) {}

    // Appends the questions: the keyboard protocol's flags, whether
    // synchronized output is known, the cursor's style, and last the probe
    // for REP with its cursor question, whose answer then comes after the
    // others. The probe's glyph is the frame's that the questions go out with.
    // The mouse reports go on before the probe.
    void Ask(const Frame& frame, Renderer& renderer, std::string& out);
    // Answers are still to come: the cursor report, which comes last.
    bool Awaiting() const { return awaiting_.cursor; }

    // Takes the answer to a question outstanding; appends to `out` what it
    // switches on at once. Any other answer is dropped.
    void Take(const Answer& answer, Renderer& renderer, std::string& out);

    // It answered the question about the keyboard protocol.
    bool KeyboardProtocol() const { return keyboard_protocol_; }
    // Escape codes for every key are on: an ESC always begins a sequence.
    bool KeysUnambiguous() const { return pushed_; }
    bool Synchronized() const { return synchronized_; }

    // Before a command, and at the end: what the launcher switched on, switched off.
    void HandOver(std::string& out);
    // After it: what it may have left on put back, and the launcher's own on again.
    void TakeBack(std::string& out);
    // After a stop and continue: what the stop gave back, on again.
    void Resume(std::string& out);
    // What a crash or a stop from outside writes, as things stand now.
    std::string GivenBackAtOnce() const;

private:
    void Push(std::string& out);
    void MouseOn(std::string& out);

    const bool mouse_wanted_;
    const bool ask_cursor_style_;
    bool mouse_ = false;  // asked for
    bool mouse_on_ = false;
    // The questions whose answers are still to come.
    struct Outstanding {
        bool keyboard = false;
        bool synchronized = false;
        bool cursor_style = false;
        bool cursor = false;
    } awaiting_;
    bool keyboard_protocol_ = false;
    int keyboard_flags_found_ = 0;
    bool pushed_ = false;
    bool synchronized_ = false;
    // What sets the cursor shape found at start: the default where the terminal did not say.
    std::string cursor_shape_found_{sequence::kCursorShapes[static_cast<int>(CursorShape::Default)]};
};

}  // namespace terminal::vt
