#pragma once
// What the terminal is asked at start, and what its answers change. Nothing
// waits for them: each is taken whenever it comes and used from then on.
#include <cstdint>
#include <string>

#include "terminal/keys.h"
#include "terminal/vt/renderer.h"

namespace terminal::vt {

class Questions {
public:
    // mouse: mouse reports are asked for with the questions, and given back
    // and taken again with the keyboard protocol.
    explicit Questions(bool mouse) : mouse_wanted_(mouse) {}

    // Appends the questions: the keyboard protocol's flags, whether
    // synchronized output is known, and last the probe for REP with its
    // cursor question, whose answer then comes after the others. The mouse
    // reports go on before the probe.
    void Ask(Renderer& renderer, std::string& out);
    // Answers are still to come: those of every question asked.
    bool Awaiting() const { return awaiting_; }

    // Takes an answer; appends to `out` what it switches on at once.
    void Take(const KeyEvent& answer, Renderer& renderer, std::string& out);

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
    bool mouse_ = false;  // asked for
    bool mouse_on_ = false;
    bool awaiting_ = false;
    bool keyboard_protocol_ = false;
    int keyboard_flags_found_ = 0;
    bool pushed_ = false;
    bool synchronized_ = false;
};

}  // namespace terminal::vt
